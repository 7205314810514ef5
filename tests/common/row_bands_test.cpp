#include "common/row_bands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "common/usable_cpus.h"

namespace {

TEST(BandThreads, TheUsableCpusUpToEightUnlessSet) {
    const size_t before = BandThreads();
    EXPECT_EQ(before, std::min<size_t>(UsableCpus(), 8));
    for (const size_t threads : {size_t(1), size_t(3), size_t(12)}) {
        SetBandThreads(threads);
        EXPECT_EQ(BandThreads(), threads);
        EXPECT_EQ(RowBandCount(4000, 18000), threads) << threads;  // 72 MB: 68 bands' worth
    }
    SetBandThreads(0);
    EXPECT_EQ(BandThreads(), 1u);
    SetBandThreads(before);
}

TEST(RowBandCount, OneBandPerMebibyteUpToEightAndTheThreads) {
    struct Case {
        int32_t Rows;
        size_t RowBytes;
        size_t Bands;  // before the cap by the hardware threads
    };
    const Case cases[] = {
        {0, 18000, 1},         {-5, 18000, 1},
        {4000, 0, 1},          {1, 100 << 20, 1},  // one huge row cannot be split
        {3, 100 << 20, 3},                         // no more bands than rows
        {1023, 1024, 1},                           // just under 1 MiB
        {2048, 1024, 2},       {2047, 1024, 1},    // 2 MiB less 1 KiB: bands are whole MiB
        {4000, 6000, 8},                           // 24 MB
        {4000, 18000, 8},                          // 72 MB
        {46341, 46341 * 3, 8},                     // whose byte count leaves 32 bits
    };
    for (const Case& c : cases)
        EXPECT_EQ(RowBandCount(c.Rows, c.RowBytes), std::min(c.Bands, BandThreads()))
            << c.Rows << " rows of " << c.RowBytes;
}

TEST(RowBandCount, BandsPerThreadRaiseTheCapByTheThreads) {
    const size_t before = BandThreads();
    SetBandThreads(3);
    EXPECT_EQ(RowBandCount(4000, 18000, 4), 12u);  // 72 MB: 68 bands' worth
    EXPECT_EQ(RowBandCount(4000, 6000, 4), 12u);   // 24 MB: 22 bands' worth
    EXPECT_EQ(RowBandCount(2048, 1024, 4), 2u);    // one per whole MiB still
    EXPECT_EQ(RowBandCount(5, 100 << 20, 4), 5u);  // and no more than the rows
    EXPECT_EQ(RowBandCount(4000, 18000, 0), 3u);   // 0 counts as 1
    SetBandThreads(1);                             // no workers to share the bands with: one band
    EXPECT_EQ(RowBandCount(4000, 18000, 4), 1u);
    SetBandThreads(before);
}

// With a turn between bands (the browser's page), passes run in bands of
// about 8 MiB whatever the threads, on the calling thread, band after band,
// the turn between each two and nowhere else.
std::vector<std::string> turnLog;
void LogTurn() { turnLog.push_back("turn"); }

TEST(TurnBetweenBands, BandsOfEightMebibytesInOrderOnTheCallingThreadTurnsBetween) {
    const size_t before = BandThreads();
    SetBandThreads(8);
    SetTurnBetweenBands(LogTurn);
    EXPECT_EQ(RowBandCount(4000, 18000), 8u);  // 72 MB: 8.6 bands' worth
    EXPECT_EQ(RowBandCount(4000, 18000, kBandsPerThread), 8u);
    EXPECT_EQ(RowBandCount(4000, 6000), 2u);    // 24 MB
    EXPECT_EQ(RowBandCount(1000, 8000), 1u);    // under 8 MiB: no turn at all
    EXPECT_EQ(RowBandCount(3, 100 << 20), 3u);  // no more bands than rows
    EXPECT_EQ(RowBandCount(0, 18000), 1u);
    turnLog.clear();
    const std::thread::id caller = std::this_thread::get_id();
    bool elsewhere = false;
    ForEachRowBand(10, 3, [&](RowBand band, size_t k) {
        elsewhere = elsewhere || std::this_thread::get_id() != caller;
        turnLog.push_back(std::to_string(k) + ":" + std::to_string(band.First) + "-" +
                          std::to_string(band.Last));
    });
    EXPECT_FALSE(elsewhere);
    EXPECT_EQ(turnLog, (std::vector<std::string>{"0:0-3", "turn", "1:3-6", "turn", "2:6-10"}));
    turnLog.clear();
    ForEachRowBand(10, 1, [&](RowBand, size_t) { turnLog.push_back("band"); });
    EXPECT_EQ(turnLog, std::vector<std::string>{"band"});
    SetTurnBetweenBands(nullptr);
    EXPECT_EQ(RowBandCount(4000, 18000), 8u);  // 68 bands' worth, the eight threads' cap
    EXPECT_EQ(RowBandCount(4000, 6000), 8u);
    SetBandThreads(before);
}

// Every row is visited once, band k covering the k-th slice in order, and
// every band runs whether or not a thread was had for it.
TEST(ForEachRowBand, BandsCoverTheRowsOnceInOrder) {
    struct Case {
        int32_t Rows;
        size_t Count;
    };
    for (const Case c : {Case{0, 1}, Case{1, 1}, Case{10, 3}, Case{7, 7}, Case{4000, 8}, Case{5, 8}}) {
        SCOPED_TRACE(::testing::Message() << c.Rows << " rows in " << c.Count);
        std::mutex lock;
        std::vector<RowBand> bands(c.Count, RowBand{-1, -1});
        std::vector<int> visits(size_t(c.Rows), 0);
        ForEachRowBand(c.Rows, c.Count, [&](RowBand band, size_t k) {
            const std::lock_guard<std::mutex> guard(lock);
            bands[k] = band;
            for (int32_t row = band.First; row < band.Last; ++row) ++visits[size_t(row)];
        });
        EXPECT_EQ(bands.front().First, 0);
        EXPECT_EQ(bands.back().Last, c.Rows);
        for (size_t k = 0; k < c.Count; ++k) {
            EXPECT_LE(bands[k].First, bands[k].Last) << k;
            if (k > 0) {
                EXPECT_EQ(bands[k].First, bands[k - 1].Last) << k;
            }
            // nearly equal: heights differ by at most one row
            EXPECT_LE(bands[k].Last - bands[k].First, c.Rows / int32_t(c.Count) + 1) << k;
        }
        EXPECT_EQ(std::count(visits.begin(), visits.end(), 1), c.Rows);
    }
}

// Passes started from several threads at once (files processed in
// parallel) share the workers and each completes with every band run once.
TEST(ForEachRowBand, PassesFromSeveralThreadsAtOnceEachComplete) {
    constexpr int kCallers = 6;
    constexpr int32_t kRows = 1000;
    std::vector<std::vector<int>> visits(kCallers, std::vector<int>(kRows, 0));
    std::vector<std::thread> callers;
    for (int c = 0; c < kCallers; ++c)
        callers.emplace_back([&visits, c] {
            for (int round = 0; round < 50; ++round)
                ForEachRowBand(kRows, 8, [&](RowBand band, size_t) {
                    for (int32_t row = band.First; row < band.Last; ++row) ++visits[size_t(c)][size_t(row)];
                });
        });
    for (std::thread& caller : callers) caller.join();
    for (int c = 0; c < kCallers; ++c)
        EXPECT_EQ(std::count(visits[size_t(c)].begin(), visits[size_t(c)].end(), 50), kRows) << c;
}

TEST(CopyInBands, CopiesEveryByteOfLargeAndSmallBlocks) {
    for (const size_t length : {size_t(0), size_t(1), size_t(4095), size_t(5) << 20, (size_t(9) << 20) + 3}) {
        std::vector<uint8_t> source(length);
        for (size_t i = 0; i < length; ++i) source[i] = uint8_t(i * 7 + i / 251);
        std::vector<uint8_t> target(length + 1, 0xAB);
        CopyInBands(target.data(), source.data(), length);
        EXPECT_TRUE(std::equal(source.begin(), source.end(), target.begin())) << length;
        EXPECT_EQ(target.back(), 0xAB) << length;  // nothing past the end
    }
}

}  // namespace
