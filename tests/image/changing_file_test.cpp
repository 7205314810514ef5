// The loader reading a test.bmp that another program rewrites while it is
// read. The old-style file calls here are this test's own: each works on the
// real file, and after every read the file's info header (bytes 14 to 53) is
// rewritten with the other of two headers, so that a loader that read a
// header twice would get the second one the second time.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>

#include "image/bmp_file_reader.h"
#include "platform/win32.h"
#include "tests/fixtures/bmp_builder.h"
#include "tests/fixtures/file_bytes.h"
#include "tests/fixtures/temp_folder.h"

namespace {

// The header written over the file after each read, and how many reads ran.
struct Rewriter {
    int Fd = -1;
    uint8_t Headers[2][kInfoHeaderSize];
    int Reads = 0;
} rewriter;

void RewriteAfterRead() {
    ++rewriter.Reads;
    const uint8_t* next = rewriter.Headers[rewriter.Reads % 2];
    ASSERT_EQ(pwrite(rewriter.Fd, next, kInfoHeaderSize, kFileHeaderSize), ssize_t(kInfoHeaderSize));
}

}  // namespace

HFILE WINAPI _lopen(LPCSTR path, int) { return open(path, O_RDONLY | O_CLOEXEC); }

LONG WINAPI _hread(HFILE file, LPVOID buffer, LONG bytes) {
    const ssize_t got = read(file, buffer, size_t(bytes));
    RewriteAfterRead();
    return LONG(got);
}

UINT WINAPI _lread(HFILE file, LPVOID buffer, UINT bytes) { return UINT(_hread(file, buffer, LONG(bytes))); }

HFILE WINAPI _lclose(HFILE file) { return close(file); }

namespace {

std::vector<uint8_t> InfoHeaderOf(const std::vector<uint8_t>& file) {
    return {file.begin() + kFileHeaderSize, file.begin() + kHeadersSize};
}

// An 8-bit 16 x 16 image with a gray table: bfOffBits 1078.
std::vector<uint8_t> SmallGrayFile() {
    BmpFixture f{.Width = 16, .Height = 16, .BitCount = 8};
    f.Table = GrayRamp();
    f.Rows.assign(16 * 16, 0x42);
    return BuildBmp(f);
}

// Info headers that fit the same file header (bfOffBits 1078) in their
// places: the tests pass each on its own.
std::vector<uint8_t> WideTrueColorHeader() {  // 24 bits, 1000 x 1000, 256 entries
    return InfoHeaderOf(BuildBmp({.Width = 1000, .Height = 1000, .BitCount = 24, .ClrUsed = 256}));
}
std::vector<uint8_t> TallGrayHeader() {  // 8 bits, 16 x 5000
    return InfoHeaderOf(BuildBmp({.Width = 16, .Height = 5000, .BitCount = 8}));
}
std::vector<uint8_t> SixteenBitsHeader() {  // refused: no table to assume
    return InfoHeaderOf(BuildBmp({.Width = 16, .Height = 16, .BitCount = 16}));
}

TEST(ChangingFile, TheLoaderKeepsTheVeryHeaderItTested) {
    struct Case {
        const char* What;
        std::vector<uint8_t> Second;  // the header served after the first read
    };
    const Case cases[] = {
        {"a larger true-color header", WideTrueColorHeader()},
        {"a taller image", TallGrayHeader()},
        {"a header the loader refuses", SixteenBitsHeader()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        TempFolder folder("colorop-changing");
        const std::string path = folder.Path("test.bmp");
        const std::vector<uint8_t> file = SmallGrayFile();
        ASSERT_TRUE(WriteFileBytes(path, file));
        rewriter = {};
        rewriter.Fd = open(path.c_str(), O_WRONLY | O_CLOEXEC);
        ASSERT_GE(rewriter.Fd, 0);
        std::memcpy(rewriter.Headers[0], file.data() + kFileHeaderSize, kInfoHeaderSize);
        std::memcpy(rewriter.Headers[1], c.Second.data(), kInfoHeaderSize);

        LoadedImage image;
        const LoadStatus status = ReadBitmapFile(path.c_str(), image);
        close(rewriter.Fd);

        // The first header was the one read: it loads, and all agrees with it.
        ASSERT_EQ(status, LoadStatus::Loaded);
        EXPECT_EQ(image.Width, 16);
        EXPECT_EQ(image.Height, 16);
        EXPECT_EQ(image.RowBytes, 16);
        EXPECT_EQ(image.ColorCount, 256u);
        ASSERT_EQ(image.PackedLength(), file.size() - kFileHeaderSize);
        uint8_t tested[kInfoHeaderSize];
        StoreInfoHeader(image.InfoHeader, tested);
        EXPECT_EQ(std::vector<uint8_t>(tested, tested + kInfoHeaderSize), InfoHeaderOf(file));
        // The packed image is the file as it was, from its info header on.
        EXPECT_EQ(std::vector<uint8_t>(image.DibMemory.begin(), image.DibMemory.end()),
                  std::vector<uint8_t>(file.begin() + kFileHeaderSize, file.end()));
        EXPECT_GE(rewriter.Reads, 2);  // the file did change under the loader
    }
}

}  // namespace
