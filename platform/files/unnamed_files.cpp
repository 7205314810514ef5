#include "platform/files/unnamed_files.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <mutex>
#include <unordered_map>

#include "platform/files/temporary_file_guard.h"

#if defined(__linux__) && !defined(__EMSCRIPTEN__)

namespace {

std::mutex heldLock;
std::unordered_map<std::string, int> held;  // name known by -> descriptor
size_t heldLimit = 0;

// Each file held is a descriptor open until it is named, and colorop-batch
// --out-dir holds a batch of them on every thread (up to 1024 in all),
// against a default limit of 1024 open files. So the limit is raised as far
// as the system lets it (nothing here uses select(), which would mind), and
// at most half of it is held: past that, files are named as before.
// Without /proc a descriptor could not be linked: none is held then.
void SetHeldLimit() {
    struct stat status;
    struct rlimit limit;
    if (stat("/proc/self/fd", &status) != 0 || getrlimit(RLIMIT_NOFILE, &limit) != 0) return;
    constexpr rlim_t kEnough = 65536;
    const rlim_t wanted = limit.rlim_max == RLIM_INFINITY ? kEnough : std::min(limit.rlim_max, kEnough);
    if (limit.rlim_cur != RLIM_INFINITY && limit.rlim_cur < wanted) {
        limit.rlim_cur = wanted;
        if (setrlimit(RLIMIT_NOFILE, &limit) != 0) getrlimit(RLIMIT_NOFILE, &limit);
    }
    heldLimit = limit.rlim_cur == RLIM_INFINITY ? size_t(kEnough) : size_t(limit.rlim_cur / 2);
}

// How an unprivileged process links a descriptor (linkat with AT_EMPTY_PATH
// needs CAP_DAC_READ_SEARCH).
std::string ProcPath(int file) { return "/proc/self/fd/" + std::to_string(file); }

}  // namespace

int MakeUnnamedFile(const std::string& hostFolder, const std::string& hostName) {
    static std::once_flag limitSet;
    std::call_once(limitSet, SetHeldLimit);
    {
        const std::lock_guard<std::mutex> lock(heldLock);
        if (held.size() >= heldLimit) return EMFILE;
        if (held.contains(hostName)) return EEXIST;
    }
    struct stat status;
    if (lstat(hostName.c_str(), &status) == 0) return EEXIST;
    if (errno != ENOENT) return errno;
    // Where O_TMPFILE is not supported, open() fails (EOPNOTSUPP, or EISDIR
    // on kernels that predate it).
    const int file = open(hostFolder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (file < 0) return errno;
    {
        const std::lock_guard<std::mutex> lock(heldLock);
        if (!held.emplace(hostName, file).second) {
            close(file);
            return EEXIST;
        }
    }
    KeepSignalsCaught(true);
    return 0;
}

int HeldUnnamedFile(const std::string& hostName) {
    const std::lock_guard<std::mutex> lock(heldLock);
    const auto found = held.find(hostName);
    return found == held.end() ? -1 : found->second;
}

std::optional<int> OpenUnnamedFile(const std::string& hostName) {
    const int file = HeldUnnamedFile(hostName);
    if (file < 0) return std::nullopt;
    if (ftruncate(file, 0) != 0) return -1;
    return fcntl(file, F_DUPFD_CLOEXEC, 0);
}

int LinkUnnamedFile(int file, const std::string& hostPath) {
    return linkat(AT_FDCWD, ProcPath(file).c_str(), AT_FDCWD, hostPath.c_str(), AT_SYMLINK_FOLLOW) == 0
               ? 0
               : errno;
}

bool DropUnnamedFile(const std::string& hostName) {
    int file;
    {
        const std::lock_guard<std::mutex> lock(heldLock);
        const auto found = held.find(hostName);
        if (found == held.end()) return false;
        file = found->second;
        held.erase(found);
    }
    close(file);
    KeepSignalsCaught(false);
    return true;
}

#else  // in the browser, drive c: is saved only after each command: named files, as on Windows

int MakeUnnamedFile(const std::string&, const std::string&) { return ENOSYS; }
int HeldUnnamedFile(const std::string&) { return -1; }
std::optional<int> OpenUnnamedFile(const std::string&) { return std::nullopt; }
int LinkUnnamedFile(int, const std::string&) { return ENOSYS; }
bool DropUnnamedFile(const std::string&) { return false; }

#endif
