#include "ops/histogram/histogram_stats.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <limits>
#include <map>

#include "common/row_bands.h"
#include "image/bmp_loader.h"
#include "tests/fixtures/bmp_builder.h"
#include "tests/fixtures/fixture_bytes.h"

namespace {

// The non-zero counts, level -> count.
std::map<int, int32_t> NonZero(const HistogramStatsRecord& stats) {
    std::map<int, int32_t> counts;
    for (int v = 0; v < 256; ++v)
        if (stats.Counts[v] != 0) counts[v] = stats.Counts[v];
    return counts;
}

TEST(HistogramStats, FourByTwoGrayImage) {
    BmpFixture f{.Width = 4, .Height = 2, .BitCount = 8};
    f.Table = GrayRamp();
    f.Rows = {16, 16, 255, 255,  // bottom row
              0,  0,  0,   16};  // top row
    const HistogramStatsRecord stats = CountHistogram(LoadFixture(f));
    EXPECT_EQ(NonZero(stats), (std::map<int, int32_t>{{0, 3}, {16, 3}, {255, 2}}));
    EXPECT_EQ(stats.MaxCount, 3);
    EXPECT_EQ(stats.MinCount, 2);

    const HistogramScale scale = ScaleFor(stats);
    EXPECT_FALSE(scale.Flat);
    EXPECT_EQ(scale.Scale, 265.0f);
    EXPECT_EQ(scale.Offset, -525.0f);

    const std::array<int32_t, 256> bars = BarLengths(stats);
    for (int v = 0; v < 256; ++v) {
        const int32_t expected = v == 0 || v == 16 ? 270 : v == 255 ? 5 : 0;
        EXPECT_EQ(bars[v], expected) << "level " << v;
    }
}

struct CountingCase {
    const char* Name;
    BmpFixture Fixture;
    std::map<int, int32_t> Counts;
};

void PrintTo(const CountingCase& c, std::ostream* os) { *os << c.Name; }

class HistogramCounting : public testing::TestWithParam<CountingCase> {};

TEST_P(HistogramCounting, CountsPixelValuesOnly) {
    EXPECT_EQ(NonZero(CountHistogram(LoadFixture(GetParam().Fixture))), GetParam().Counts);
}

// Fill bytes and unused low bits are 0xEE / set bits, so that reading them shows.
INSTANTIATE_TEST_SUITE_P(
    ByBitCount, HistogramCounting,
    testing::Values(CountingCase{"EightBitSkipsFill",
                                 {.Width = 3,
                                  .Height = 2,
                                  .BitCount = 8,
                                  .ClrUsed = 256,
                                  .Table = GrayRamp(),
                                  .Rows = {1, 2, 2, 0xEE, 7, 7, 7, 0xEE}},
                                 {{1, 1}, {2, 2}, {7, 3}}},
                    // All three color bytes of every pixel, not only the first Width bytes.
                    CountingCase{"TrueColorCountsEveryColorByte",
                                 {.Width = 2,
                                  .Height = 2,
                                  .BitCount = 24,
                                  .Rows = {1, 2, 3, 4, 5, 6, 0xEE, 0xEE,  //
                                           6, 6, 6, 9, 9, 9, 0xEE, 0xEE}},
                                 {{1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 4}, {9, 3}}},
                    CountingCase{"TrueColorWithTable",
                                 {.Width = 1,
                                  .Height = 1,
                                  .BitCount = 24,
                                  .ClrUsed = 1,
                                  .Table = {{0, 0, 0, 0}},
                                  .Rows = {10, 20, 30, 0xEE}},
                                 {{10, 1}, {20, 1}, {30, 1}}},
                    // Width 10: a whole byte and the two top bits of the next; the
                    // leftmost pixel is the most significant bit.
                    CountingCase{"OneBitUnpacksFromTheTop",
                                 {.Width = 10,
                                  .Height = 2,
                                  .BitCount = 1,
                                  .Table = {{0, 0, 0, 0}, {255, 255, 255, 0}},
                                  .Rows = {0b10110000, 0b01111111, 0xEE, 0xEE,  //
                                           0b11111111, 0b11000000, 0xEE, 0xEE}},
                                 {{0, 6}, {1, 14}}},
                    // Width 3: two whole bytes' high and low nibbles, then a high nibble.
                    CountingCase{"FourBitUnpacksHighNibbleFirst",
                                 {.Width = 3,
                                  .Height = 1,
                                  .BitCount = 4,
                                  .Table = std::vector<Quad>(16),
                                  .Rows = {0x12, 0x3F, 0xEE, 0xEE}},
                                 {{1, 1}, {2, 1}, {3, 1}}},
                    // 2 bits, width 20: RowBytes is 8, fewer than Width, so each row
                    // gives its 8 bytes and no more.
                    CountingCase{"OtherBitCountReadsAtMostRowBytes",
                                 {.Width = 20,
                                  .Height = 2,
                                  .BitCount = 2,
                                  .ClrUsed = 4,
                                  .Table = std::vector<Quad>(4),
                                  .Rows = std::vector<uint8_t>(16, 7)},
                                 {{7, 16}}},
                    CountingCase{
                        "NoColumns", {.Width = 0, .Height = 3, .BitCount = 8, .Table = GrayRamp()}, {}},
                    CountingCase{"NoRows", {.Width = 5, .Height = 0, .BitCount = 24}, {}}),
    [](const testing::TestParamInfo<CountingCase>& testCase) { return std::string(testCase.param.Name); });

// Large enough to be counted in several bands of rows, with long runs of
// equal bytes: the counts are those of one plain pass over the rows.
TEST(HistogramStats, LargeImagesCountedInBandsCountEveryRowOnce) {
    for (const uint16_t bits : std::initializer_list<uint16_t>{8, 24}) {
        SCOPED_TRACE(bits);
        BmpFixture f{.Width = 1001, .Height = 3000, .BitCount = bits};
        if (bits == 8) f.Table = GrayRamp();
        const size_t rowBytes = size_t(RowBytesFor(f.Width, bits));
        if (RowBandCount(f.Height, rowBytes) < 2) GTEST_SKIP() << "one hardware thread";
        f.Rows.resize(rowBytes * size_t(f.Height));
        for (size_t i = 0; i < f.Rows.size(); ++i) f.Rows[i] = uint8_t((i / 7) * 2654435761u >> 15);
        std::array<int32_t, 256> expected{};
        const size_t counted = bits == 24 ? 3 * size_t(f.Width) : size_t(f.Width);
        for (size_t i = 0; i < f.Rows.size(); ++i)
            if (i % rowBytes < counted) ++expected[f.Rows[i]];
        EXPECT_EQ(CountHistogram(LoadFixture(f)).Counts, expected);
    }
}

TEST(HistogramStats, ImageWithoutPixelsDrawsNoBar) {
    const HistogramStatsRecord stats = CountHistogram(LoadFixture({.Width = 0, .Height = 0, .BitCount = 24}));
    EXPECT_EQ(stats.MaxCount, 0);
    EXPECT_EQ(stats.MinCount, 65535);
    EXPECT_EQ(BarLengths(stats), (std::array<int32_t, 256>{}));
}

TEST(HistogramStats, CountsAbove65535KeepMinCountAt65535) {
    // 1000 x 170: 100 rows of level 0, then 70 rows of level 1 (bottom-up).
    BmpFixture f{.Width = 1000, .Height = 170, .BitCount = 8};
    f.Table = GrayRamp();
    f.Rows.assign(70 * 1000, 1);
    f.Rows.resize(170 * 1000, 0);
    const HistogramStatsRecord stats = CountHistogram(LoadFixture(f));
    EXPECT_EQ(NonZero(stats), (std::map<int, int32_t>{{0, 100000}, {1, 70000}}));
    EXPECT_EQ(stats.MaxCount, 100000);
    EXPECT_EQ(stats.MinCount, 65535);
    // 70000 is far from the 5 pixels the smallest count would otherwise get.
    const std::array<int32_t, 256> bars = BarLengths(stats);
    EXPECT_EQ(bars[0], 270);
    EXPECT_EQ(bars[1], 39);
}

TEST(HistogramStats, MinCountIsTheSmallestNonZeroCount) {
    BmpFixture f{.Width = 6, .Height = 1, .BitCount = 8};
    f.Table = GrayRamp();
    f.Rows = {200, 200, 200, 3, 3, 250, 0xEE, 0xEE};
    const HistogramStatsRecord stats = CountHistogram(LoadFixture(f));
    EXPECT_EQ(stats.MaxCount, 3);
    EXPECT_EQ(stats.MinCount, 1);
}

TEST(HistogramScale, SinglePrecisionScaleAndOffset) {
    const HistogramScale scale = ScaleFor({.MaxCount = 300, .MinCount = 7});
    EXPECT_EQ(scale.Scale, 0.9044369f);
    EXPECT_EQ(scale.Offset, -1.3310659f);
}

struct BarCase {
    int32_t MaxCount, MinCount, Count, Length;
};

// Every row but the first is a case where one rounding step done otherwise
// changes the last pixel: all in double (10, 3), the bar value kept in double
// (10, 7), the offset kept in double (14, 7), single-precision arithmetic
// throughout (300, 7; count 7).
TEST(HistogramScale, BarLengths) {
    const BarCase cases[] = {
        {300, 7, 300, 270}, {300, 7, 153, 137}, {300, 7, 100, 89}, {300, 7, 7, 4},
        {10, 3, 3, 4},      {10, 7, 10, 270},   {14, 7, 7, 5},
    };
    for (const BarCase& c : cases) {
        const HistogramScale scale = ScaleFor({.MaxCount = c.MaxCount, .MinCount = c.MinCount});
        EXPECT_EQ(BarLength(c.Count, scale), c.Length)
            << "max " << c.MaxCount << " min " << c.MinCount << " count " << c.Count;
    }
}

TEST(HistogramScale, EqualMaxAndMinGiveFullBarsToOccurringLevels) {
    BmpFixture f{.Width = 4, .Height = 1, .BitCount = 8};
    f.Table = GrayRamp();
    f.Rows = {9, 200, 200, 9};
    const HistogramStatsRecord stats = CountHistogram(LoadFixture(f));
    ASSERT_EQ(stats.MaxCount, stats.MinCount);
    EXPECT_TRUE(ScaleFor(stats).Flat);
    const std::array<int32_t, 256> bars = BarLengths(stats);
    for (int v = 0; v < 256; ++v) EXPECT_EQ(bars[v], v == 9 || v == 200 ? 270 : 0) << "level " << v;
}

// A counter wraps negative only past 2^31 equal pixels of a 1-bit image; its
// bar must still give a defined length.
TEST(HistogramScale, WrappedCountGivesALengthInRange) {
    HistogramStatsRecord stats{.MaxCount = 2, .MinCount = 1};
    stats.Counts[0] = std::numeric_limits<int32_t>::min();
    stats.Counts[1] = 1;
    stats.Counts[2] = 2;
    const std::array<int32_t, 256> bars = BarLengths(stats);
    EXPECT_EQ(bars[0], std::numeric_limits<int32_t>::min());
    EXPECT_EQ(bars[1], 5);
    EXPECT_EQ(bars[2], 270);
}

}  // namespace
