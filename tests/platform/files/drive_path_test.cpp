#include "platform/files/drive_path.h"

#include <gtest/gtest.h>

namespace {

// Drive c: is the working folder, for the workbench's fixed names; once
// names are host paths (colorop-batch), each is taken as it is.
TEST(HostPath, DriveCIsTheWorkingFolderUntilNamesAreHostPaths) {
    const struct {
        const char* Name;
        const char* Mapped;
    } cases[] = {
        {"c:\\test.bmp", "./test.bmp"},
        {"C:\\x", "./x"},
        {"c:/x", "./x"},
        {"c:\\sub\\dir\\x.bmp", "./sub/dir/x.bmp"},
        {"c:\\\\/x", "./x"},
        {"c:photo.bmp", "./photo.bmp"},
        {"c:", "./"},
        {"c", "c"},
        {"cc:\\x", "cc:\\x"},
        {"d:\\x", "d:\\x"},
        {"x\\c:\\y.bmp", "x\\c:\\y.bmp"},
        {"/tmp/out.bmp", "/tmp/out.bmp"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(HostPath(c.Name), c.Mapped) << c.Name;
    TakeNamesAsHostPaths();
    for (const auto& c : cases) EXPECT_EQ(HostPath(c.Name), c.Name);
}

}  // namespace
