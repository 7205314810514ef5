#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/win32.h"
#include "tests/fixtures/file_bytes.h"
#include "tests/platform/files/working_folder.h"

namespace {

using ReplaceFileCalls = WorkingFolder;

// Whether this system makes files without a name in the working folder (a
// preloaded library may say no): then a temporary file has no name yet.
bool MakesUnnamedFiles() {
    const int file = open(".", O_TMPFILE | O_WRONLY, 0600);
    if (file < 0) return false;
    close(file);
    return true;
}

mode_t ModeOf(const char* path) {
    struct stat status {};
    stat(path, &status);
    return status.st_mode & 07777;
}

// A temporary file in drive c: holding bytes, as a result is written: its name.
std::string WriteTemporary(const std::vector<uint8_t>& bytes) {
    char name[MAX_PATH];
    if (GetTempFileNameA("c:\\", "result", 0, name) == 0) return "";
    const HFILE file = _lcreat(name, 0);
    if (file == HFILE_ERROR) return "";
    const bool written =
        _lwrite(file, reinterpret_cast<LPCCH>(bytes.data()), UINT(bytes.size())) == bytes.size();
    return _lclose(file) == 0 && written ? name : "";
}

TEST_F(ReplaceFileCalls, AttributesSayWhatTheNameIs) {
    WriteFileBytes("plain.bmp", {1});
    WriteFileBytes("locked.bmp", {1});
    ASSERT_EQ(chmod("locked.bmp", 0444), 0);
    ASSERT_EQ(mkdir("folder", 0755), 0);
    ASSERT_EQ(mkfifo("fifo", 0644), 0);
    ASSERT_EQ(symlink("folder", "link"), 0);
    const struct {
        const char* Name;
        DWORD Attributes;
    } cases[] = {
        {"c:\\plain.bmp", FILE_ATTRIBUTE_NORMAL},   {"c:\\locked.bmp", FILE_ATTRIBUTE_READONLY},
        {"c:\\folder", FILE_ATTRIBUTE_DIRECTORY},   {"c:\\fifo", FILE_ATTRIBUTE_DEVICE},
        {"c:\\link", FILE_ATTRIBUTE_REPARSE_POINT}, {"c:\\missing.bmp", INVALID_FILE_ATTRIBUTES},
    };
    for (const auto& c : cases) EXPECT_EQ(GetFileAttributesA(c.Name), c.Attributes) << c.Name;
}

// The name is the folder, three characters of the prefix, four hex digits
// (the number returned) and ".TMP", new each time. The file has no name in
// the folder until it is moved, where the system allows; otherwise it is
// there, empty, from the start. Moved, it is the new name's; deleted, gone.
TEST_F(ReplaceFileCalls, ATemporaryFileTakesItsNameWhenMoved) {
    char first[MAX_PATH], second[MAX_PATH];
    const UINT number = GetTempFileNameA("c:\\", "result", 0, first);
    ASSERT_NE(number, 0u);
    char expected[32];
    snprintf(expected, sizeof expected, "c:\\res%04X.TMP", number);
    EXPECT_STREQ(first, expected);
    ASSERT_NE(GetTempFileNameA("c:\\", "result", 0, second), 0u);
    EXPECT_STRNE(first, second);
    const std::string firstHost = std::string(first).substr(3), secondHost = std::string(second).substr(3);
    if (MakesUnnamedFiles()) {
        EXPECT_EQ(Names(), std::set<std::string>{});
    } else {
        EXPECT_EQ(Names(), (std::set<std::string>{firstHost, secondHost}));
        EXPECT_TRUE(ReadFileBytes(firstHost).empty());
    }

    const HFILE file = _lcreat(first, 0);
    ASSERT_NE(file, HFILE_ERROR);
    EXPECT_EQ(_lwrite(file, "abc", 3), 3u);
    EXPECT_TRUE(FlushFileBuffers(reinterpret_cast<HANDLE>(INT_PTR(file))));
    EXPECT_EQ(_lclose(file), 0);
    EXPECT_TRUE(MoveFileExA(first, "c:\\out.bmp", MOVEFILE_REPLACE_EXISTING));
    EXPECT_TRUE(DeleteFileA(second));
    EXPECT_EQ(Names(), std::set<std::string>{"out.bmp"});
    EXPECT_EQ(ReadFileBytes("out.bmp"), (std::vector<uint8_t>{'a', 'b', 'c'}));

    EXPECT_EQ(GetTempFileNameA("c:\\", "result", 1, first), 0u);  // only unique 0 is supported
}

// A file replaced passes its rights to the new one; a new name gets a new
// file's, 0666 less the umask, whichever rights the temporary file had.
TEST_F(ReplaceFileCalls, AReplacedFileKeepsItsModeAndANewOneFollowsTheUmask) {
    for (const mode_t mode : {0600, 0640, 0604, 0755}) {
        SCOPED_TRACE(::testing::Message() << std::oct << mode);
        WriteFileBytes("out.bmp", {1, 2, 3});
        ASSERT_EQ(chmod("out.bmp", mode), 0);
        const std::string temporary = WriteTemporary({4, 5});
        ASSERT_FALSE(temporary.empty());
        ASSERT_TRUE(MoveFileExA(temporary.c_str(), "c:\\out.bmp", MOVEFILE_REPLACE_EXISTING));
        EXPECT_EQ(ReadFileBytes("out.bmp"), (std::vector<uint8_t>{4, 5}));
        EXPECT_EQ(ModeOf("out.bmp"), mode);
    }
    for (const mode_t mask : {022, 002, 077}) {
        SCOPED_TRACE(::testing::Message() << "umask " << std::oct << mask);
        std::filesystem::remove("out.bmp");
        const mode_t before = umask(mask);
        const std::string temporary = WriteTemporary({4, 5});
        const bool moved = MoveFileExA(temporary.c_str(), "c:\\out.bmp", MOVEFILE_REPLACE_EXISTING);
        umask(before);
        ASSERT_TRUE(moved);
        EXPECT_EQ(ModeOf("out.bmp"), 0666 & ~mask);
    }
    EXPECT_EQ(Names(), std::set<std::string>{"out.bmp"});
}

// A folder is not replaced, and a move in another form than replacing is not
// done, not even to a free name; the temporary file is then deleted, as after
// any failure.
TEST_F(ReplaceFileCalls, AFolderIsNotReplacedNorAMoveInAnotherFormDone) {
    ASSERT_EQ(mkdir("out.bmp", 0755), 0);
    WriteFileBytes("out.bmp/inside.bmp", {1});
    const struct {
        const char* To;
        DWORD Flags;
    } cases[] = {{"c:\\out.bmp", MOVEFILE_REPLACE_EXISTING}, {"c:\\free.bmp", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.To);
        const std::string temporary = WriteTemporary({4, 5});
        ASSERT_FALSE(temporary.empty());
        EXPECT_FALSE(MoveFileExA(temporary.c_str(), c.To, c.Flags));
        DeleteFileA(temporary.c_str());
        EXPECT_EQ(Names(), std::set<std::string>{"out.bmp"});
        EXPECT_EQ(ReadFileBytes("out.bmp/inside.bmp"), (std::vector<uint8_t>{1}));
    }
}

}  // namespace
