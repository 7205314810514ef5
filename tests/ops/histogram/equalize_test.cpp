#include "ops/histogram/equalize.h"

#include <gtest/gtest.h>

#include <climits>
#include <random>

#include "common/row_bands.h"
#include "image/bmp_loader.h"
#include "ops/histogram/byte_lookup.h"
#include "tests/fixtures/bmp_builder.h"
#include "tests/fixtures/fixture_bytes.h"

namespace {

// An 8-bit image with a 256-entry table; rows as stored (bottom-up, padded).
LoadedImage GrayImage(int32_t width, int32_t height, std::vector<uint8_t> rows,
                      std::vector<Quad> table = GrayRamp()) {
    return LoadFixture({.Width = width, .Height = height, .BitCount = 8, .Table = table, .Rows = rows});
}

ResultImage Equalize(const LoadedImage& image, int32_t newScale) {
    EqualizePlan plan = PlanEqualization(image, newScale);
    RemapPixels(image, plan.LevelMap, plan.Result);
    return std::move(plan.Result);
}

std::vector<uint8_t> PixelRows(const ResultImage& result) {
    return {result.PackedImage.begin() + 1064, result.PackedImage.end()};
}

TEST(Equalize, WorkedExampleOfThreeEquallyCommonLevels) {
    // 3 x 2, one fill byte per row: levels 10, 20 and 30 on two pixels each.
    const LoadedImage image = GrayImage(3, 2, {10, 10, 20, 0xEE, 20, 30, 30, 0xEE}, MarkedTable());

    // Each share is float(1/3) = 0.3333333432...; the running sum is rounded
    // to float at each level, and 0.666666686... + 0.333333343... rounds to 1.
    const ShareTable shares = CumulativeShares(CountLevels(image), image.Width, image.Height);
    EXPECT_EQ(shares[9], 0.0f);
    EXPECT_EQ(shares[10], float(1.0 / 3));
    EXPECT_EQ(shares[20], float(double(float(1.0 / 3)) * 2));
    EXPECT_EQ(shares[30], 1.0f);
    EXPECT_EQ(shares[255], 1.0f);

    const ResultImage result = Equalize(image, 4);
    EXPECT_EQ(result.PackedLength(), image.FileHeader.bfSize - 14);
    EXPECT_EQ(result.TableCount, 256u);
    EXPECT_EQ(Slice(result.PackedImage, 0, 40), Slice(image.DibMemory, 0, 40));
    // 0.333.. x 3 = 1.00000003 and 0.666.. x 3 = 2.00000006 truncate to 1 and 2.
    // The bytes after each row's pixels are 0, whatever the loaded rows held.
    EXPECT_EQ(PixelRows(result), (std::vector<uint8_t>{1, 1, 2, 0, 2, 3, 3, 0}));

    // Grays 0, 85, 170, 255 for the four levels; the rest of the table as loaded.
    const uint8_t grays[] = {0, 85, 170, 255};
    for (int level = 0; level < 4; ++level) {
        const uint8_t g = grays[level];
        EXPECT_EQ(TableEntry(result, level), (std::vector<uint8_t>{g, g, g, 0}));
        EXPECT_EQ(EntryFields(result.PaletteEntries[level]), (std::vector<int>{g, g, g, 0}));
    }
    EXPECT_EQ(Slice(result.PackedImage, 56, 1008), Slice(image.DibMemory, 56, 1008));
}

struct ScaleCase {
    int32_t NewScale;
    std::vector<std::pair<int, int>> Grays;  // level, expected gray
};

void PrintTo(const ScaleCase& c, std::ostream* out) { *out << "NewScale " << c.NewScale; }

class EqualizeScale : public testing::TestWithParam<ScaleCase> {};

TEST_P(EqualizeScale, EvenlySpacedGraysThenBlackPaletteAndTheLoadedTable) {
    const int32_t newScale = GetParam().NewScale;
    const LoadedImage image = GrayImage(1, 1, {7, 0, 0, 0}, MarkedTable());
    const ResultImage result = Equalize(image, newScale);

    ASSERT_EQ(result.PaletteEntries.size(), 256u);
    for (const auto& [level, gray] : GetParam().Grays) {
        const uint8_t g = uint8_t(gray);
        EXPECT_EQ(EntryFields(result.PaletteEntries[level]), (std::vector<int>{g, g, g, 0})) << level;
        EXPECT_EQ(TableEntry(result, level), (std::vector<uint8_t>{g, g, g, 0})) << level;
    }
    // Grays never fall as the level rises (no wrap anywhere in between).
    for (int level = 1; level < newScale; ++level)
        EXPECT_LE(result.PaletteEntries[level - 1].peRed, result.PaletteEntries[level].peRed);
    for (int level = newScale; level < 256; ++level) {
        EXPECT_EQ(EntryFields(result.PaletteEntries[level]), (std::vector<int>{0, 0, 0, 0})) << level;
        EXPECT_EQ(TableEntry(result, level), Slice(image.DibMemory, 40 + 4 * size_t(level), 4)) << level;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Scales, EqualizeScale,
    testing::Values(
        // The dialog's default: 255 x L / 127 truncated.
        ScaleCase{128, {{0, 0}, {1, 2}, {2, 4}, {3, 6}, {63, 126}, {64, 128}, {126, 252}, {127, 255}}},
        // The largest accepted: 255 x L / 254 truncated.
        ScaleCase{255, {{0, 0}, {1, 1}, {127, 127}, {128, 128}, {253, 253}, {254, 255}}},
        ScaleCase{2, {{0, 0}, {1, 255}}}, ScaleCase{3, {{0, 0}, {1, 127}, {2, 255}}}),
    [](const testing::TestParamInfo<ScaleCase>& testCase) {
        return "NewScale" + std::to_string(testCase.param.NewScale);
    });

TEST(Equalize, SingleGrayImageTurnsWhite) {
    for (const int32_t newScale : {2, 128, 255}) {
        const ResultImage result = Equalize(GrayImage(2, 2, {90, 90, 0, 0, 90, 90, 0, 0}), newScale);
        const uint8_t top = uint8_t(newScale - 1);
        EXPECT_EQ(PixelRows(result), (std::vector<uint8_t>{top, top, 0, 0, top, top, 0, 0})) << newScale;
        EXPECT_EQ(result.PaletteEntries[top].peRed, 255) << newScale;
    }
}

TEST(Equalize, TwoLevelsGiveWhiteOnlyWhereTheCumulativeShareReachesOne) {
    // Three pixels at 10 (cumulative 0.75) and one at 200 (cumulative 1).
    const ResultImage result = Equalize(GrayImage(2, 2, {10, 200, 0, 0, 10, 10, 0, 0}), 2);
    EXPECT_EQ(PixelRows(result), (std::vector<uint8_t>{0, 1, 0, 0, 0, 0, 0, 0}));
}

TEST(Equalize, LevelWithoutPixelsTakesTheShareAndLevelOfTheOneBelow) {
    // Levels 5 and 9 hold two pixels each; 0-4 and 6-8 none.
    const LoadedImage image = GrayImage(2, 2, {5, 9, 0, 0, 9, 5, 0, 0});
    const ShareTable shares = CumulativeShares(CountLevels(image), image.Width, image.Height);
    const LevelMapTable levelMap = BuildLevelMap(shares, 128);
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(shares[k], 0.0f) << k;
        EXPECT_EQ(levelMap[k], 0) << k;
    }
    for (int k = 6; k < 9; ++k) {
        EXPECT_EQ(shares[k], shares[5]) << k;
        EXPECT_EQ(levelMap[k], levelMap[5]) << k;
    }
    EXPECT_EQ(levelMap[5], 63);  // 0.5 x 127
    EXPECT_EQ(levelMap[9], 127);
    for (int k = 10; k < 256; ++k) EXPECT_EQ(levelMap[k], 127) << k;
}

TEST(Equalize, SinglePrecisionSumCanEndBelowOneAndMissTheTopLevel) {
    // 12 pixels on 12 levels: summed in single precision, twelve shares of
    // float(1/12) end at 0.99999988 (a double-precision sum gives exactly 1).
    std::vector<uint8_t> rows;
    for (int i = 0; i < 12; ++i) rows.push_back(uint8_t(20 * i));  // 4 x 3, no fill bytes
    const LoadedImage image = GrayImage(4, 3, rows);

    const ShareTable shares = CumulativeShares(CountLevels(image), image.Width, image.Height);
    EXPECT_EQ(shares[220], 0.99999988079071044921875f);
    EXPECT_EQ(shares[255], shares[220]);

    const ResultImage result = Equalize(image, 128);
    // 0.99999988 x 127 = 126.99998: the last level's pixels map to 126, not 127.
    EXPECT_EQ(result.PackedImage.back(), 126);
    EXPECT_EQ(result.PackedImage[1064], 10);  // level 0: 1/12 x 127 = 10.58
}

TEST(Equalize, ScaleOfOneOrLessMapsEverythingToBlackLevelZero) {
    // With 1 the gray of the one level would be 0 / 0, with 0 or less the
    // levels would be negative: all of them give level 0, shown black.
    const LoadedImage image = GrayImage(3, 1, {0, 128, 255, 0xEE}, MarkedTable());
    for (const int32_t newScale : {1, 0, -1, -300, INT_MIN}) {
        const EqualizePlan plan = PlanEqualization(image, newScale);
        for (int k = 0; k < 256; ++k) ASSERT_EQ(plan.LevelMap[k], 0) << newScale << " " << k;

        const ResultImage result = Equalize(image, newScale);
        EXPECT_EQ(PixelRows(result), (std::vector<uint8_t>{0, 0, 0, 0})) << newScale;
        EXPECT_EQ(TableEntry(result, 0), (std::vector<uint8_t>{0, 0, 0, 0})) << newScale;
        EXPECT_EQ(Slice(result.PackedImage, 44, 1020), Slice(image.DibMemory, 44, 1020)) << newScale;
        for (int level = 0; level < 256; ++level)
            EXPECT_EQ(EntryFields(result.PaletteEntries[level]), (std::vector<int>{0, 0, 0, 0})) << newScale;
    }
}

TEST(Equalize, ImageWithoutPixelsHasZeroSharesAndOnlyItsTable) {
    for (const auto& [width, height] : {std::pair{0, 0}, std::pair{0, 5}, std::pair{5, 0}}) {
        const LoadedImage image = GrayImage(width, height, {});
        const ShareTable shares = CumulativeShares(CountLevels(image), image.Width, image.Height);
        for (int k = 0; k < 256; ++k) ASSERT_EQ(shares[k], 0.0f) << width << "x" << height;

        const EqualizePlan plan = PlanEqualization(image, 128);
        for (int k = 0; k < 256; ++k) ASSERT_EQ(plan.LevelMap[k], 0);
        const ResultImage result = Equalize(image, 128);
        EXPECT_EQ(result.PackedLength(), image.PackedLength());
        EXPECT_EQ(TableEntry(result, 127), (std::vector<uint8_t>{255, 255, 255, 0}));
        for (uint8_t b : PixelRows(result)) EXPECT_EQ(b, 0);
    }
}

// A 256-entry table on another bit count: each row is read and written only
// within its RowBytes, even where Width is larger; shares still divide by
// Width x Height.
TEST(Equalize, OneBitImageWithFullTableStaysWithinItsRows) {
    // Width 40 at 1 bit: 8 bytes a row. Stored bottom row first.
    std::vector<uint8_t> rows = {3, 3, 3, 3, 3, 3, 3, 3,   // row 1 (bottom)
                                 1, 1, 1, 1, 2, 2, 2, 2};  // row 0 (top)
    const LoadedImage image = LoadFixture(
        {.Width = 40, .Height = 2, .BitCount = 1, .ClrUsed = 256, .Table = GrayRamp(), .Rows = rows});
    ASSERT_EQ(image.RowBytes, 8);

    const LevelCounts counts = CountLevels(image);
    EXPECT_EQ(counts[1], 4u);
    EXPECT_EQ(counts[2], 4u);
    EXPECT_EQ(counts[3], 8u);
    EXPECT_EQ(counts[0], 0u);

    // Cumulative 4/80, 8/80, 16/80 of 127: 6.35, 12.7, 25.4.
    const ResultImage result = Equalize(image, 128);
    ASSERT_EQ(result.PackedLength(), 1064u + 16u);
    EXPECT_EQ(PixelRows(result),
              (std::vector<uint8_t>{25, 25, 25, 25, 25, 25, 25, 25, 6, 6, 6, 6, 12, 12, 12, 12}));
}

TEST(Equalize, TrueColorImageWithFullTableReadsWidthBytesARow) {
    // Width 2 at 24 bits: 8 bytes a row, of which the first 2 are taken as pixels.
    std::vector<uint8_t> rows = {50, 60, 1, 2, 3, 4, 5, 6, 50, 50, 7, 8, 9, 10, 11, 12};
    const LoadedImage image = LoadFixture(
        {.Width = 2, .Height = 2, .BitCount = 24, .ClrUsed = 256, .Table = GrayRamp(), .Rows = rows});
    const LevelCounts counts = CountLevels(image);
    EXPECT_EQ(counts[50], 3u);
    EXPECT_EQ(counts[60], 1u);
    EXPECT_EQ(counts[1] + counts[7] + counts[12], 0u);

    // 50: 0.75 x 2 -> 1; 60: 1.0 x 2 -> 2.
    EXPECT_EQ(PixelRows(Equalize(image, 3)),
              (std::vector<uint8_t>{1, 2, 0, 0, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0}));
}

TEST(Equalize, RemappingWritesTheLowByteOfEachLevel) {
    const LoadedImage image = GrayImage(3, 1, {0, 1, 2, 0});
    ResultImage result = PlanEqualization(image, 128).Result;
    LevelMapTable levelMap{};
    levelMap[0] = 300;  // 0x12C
    levelMap[1] = -1;
    levelMap[2] = 254;
    RemapPixels(image, levelMap, result);
    EXPECT_EQ(PixelRows(result), (std::vector<uint8_t>{0x2C, 0xFF, 254, 0}));
}

// An image large enough to be counted and remapped in bands of rows on
// several threads: the counts and every written byte as one pass over the
// rows gives them; the fill bytes after each row stay zero.
TEST(Equalize, ImageInBandsCountsAndRemapsAsOnePass) {
    const int32_t width = 2001, height = 2500;  // rows of 2001 + 3 fill bytes, 5 MB
    const size_t rowBytes = 2004;
    std::mt19937 random(11);
    std::vector<uint8_t> rows(rowBytes * size_t(height), 0xEE);
    LevelCounts expected{};
    for (size_t row = 0; row < size_t(height); ++row)
        for (size_t x = 0; x < size_t(width); ++x) {
            // Long runs of one level as well as scattered ones.
            const uint8_t level = x % 64 < 32 ? uint8_t(row) : uint8_t(random());
            rows[row * rowBytes + x] = level;
            ++expected[level];
        }
    const LoadedImage image = GrayImage(width, height, rows);
    if (RowBandCount(image.PixelRows(), size_t(image.RowBytes)) < 2) GTEST_SKIP() << "one hardware thread";
    EXPECT_EQ(CountLevels(image), expected);

    LevelMapTable levelMap;
    for (int32_t& level : levelMap) level = int32_t(random() % 256);
    ResultImage result = PlanEqualization(image, 256).Result;
    RemapPixels(image, levelMap, result);
    const std::vector<uint8_t> written = PixelRows(result);
    for (size_t row = 0; row < size_t(height); ++row) {
        for (size_t x = 0; x < size_t(width); ++x)
            ASSERT_EQ(written[row * rowBytes + x], levelMap[rows[row * rowBytes + x]]) << x << ", " << row;
        for (size_t x = size_t(width); x < rowBytes; ++x) ASSERT_EQ(written[row * rowBytes + x], 0) << row;
    }
}

// Every way of the remap's lookup this processor runs gives the plain
// loop's bytes: lengths around each vector step, starts off any alignment,
// every table entry used, and no byte written past count.
TEST(ByteLookup, EveryWayGivesThePlainBytes) {
    std::mt19937 random(5);
    uint8_t table[256];
    for (uint8_t& entry : table) entry = uint8_t(random());
    std::vector<uint8_t> source(4096 + 3);
    for (size_t i = 0; i < source.size(); ++i) source[i] = i < 256 ? uint8_t(i) : uint8_t(random());
    std::vector<ByteLookupVectors> ways = {ByteLookupVectors::None};
    if (WidestByteLookup() != ByteLookupVectors::None) ways.push_back(ByteLookupVectors::Avx2);
    if (WidestByteLookup() == ByteLookupVectors::Avx512) ways.push_back(ByteLookupVectors::Avx512);
    for (const ByteLookupVectors way : ways)
        for (const size_t start : {0, 1, 3})
            for (const size_t count : {0, 1, 31, 32, 33, 63, 64, 65, 95, 96, 127, 255, 256, 4096}) {
                std::vector<uint8_t> target(count + 1, 0xA5);
                LookUpBytes(table, source.data() + start, target.data(), count, way);
                for (size_t i = 0; i < count; ++i)
                    ASSERT_EQ(target[i], table[source[start + i]])
                        << int(way) << " " << start << " " << count << " " << i;
                EXPECT_EQ(target[count], 0xA5) << int(way) << " " << count;
            }
}

}  // namespace
