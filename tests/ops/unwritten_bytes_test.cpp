// Result buffers are not zero-filled: each core writes every byte of its
// result itself. This program replaces the global operator new with one that
// fills each new block with a chosen byte, and runs every operation twice on
// each image, once over new memory of zeros and once over new memory of
// 0xEE: a byte a core leaves unwritten shows as a difference.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "ops/operations.h"
#include "tests/fixtures/bmp_builder.h"
#include "tests/fixtures/fixture_bytes.h"

namespace {

std::atomic<int> newMemoryByte{0};

[[gnu::noinline]] void* FilledBlock(size_t size) {
    void* block = std::malloc(size ? size : 1);
    if (block) std::memset(block, newMemoryByte.load(), size);
    return block;
}

}  // namespace

void* operator new(size_t size) {
    if (void* block = FilledBlock(size)) return block;
    throw std::bad_alloc();
}
void* operator new[](size_t size) { return operator new(size); }
void* operator new(size_t size, const std::nothrow_t&) noexcept { return FilledBlock(size); }
void* operator new[](size_t size, const std::nothrow_t&) noexcept { return FilledBlock(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }

namespace {

// Runs the pass as every front end does and keeps the result.
class KeepingFrontEnd final : public OperationFrontEnd {
  public:
    int Refuse(const Refusal&) override { return 0; }
    OperationParamsRecord AskParams() override { return {40, 180, 1.2f, 16}; }
    int Present(const OperationEntry& entry, const LoadedImage& image, OperationOutput& output) override {
        if (entry.Pass) entry.Pass(image, output.Table, output.Result);
        Kept = ResultFileBytes(output.Result);
        for (const PaletteEntry& e : output.Result.PaletteEntries)
            Kept.insert(Kept.end(), {e.peRed, e.peGreen, e.peBlue, e.peFlags});
        return 1;
    }
    int ShowHistogram(const LoadedImage&) override { return 0; }

    std::vector<uint8_t> Kept;
};

// Rows of distinct bytes, the fill bytes at each row's end 0xA7, so that a
// core that copied them where it should write zeros shows too.
BmpFixture Picture(int32_t width, int32_t height, uint16_t bitCount, std::vector<Quad> table) {
    BmpFixture f{.Width = width, .Height = height, .BitCount = bitCount};
    f.Table = std::move(table);
    const int32_t rowBytes = RowBytesFor(width, bitCount);
    const size_t used = (size_t(bitCount) * size_t(width) + 7) / 8;
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < rowBytes; ++x)
            f.Rows.push_back(size_t(x) < used ? uint8_t(x * 7 + y * 13) : 0xA7);
    return f;
}

std::vector<Quad> SixteenColors() {
    std::vector<Quad> table(16);
    for (int i = 0; i < 16; ++i) table[i] = {uint8_t(16 * i), uint8_t(255 - 9 * i), uint8_t(i), 0};
    return table;
}

TEST(UnwrittenBytes, EveryOperationWritesEveryByteOfItsResult) {
    // The two large ones span several bands of rows, and stay under 4 MiB:
    // larger freed blocks are kept and handed out again, not new from
    // operator new.
    const std::vector<BmpFixture> pictures = {
        Picture(1, 1, 24, {}),
        Picture(5, 3, 24, {}),
        Picture(1001, 1100, 24, {}),
        Picture(3, 2, 8, GrayRamp()),
        Picture(2001, 1500, 8, MarkedTable()),
        Picture(7, 3, 4, SixteenColors()),
        Picture(0, 4, 24, {}),
    };
    for (const BmpFixture& picture : pictures) {
        const LoadedImage image = LoadFixture(picture);
        for (const OperationEntry& entry : Operations()) {
            SCOPED_TRACE(std::to_string(picture.Width) + " x " + std::to_string(picture.Height) + ", " +
                         std::to_string(picture.BitCount) + " bits, command " +
                         std::to_string(entry.CommandId));
            KeepingFrontEnd overZeros, overMarks;
            newMemoryByte = 0x00;
            const int ran = RunOperation(entry, image, overZeros);
            newMemoryByte = 0xEE;
            RunOperation(entry, image, overMarks);
            newMemoryByte = 0x00;
            if (ran != 1) continue;  // refused, or the histogram
            EXPECT_EQ(overZeros.Kept, overMarks.Kept);
        }
    }
}

}  // namespace
