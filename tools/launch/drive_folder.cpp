/*
 * Prepares the folder the workbench runs in: checks or creates it, puts a sample picture there if
 * test.bmp is missing, then makes it the working directory. Each check that fails returns a
 * sentence for the user, and an empty string means success. A failed copy is passed over in
 * silence.
 */
#include "tools/launch/drive_folder.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string Quoted(const std::string& path) { return "\"" + path + "\""; }

// Copies sample to a new file at target; a part written is removed again.
void CopyNew(const std::string& sample, const std::string& target) {
    const int from = open(sample.c_str(), O_RDONLY | O_CLOEXEC);
    if (from < 0) return;
    // O_EXCL fails if the name exists, even as a link, so a file that appeared since the caller's
    // check is kept; the return on a negative descriptor then skips the unlink.
    const int to = open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    bool whole = to >= 0;
    std::vector<char> buffer(size_t(1) << 16);
    while (whole) {
        const ssize_t got = read(from, buffer.data(), buffer.size());
        if (got <= 0) {
            whole = got == 0;
            break;
        }
        for (ssize_t put = 0; whole && put < got;) {
            const ssize_t wrote = write(to, buffer.data() + put, size_t(got - put));
            whole = wrote > 0;
            put += wrote;
        }
    }
    close(from);
    if (to < 0) return;
    if (close(to) != 0) whole = false;
    if (!whole) unlink(target.c_str());
}

}  // namespace

std::string EnterDriveFolder(const std::string& home, const std::string& sample) {
    if (home.empty())
        return "There is no home folder (HOME is not set), where the folder \"Color Operation\" would be.";
    const std::string drive = home + "/Color Operation";
    std::error_code error;
    const fs::file_status seen = fs::symlink_status(drive, error);
    // Tested first because symlink_status sees the link itself: a dangling one would count as
    // existing and be reported as a file.
    if (fs::is_symlink(seen) && !fs::exists(drive, error)) {
        const fs::path target = fs::read_symlink(drive, error);
        return Quoted(drive) + " is a link to " + Quoted(target.string()) +
               ", which does not exist. Make it a folder, or remove it to have it made.";
    }
    if (!fs::exists(seen)) {
        // create_directories also returns false when the folder already exists, for example made
        // by another start meanwhile, so is_directory decides.
        if (!fs::create_directories(drive, error) && !fs::is_directory(drive))
            return Quoted(drive) + " cannot be made: " + error.message() + ".";
    } else if (!fs::is_directory(drive, error)) {
        return Quoted(drive) + " is a file, not a folder. Move it away to have the folder made.";
    }
    const std::string test = drive + "/test.bmp";
    struct stat status;
    if (lstat(test.c_str(), &status) != 0 && errno == ENOENT) CopyNew(sample, test);
    if (chdir(drive.c_str()) != 0) return Quoted(drive) + " cannot be opened: " + std::strerror(errno) + ".";
    return {};
}
