#include "common/row_bands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <thread>
#include <vector>

namespace {

size_t Threads() { return std::max<size_t>(1, std::thread::hardware_concurrency()); }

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
        EXPECT_EQ(RowBandCount(c.Rows, c.RowBytes), std::min(c.Bands, Threads()))
            << c.Rows << " rows of " << c.RowBytes;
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

}  // namespace
