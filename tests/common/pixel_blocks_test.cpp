#include "common/pixel_blocks.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

namespace {

constexpr size_t kMiB = size_t(1) << 20;

using Block = std::unique_ptr<uint8_t[], PixelBlockDeleter>;

Block Allocate(size_t size) { return Block(static_cast<uint8_t*>(AllocatePixelBlock(size))); }

// Fills every byte of the block, so that a block shorter than asked for is
// caught (under AddressSanitizer at once), and checks it back.
void Fill(uint8_t* block, size_t size, uint8_t value) { std::memset(block, value, size); }

bool Holds(const uint8_t* block, size_t size, uint8_t value) {
    for (size_t i = 0; i < size; ++i)
        if (block[i] != value) return false;
    return true;
}

bool Overlap(const uint8_t* a, size_t aSize, const uint8_t* b, size_t bSize) {
    const uintptr_t x = reinterpret_cast<uintptr_t>(a), y = reinterpret_cast<uintptr_t>(b);
    return x < y + bSize && y < x + aSize;
}

// A large block freed and then a request of another size, while a second
// block stays in use: the new block has all it asked for, and shares no
// byte with the block in use.
TEST(PixelBlocks, AFreedBlockServesOnlyRequestsItHoldsAndNeverALiveOne) {
    struct Case {
        size_t Freed, Asked;
    };
    const Case cases[] = {
        {8 * kMiB, 8 * kMiB},           // the same size again
        {8 * kMiB, 5 * kMiB},           // smaller, more than half of it
        {16 * kMiB, 5 * kMiB},          // below half: not worth the freed block
        {8 * kMiB, 8 * kMiB + 1},       // one byte more than it holds
        {8 * kMiB, 20 * kMiB + 12345},  // far more
        {6 * kMiB + 7, 4 * kMiB},       // the smallest large request
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Freed << " freed, " << c.Asked << " asked");
        const Block live = Allocate(c.Freed);
        Fill(live.get(), c.Freed, 0xA5);
        Allocate(c.Freed).reset();
        const Block asked = Allocate(c.Asked);
        Fill(asked.get(), c.Asked, 0x5A);
        EXPECT_FALSE(Overlap(live.get(), c.Freed, asked.get(), c.Asked));
        EXPECT_TRUE(Holds(live.get(), c.Freed, 0xA5));
        EXPECT_TRUE(Holds(asked.get(), c.Asked, 0x5A));
#ifdef __linux__
        EXPECT_EQ(reinterpret_cast<uintptr_t>(asked.get()) % (2 * kMiB), 0u) << "large blocks on huge pages";
#endif
    }
}

// Threads taking and freeing large blocks at once (as colorop-batch runs
// files in parallel): no block is ever handed to two of them.
TEST(PixelBlocks, ThreadsAtOnceNeverShareABlock) {
    std::vector<std::thread> threads;
    std::vector<int> corrupted(6, 0);
    for (size_t t = 0; t < corrupted.size(); ++t)
        threads.emplace_back([t, &corrupted] {
            for (int round = 0; round < 20; ++round) {
                const size_t size = (4 + (t + size_t(round)) % 5) * kMiB;
                const Block block = Allocate(size);
                Fill(block.get(), size, uint8_t(t + 1));
                std::this_thread::yield();
                corrupted[t] += !Holds(block.get(), size, uint8_t(t + 1));
            }
        });
    for (std::thread& thread : threads) thread.join();
    for (size_t t = 0; t < corrupted.size(); ++t) EXPECT_EQ(corrupted[t], 0) << "thread " << t;
}

TEST(PixelBlocks, SmallBlocksAreAlignedAndWhole) {
    for (size_t size : {size_t(1), size_t(15), size_t(4096), 4 * kMiB - 1}) {
        const Block block = Allocate(size);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(block.get()) % 16, 0u) << size;
        Fill(block.get(), size, 0x33);
        EXPECT_TRUE(Holds(block.get(), size, 0x33)) << size;
    }
}

}  // namespace
