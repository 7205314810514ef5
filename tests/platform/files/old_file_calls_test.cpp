#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <thread>

#include "platform/win32.h"
#include "tests/fixtures/file_bytes.h"
#include "tests/platform/files/working_folder.h"

namespace {

using OldFileCalls = WorkingFolder;

HANDLE HandleOf(HFILE file) { return reinterpret_cast<HANDLE>(INT_PTR(file)); }

size_t OpenDescriptors() {
    return size_t(std::distance(std::filesystem::directory_iterator("/proc/self/fd"),
                                std::filesystem::directory_iterator()));
}

// Reads move what is there and stop at the end; the size comes whole; a
// closed file fails.
TEST_F(OldFileCalls, ReadsStopAtTheEndOfTheFile) {
    WriteFileBytes("in.bmp", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
    const HFILE file = _lopen("c:\\in.bmp", OF_READ);
    ASSERT_NE(file, HFILE_ERROR);
    DWORD high = 7;
    EXPECT_EQ(GetFileSize(HandleOf(file), &high), 10u);
    EXPECT_EQ(high, 0u);
    uint8_t buffer[16];
    std::memset(buffer, 0xEE, sizeof buffer);
    EXPECT_EQ(_lread(file, buffer, 4), 4u);
    EXPECT_EQ(_hread(file, buffer + 4, 12), 6);
    EXPECT_EQ(std::vector<uint8_t>(buffer, buffer + 11),
              (std::vector<uint8_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0xEE}));
    EXPECT_EQ(_hread(file, buffer, 16), 0);
    EXPECT_EQ(_lread(file, buffer, 1), 0u);
    EXPECT_EQ(_lclose(file), 0);
    EXPECT_EQ(_hread(file, buffer, 1), -1);
    EXPECT_EQ(_lclose(file), HFILE_ERROR);
    EXPECT_EQ(GetFileSize(HandleOf(file), nullptr), INVALID_FILE_SIZE);
}

TEST_F(OldFileCalls, TheSizeOfAFileOver4GiBHasItsHighPart) {
    const HFILE file = _lcreat("c:\\large.bmp", 0);
    ASSERT_NE(file, HFILE_ERROR);
    ASSERT_EQ(ftruncate(file, (off_t(5) << 30) + 3), 0);  // sparse: no blocks written
    DWORD high = 0;
    EXPECT_EQ(GetFileSize(HandleOf(file), &high), (DWORD(1) << 30) + 3);
    EXPECT_EQ(high, 1u);
    _lclose(file);
}

// read() on a pipe returns what has come so far: a read goes on until it has
// all it asked for, or the writer has gone.
TEST_F(OldFileCalls, AReadGathersBytesThatComeInPieces) {
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    std::thread writer([&] {
        for (const uint8_t piece : {uint8_t(1), uint8_t(2), uint8_t(3)}) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            const uint8_t bytes[3] = {piece, piece, piece};
            ASSERT_EQ(write(ends[1], bytes, 3), 3);
        }
        close(ends[1]);
    });
    uint8_t buffer[12] = {};
    EXPECT_EQ(_hread(ends[0], buffer, 6), 6);
    EXPECT_EQ(_lread(ends[0], buffer + 6, 6), 3u);
    writer.join();
    EXPECT_EQ(std::vector<uint8_t>(buffer, buffer + 9), (std::vector<uint8_t>{1, 1, 1, 2, 2, 2, 3, 3, 3}));
    close(ends[0]);
}

// Only a regular file opens: the others fail at once (a FIFO without a
// writer would block an open that waits), and no descriptor is left open.
// A link to a regular file is that file, opened for reads that block.
TEST_F(OldFileCalls, OnlyARegularFileOpens) {
    WriteFileBytes("picture.bmp", {1, 2, 3});
    int socketFile = -1;
    const struct {
        const char* What;
        std::function<void()> Make;  // makes in.bmp
    } cases[] = {
        {"nothing", [] {}},
        {"a folder", [] { ASSERT_EQ(mkdir("in.bmp", 0755), 0); }},
        {"a FIFO with no writer", [] { ASSERT_EQ(mkfifo("in.bmp", 0644), 0); }},
        {"a link to a device", [] { ASSERT_EQ(symlink("/dev/zero", "in.bmp"), 0); }},
        {"a socket",
         [&] {
             socketFile = socket(AF_UNIX, SOCK_STREAM, 0);
             sockaddr_un address{};
             address.sun_family = AF_UNIX;
             std::strcpy(address.sun_path, "in.bmp");
             ASSERT_EQ(bind(socketFile, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
         }},
    };
    alarm(60);  // a blocked open ends the test program instead of hanging it
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        c.Make();
        const size_t before = OpenDescriptors();
        EXPECT_EQ(_lopen("c:\\in.bmp", OF_READ), HFILE_ERROR);
        EXPECT_EQ(OpenDescriptors(), before);
        if (socketFile >= 0) close(socketFile);
        socketFile = -1;
        std::filesystem::remove("in.bmp");
    }
    alarm(0);

    ASSERT_EQ(symlink("picture.bmp", "in.bmp"), 0);
    const HFILE file = _lopen("c:\\in.bmp", OF_READ);
    ASSERT_NE(file, HFILE_ERROR);
    EXPECT_EQ(fcntl(file, F_GETFL) & O_NONBLOCK, 0);
    EXPECT_NE(fcntl(file, F_GETFD) & FD_CLOEXEC, 0);
    uint8_t buffer[4];
    EXPECT_EQ(_hread(file, buffer, 4), 3);
    _lclose(file);
}

// _lcreat empties a file that is there; it fails where no file can be made,
// and a write to a file opened for reading fails.
TEST_F(OldFileCalls, CreatingEmptiesAFileThatIsThere) {
    WriteFileBytes("out.bmp", std::vector<uint8_t>(100, 7));
    const HFILE file = _lcreat("c:\\out.bmp", 0);
    ASSERT_NE(file, HFILE_ERROR);
    EXPECT_EQ(_lwrite(file, "abc", 3), 3u);
    EXPECT_EQ(_lclose(file), 0);
    EXPECT_EQ(ReadFileBytes("out.bmp"), (std::vector<uint8_t>{'a', 'b', 'c'}));

    EXPECT_EQ(_lcreat("c:\\no-such-folder\\out.bmp", 0), HFILE_ERROR);
    const HFILE reading = _lopen("c:\\out.bmp", OF_READ);
    EXPECT_EQ(_lwrite(reading, "x", 1), UINT(HFILE_ERROR));
    _lclose(reading);
}

}  // namespace
