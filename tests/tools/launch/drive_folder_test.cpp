// Drive c: of the desktop menu's start, in a home of every kind the user may
// have: each case either enters the folder or says why it cannot, naming it.
#include "tools/launch/drive_folder.h"

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>

#include "tests/fixtures/file_bytes.h"
#include "tests/fixtures/temp_folder.h"

namespace {

namespace fs = std::filesystem;

const std::vector<uint8_t> kSample = {'B', 'M', 1, 2, 3};
const std::vector<uint8_t> kOwn = {'B', 'M', 9, 9};

// Runs EnterDriveFolder and gives the working directory back afterwards.
struct Entered {
    std::string Reason;
    fs::path Directory;
};
Entered Enter(const std::string& home, const std::string& sample) {
    const fs::path before = fs::current_path();
    Entered entered{EnterDriveFolder(home, sample), fs::current_path()};
    fs::current_path(before);
    return entered;
}

struct HomeCase {
    const char* Name;
    std::function<void(const fs::path& home)> Make;
    const char* Reason;            // what the reason says after the quoted folder; empty: entered
    std::vector<uint8_t> TestBmp;  // what test.bmp holds afterwards, when entered
};

TEST(EnterDriveFolder, EntersTheFolderOrSaysWhyNot) {
    const TempFolder work("drive-folder");
    const std::string sample = work.Path("sample.bmp");
    WriteFileBytes(sample, kSample);
    const std::vector<HomeCase> cases = {
        {"a new home", [](const fs::path&) {}, "", kSample},
        {"a home not made yet", [](const fs::path& home) { fs::remove(home); }, "", kSample},
        {"the folder without test.bmp",
         [](const fs::path& home) { fs::create_directory(home / "Color Operation"); }, "", kSample},
        {"a test.bmp of the user's own",
         [](const fs::path& home) {
             fs::create_directory(home / "Color Operation");
             WriteFileBytes((home / "Color Operation" / "test.bmp").string(), kOwn);
         },
         "", kOwn},
        {"a link to a folder",
         [](const fs::path& home) {
             fs::create_directory(home / "elsewhere");
             fs::create_directory_symlink(home / "elsewhere", home / "Color Operation");
         },
         "", kSample},
        {"a regular file",
         [](const fs::path& home) { WriteFileBytes((home / "Color Operation").string(), kOwn); },
         " is a file, not a folder. Move it away to have the folder made.",
         {}},
        {"a dangling link",
         [](const fs::path& home) { fs::create_symlink(home / "gone", home / "Color Operation"); },
         " is a link to \"HOME/gone\", which does not exist. Make it a folder, or remove it to have it made.",
         {}},
    };
    for (const HomeCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const TempFolder home("home");
        c.Make(home.Folder());
        const std::string drive = home.Path("Color Operation");
        const Entered entered = Enter(home.Folder().string(), sample);
        if (*c.Reason == '\0') {
            EXPECT_EQ(entered.Reason, "");
            EXPECT_EQ(entered.Directory, fs::canonical(drive));
            EXPECT_EQ(ReadFileBytes(drive + "/test.bmp"), c.TestBmp);
        } else {
            std::string reason = c.Reason;
            if (const size_t at = reason.find("HOME"); at != std::string::npos)
                reason.replace(at, 4, home.Folder().string());
            EXPECT_EQ(entered.Reason, "\"" + drive + "\"" + reason);
            EXPECT_EQ(ReadFileBytes(drive), fs::is_regular_file(drive) ? kOwn : std::vector<uint8_t>{});
        }
    }
}

// A broken link at test.bmp is the user's: it stays, and the folder is
// entered. No HOME at all is said as such.
TEST(EnterDriveFolder, ABrokenTestBmpStaysAndNoHomeIsSaid) {
    const TempFolder home("home");
    const std::string drive = home.Path("Color Operation");
    fs::create_directory(drive);
    fs::create_symlink("missing.bmp", drive + "/test.bmp");
    EXPECT_EQ(Enter(home.Folder().string(), home.Path("none.bmp")).Reason, "");
    EXPECT_TRUE(fs::is_symlink(drive + "/test.bmp"));

    EXPECT_EQ(Enter("", home.Path("none.bmp")).Reason,
              "There is no home folder (HOME is not set), where the folder \"Color Operation\" would be.");
}

// A home on a read-only file system (a tmpfs mounted read-only: root only):
// without the folder the reason is the system's; with it, the workbench
// starts even without test.bmp, which "Open" will say is missing.
TEST(EnterDriveFolder, AReadOnlyHome) {
    const TempFolder work("drive-folder");
    const std::string sample = work.Path("sample.bmp");
    WriteFileBytes(sample, kSample);
    for (const bool withFolder : {false, true}) {
        SCOPED_TRACE(withFolder ? "with the folder" : "without the folder");
        const TempFolder home("home");
        if (mount("tmpfs", home.Folder().c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=64k") != 0)
            GTEST_SKIP() << "cannot mount a tmpfs here (" << std::strerror(errno) << ")";
        if (withFolder) fs::create_directory(home.Folder() / "Color Operation");
        ASSERT_EQ(mount(nullptr, home.Folder().c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0);
        const std::string drive = home.Path("Color Operation");
        const Entered entered = Enter(home.Folder().string(), sample);
        if (withFolder) {
            EXPECT_EQ(entered.Reason, "");
            EXPECT_EQ(entered.Directory, fs::path(drive));
            EXPECT_FALSE(fs::exists(drive + "/test.bmp"));
        } else {
            EXPECT_EQ(entered.Reason, "\"" + drive + "\" cannot be made: Read-only file system.");
        }
        umount(home.Folder().c_str());
    }
}

}  // namespace
