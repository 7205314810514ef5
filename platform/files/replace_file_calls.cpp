// The kernel calls for replacing a file whole, on POSIX.
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <string>
#include <system_error>
#include <thread>

#include "platform/files/drive_path.h"
#include "platform/files/file_rights.h"
#include "platform/files/temporary_file_guard.h"
#include "platform/files/unnamed_files.h"
#include "platform/win32.h"

DWORD WINAPI GetFileAttributesA(LPCSTR path) {
    // lstat, as Windows describes a symbolic link itself, not what it names.
    struct stat status;
    if (lstat(HostPath(path).c_str(), &status) != 0) return INVALID_FILE_ATTRIBUTES;
    DWORD attributes = 0;
    if (S_ISDIR(status.st_mode))
        attributes |= FILE_ATTRIBUTE_DIRECTORY;
    else if (S_ISLNK(status.st_mode))
        attributes |= FILE_ATTRIBUTE_REPARSE_POINT;
    else if (!S_ISREG(status.st_mode))
        attributes |= FILE_ATTRIBUTE_DEVICE;  // a FIFO, a socket or a device
    if (!S_ISLNK(status.st_mode) && !(status.st_mode & S_IWUSR)) attributes |= FILE_ATTRIBUTE_READONLY;
    return attributes == 0 ? FILE_ATTRIBUTE_NORMAL : attributes;
}

namespace {

// Tries make on the names BASEXXXX.TMP (XXXX four hex digits) until it
// succeeds, returning XXXX and the name in name, or fails for a reason other
// than a name taken (EEXIST), returning 0. make(hostPath) returns 0 or the
// error. With watched, each name is watched while it is tried, and after
// that as long as the file made there is.
template <typename Make>
UINT OnFreeTemporaryName(const std::string& base, bool watched, Make make, std::string& name) {
    // Start where another process is unlikely to be, and each call past where
    // the one before started: with a fixed start, the threads writing many
    // results with one prefix into one folder tried every name still held
    // before finding a free one (5,000 files: 231,604 opens that failed).
    static const UINT seed = UINT(getpid()) * 7919u + UINT(time(nullptr));
    static std::atomic<UINT> calls{0};
    const UINT start = seed + calls.fetch_add(1, std::memory_order_relaxed);
    for (UINT attempt = 0; attempt < 0xFFFF; ++attempt) {
        const UINT number = (start + attempt) % 0xFFFF + 1;
        char digits[16];
        snprintf(digits, sizeof digits, "%04X.TMP", number);
        name = base + digits;
        const std::string host = HostPath(name.c_str());
        const bool watching = watched && WatchTemporaryFile(host);
        const int error = make(host);
        if (watching) error == 0 ? TemporaryFileCreated() : ForgetTemporaryFile(host);
        if (error == 0) return number;
        if (error != EEXIST) return 0;
    }
    return 0;
}

}  // namespace

// Returns XXXX of a new name pathName\PPPXXXX.TMP (PPP the first three
// characters of prefixString, XXXX four hex digits chosen so that the name is
// new); tempFileName must hold pathName and 14 more characters. 0 on failure.
// Only the form the system uses, unique 0, is implemented: any other value
// fails. Where the file system allows, the file has no name yet
// (platform/files/unnamed_files.h); otherwise it is made empty under that
// name and watched until MoveFileExA or DeleteFileA is done with it.
UINT WINAPI GetTempFileNameA(LPCSTR pathName, LPCSTR prefixString, UINT unique, LPSTR tempFileName) {
    if (unique != 0) return 0;
    std::string base(pathName);
    const std::string hostFolder = HostPath(base.empty() ? "." : base.c_str());
    if (base.empty() || (base.back() != '\\' && base.back() != '/')) base += '/';
    base.append(prefixString, strnlen(prefixString, 3));
    std::string name;
    UINT number = OnFreeTemporaryName(
        base, false, [&](const std::string& host) { return MakeUnnamedFile(hostFolder, host); }, name);
    if (number == 0) {
        number = OnFreeTemporaryName(
            base, true,
            [](const std::string& host) {
                const int file = open(host.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
                if (file < 0) return errno;
                close(file);
                return 0;
            },
            name);
    }
    if (number != 0) std::memcpy(tempFileName, name.c_str(), name.size() + 1);
    return number;
}

#ifdef __EMSCRIPTEN__
// In the browser the disk is the page's storage, where the page stores each
// file the command wrote once the command ends, each in a transaction of
// its own: a name there holds the earlier file or the whole new one. Here
// the file still has its temporary name, and storing it under that name
// too would only cost time.
BOOL WINAPI FlushFileBuffers(HANDLE file) {
    return fcntl(int(reinterpret_cast<intptr_t>(file)), F_GETFD) != -1;
}
#else
BOOL WINAPI FlushFileBuffers(HANDLE file) { return fsync(int(reinterpret_cast<intptr_t>(file))) == 0; }
#endif

namespace {

#ifndef __EMSCRIPTEN__
// Blocks of the replaced file worth freeing off the caller's thread: on a
// file system that discards freed blocks, the rename that dropped the last
// link to a 300 MB result took 75-90 ms to free them, most of the window's
// wait for the next result of the same command. Smaller files free quickly.
// (The browser's build has no threads, and its files live in memory.)
constexpr blkcnt_t kReleasedAsideBlocks = (blkcnt_t(8) << 20) / 512;
#endif

// Closes held, the last hold on a file whose name is gone, so that its
// blocks are freed now: for a large file on a thread of its own.
void ReleaseReplacedFile(int held) {
    if (held < 0) return;
#ifndef __EMSCRIPTEN__
    struct stat status;
    if (fstat(held, &status) == 0 && status.st_blocks >= kReleasedAsideBlocks) {
        try {
            std::thread([held] { close(held); }).detach();
            return;
        } catch (const std::system_error&) {  // no thread to be had: here, then
        }
    }
#endif
    close(held);
}

// The file without a name known as existingName (PPPXXXX.TMP) gets to's
// name: straight when that is free (not taken when last seen), else under a
// temporary name renamed over it (a process killed between the two leaves
// that name; SIGTERM and the others remove it).
bool NameUnnamed(int file, const std::string& existingName, const std::string& to, bool taken) {
    if (!taken) {
        if (const int error = LinkUnnamedFile(file, to); error != EEXIST) return error == 0;
    }
    std::string linked;
    const auto link = [file](const std::string& host) { return LinkUnnamedFile(file, host); };
    const std::string base = existingName.substr(0, existingName.size() - std::strlen("XXXX.TMP"));
    if (OnFreeTemporaryName(base, true, link, linked) == 0) return false;
    const std::string host = HostPath(linked.c_str());
    const bool renamed = rename(host.c_str(), to.c_str()) == 0;
    if (!renamed) unlink(host.c_str());
    ForgetTemporaryFile(host);
    return renamed;
}

}  // namespace

// Only the form the system uses: replacing newName if it exists. A folder of
// that name is not replaced (rename() refuses it). The file replaced is held
// across the rename (O_PATH: whatever it is, nothing of it is opened, and a
// symbolic link is held itself) and released after; a regular file passes
// its rights to the new one.
BOOL WINAPI MoveFileExA(LPCSTR existingName, LPCSTR newName, DWORD flags) {
    if (flags != MOVEFILE_REPLACE_EXISTING) return FALSE;
    const std::string from = HostPath(existingName);
    const std::string to = HostPath(newName);
    const int held = open(to.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    bool renamed;
    if (const int unnamed = HeldUnnamedFile(from); unnamed >= 0) {
        KeepRights(held, unnamed);
        renamed = NameUnnamed(unnamed, existingName, to, held >= 0);
        DropUnnamedFile(from);
    } else {
        if (const int file = held < 0 ? -1 : open(from.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
            file >= 0) {
            KeepRights(held, file);
            close(file);
        }
        renamed = rename(from.c_str(), to.c_str()) == 0;
    }
    ReleaseReplacedFile(held);
    if (!renamed) return FALSE;
    ForgetTemporaryFile(from);
    return TRUE;
}

BOOL WINAPI DeleteFileA(LPCSTR path) {
    const std::string host = HostPath(path);
    if (DropUnnamedFile(host)) return TRUE;
    const bool deleted = unlink(host.c_str()) == 0;
    ForgetTemporaryFile(host);  // given up on, whether or not it could go
    return deleted;
}
