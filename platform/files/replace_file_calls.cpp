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
#include "platform/files/temporary_file_guard.h"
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

// Creates a new empty file pathName\PPPXXXX.TMP (PPP the first three
// characters of prefixString, XXXX four hex digits chosen so that the name is
// new) and returns XXXX; tempFileName must hold pathName and 14 more
// characters. The file is watched until MoveFileExA or DeleteFileA is done
// with it. 0 on failure. Only the form the system uses, unique 0, is
// implemented: any other value fails.
UINT WINAPI GetTempFileNameA(LPCSTR pathName, LPCSTR prefixString, UINT unique, LPSTR tempFileName) {
    if (unique != 0) return 0;
    std::string folder(pathName);
    if (folder.empty() || (folder.back() != '\\' && folder.back() != '/')) folder += '/';
    folder.append(prefixString, strnlen(prefixString, 3));
    const auto nameFor = [&](UINT number) {
        char digits[16];
        snprintf(digits, sizeof digits, "%04X.TMP", number);
        return folder + digits;
    };
    // Start where another process is unlikely to be, and each call past where
    // the one before started: with a fixed start, the threads writing many
    // results with one prefix into one folder tried every name still held
    // before finding a free one (5,000 files: 231,604 opens that failed).
    static const UINT seed = UINT(getpid()) * 7919u + UINT(time(nullptr));
    static std::atomic<UINT> calls{0};
    const UINT start = seed + calls.fetch_add(1, std::memory_order_relaxed);
    for (UINT attempt = 0; attempt < 0xFFFF; ++attempt) {
        const UINT number = (start + attempt) % 0xFFFF + 1;
        const std::string name = nameFor(number);
        const std::string host = HostPath(name.c_str());
        const bool watched = WatchTemporaryFile(host);
        const int file = open(host.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        const int openError = errno;
        if (file >= 0) {
            if (watched) TemporaryFileCreated();
            close(file);
            std::memcpy(tempFileName, name.c_str(), name.size() + 1);
            return number;
        }
        if (watched) ForgetTemporaryFile(host);
        if (openError != EEXIST) return 0;
    }
    return 0;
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

}  // namespace

// Only the form the system uses: replacing newName if it exists. A folder of
// that name is not replaced (rename() refuses it). The file replaced is held
// across the rename (O_PATH: whatever it is, nothing of it is opened, and a
// symbolic link is held itself) and released after.
BOOL WINAPI MoveFileExA(LPCSTR existingName, LPCSTR newName, DWORD flags) {
    if (flags != MOVEFILE_REPLACE_EXISTING) return FALSE;
    const std::string from = HostPath(existingName);
    const std::string to = HostPath(newName);
    const int held = open(to.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    const bool renamed = rename(from.c_str(), to.c_str()) == 0;
    ReleaseReplacedFile(held);
    if (!renamed) return FALSE;
    ForgetTemporaryFile(from);
    return TRUE;
}

BOOL WINAPI DeleteFileA(LPCSTR path) {
    const std::string host = HostPath(path);
    const bool deleted = unlink(host.c_str()) == 0;
    ForgetTemporaryFile(host);  // given up on, whether or not it could go
    return deleted;
}
