// The old-style kernel file calls on POSIX descriptors.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/files/drive_path.h"
#include "platform/files/unnamed_files.h"
#include "platform/win32.h"

#ifdef __EMSCRIPTEN__
#include <algorithm>

#include "platform/files/page_storage.h"
#endif

namespace {

// read() and write() may move less than asked for; these loop until done,
// at end of file, or on an error.
template <typename Step>
LONG Repeat(LONG bytes, Step step) {
    LONG done = 0;
    while (done < bytes) {
        const ssize_t moved = step(done, size_t(bytes - done));
        if (moved < 0) return done == 0 ? -1 : done;
        if (moved == 0) break;
        done += LONG(moved);
    }
    return done;
}

#ifdef __EMSCRIPTEN__
// What is read or written is copied between the module's memory and its file
// system: a 72 MB picture read in one call into fresh memory (60 to 150 ms),
// or a 72 MB result in the result writer's calls of 512 KiB (50 to 90 ms),
// held the page in one task. After every 8 MiB moved the page takes a turn;
// a larger call moves 8 MiB at a time.
constexpr size_t kBytesBetweenTurns = size_t(8) << 20;
size_t movedSinceTurn = 0;

template <typename Move>
ssize_t InTurns(size_t count, Move move) {
    if (movedSinceTurn >= kBytesBetweenTurns) {
        LetPageRunForFiles();
        movedSinceTurn = 0;
    }
    const ssize_t moved = move(std::min(count, kBytesBetweenTurns - movedSinceTurn));
    if (moved > 0) movedSinceTurn += size_t(moved);
    return moved;
}
#else
template <typename Move>
ssize_t InTurns(size_t count, Move move) {
    return move(count);
}
#endif

}  // namespace

// Only a regular file opens, as Win32's file calls refuse a folder. Opening
// does not block (a FIFO with no writer would wait forever) and takes no
// terminal as the controlling one; reads block again once the file is known
// to be regular.
HFILE WINAPI _lopen(LPCSTR path, int) {
    const std::string host = HostPath(path);
#ifdef __EMSCRIPTEN__
    FetchStoredFile(host);
#endif
    const int fd = open(host.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return HFILE_ERROR;
    struct stat status;
    const int flags = fcntl(fd, F_GETFL);
    if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || flags < 0 ||
        fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        close(fd);
        return HFILE_ERROR;
    }
    return fd;
}

// A name GetTempFileNameA gave to a file without a name writes to that file.
HFILE WINAPI _lcreat(LPCSTR path, int) {
    const std::string host = HostPath(path);
#ifdef __EMSCRIPTEN__
    LetPageRunForFiles();
#endif
    const std::optional<int> unnamed = OpenUnnamedFile(host);
    const int fd = unnamed ? *unnamed : open(host.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    return fd < 0 ? HFILE_ERROR : fd;
}

LONG WINAPI _hread(HFILE file, LPVOID buffer, LONG bytes) {
    auto* target = static_cast<char*>(buffer);
    return Repeat(bytes, [&](LONG done, size_t left) {
        return InTurns(left, [&](size_t some) { return read(file, target + done, some); });
    });
}

UINT WINAPI _lread(HFILE file, LPVOID buffer, UINT bytes) { return UINT(_hread(file, buffer, LONG(bytes))); }

// Each write also starts the disk on the bytes it wrote (Linux): every result
// is flushed before it takes its name, and flushed at the end alone the disk
// started only then (72 MB: 21 ms of flush after 11 ms of writing; begun
// with the writing, 22 ms in all). Only the range just written: asked for the
// whole file, every call walked all the pages written so far (a 300 MB
// result: 45 ms of such walks). Only a hint: where it is not supported,
// nothing changes.
UINT WINAPI _lwrite(HFILE file, LPCCH buffer, UINT bytes) {
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
    const off_t start = lseek(file, 0, SEEK_CUR);
#endif
    const LONG written = Repeat(LONG(bytes), [&](LONG done, size_t left) {
        return InTurns(left, [&](size_t some) { return write(file, buffer + done, some); });
    });
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
    if (start >= 0 && written > 0) sync_file_range(file, start, written, SYNC_FILE_RANGE_WRITE);
#endif
    return UINT(written);
}

HFILE WINAPI _lclose(HFILE file) { return close(file) == 0 ? 0 : HFILE_ERROR; }

DWORD WINAPI GetFileSize(HANDLE file, DWORD* sizeHigh) {
    struct stat status;
    if (fstat(int(INT_PTR(file)), &status) != 0 || status.st_size < 0) return INVALID_FILE_SIZE;
    const uint64_t size = uint64_t(status.st_size);
    if (sizeHigh) *sizeHigh = DWORD(size >> 32);
    return DWORD(size);
}
