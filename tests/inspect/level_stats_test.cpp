// The histograms and their statistics, against a hand computation and against
// a plain count of the written file's pixels.
#include "inspect/level_stats.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>

#include "ops/color/gray_level.h"
#include "tests/inspect/inspect_fixtures.h"

namespace {

// The counts of a true-color picture and of its results taken pixel by
// pixel, straight from ColorLevel and GrayLevel.
ValuesWithResults PlainCounts(const std::vector<Color>& colors) {
    ValuesWithResults plain;
    for (const Color& c : colors) {
        ++plain.Values[ColorLevel(c.Red, c.Green, c.Blue)];
        ++plain.Negatives[ColorLevel(uint8_t(~c.Red), uint8_t(~c.Green), uint8_t(~c.Blue))];
        ++plain.GrayLevels[GrayLevel(c.Red, c.Green, c.Blue)];
    }
    return plain;
}

void ExpectCountsEqual(const LoadedImage& image, const ValuesWithResults& plain) {
    const ValuesWithResults counts = CountPixelValuesWithResults(ViewOf(image));
    EXPECT_EQ(counts.Values, plain.Values);
    EXPECT_EQ(counts.Negatives, plain.Negatives);
    EXPECT_EQ(counts.GrayLevels, plain.GrayLevels);
    EXPECT_EQ(CountPixelValues(ViewOf(image)), plain.Values);
}

TEST(LevelStats, HandComputedStatistics) {
    // Sorted: 0 0 10 20 20 20 100 255; the sum is 425.
    const LoadedImage image = GrayPicture(4, 2, {20, 0, 255, 10, 20, 100, 0, 20});
    const LevelStats stats = StatsOf(CountPictureLevels(ViewOf(image)));
    EXPECT_EQ(stats.Pixels, 8u);
    EXPECT_DOUBLE_EQ(stats.Mean, 53.125);
    // Squared deviations from 53.125: 2 * 2822.265625 + 1859.765625 +
    // 3 * 1097.265625 + 2197.265625 + 40753.515625 = 53746.875.
    EXPECT_DOUBLE_EQ(stats.StdDev, std::sqrt(53746.875 / 8));
    EXPECT_EQ(stats.Median, 20);  // the fourth pixel of eight
    EXPECT_EQ(stats.Mode, 20);
    EXPECT_EQ(stats.MinLevel, 0);
    EXPECT_EQ(stats.MaxLevel, 255);
    EXPECT_DOUBLE_EQ(stats.ShareAt0, 0.25);
    EXPECT_DOUBLE_EQ(stats.ShareAt255, 0.125);
}

TEST(LevelStats, TiesAndEmptyPictures) {
    const LevelStats tie = StatsOf(CountPictureLevels(ViewOf(GrayPicture(4, 1, {9, 3, 9, 3}))));
    EXPECT_EQ(tie.Mode, 3);    // the lower of equally frequent levels
    EXPECT_EQ(tie.Median, 3);  // half the pixels at or below 3
    EXPECT_EQ(tie.MinLevel, 3);
    EXPECT_EQ(tie.MaxLevel, 9);
    const LevelStats empty = StatsOf(CountPictureLevels(ViewOf(GrayPicture(0, 3, {}))));
    EXPECT_EQ(empty.Pixels, 0u);
    EXPECT_EQ(empty.Mean, 0);
}

// A pixel's level read straight from the file's bytes: of its color at 24
// bits, of its table entry's at 8; the value of a gray, GrayLevel of a color.
std::vector<int> FileLevels(const std::vector<uint8_t>& file) {
    const BitmapInfoHeader info = ParseInfoHeader(&file[kFileHeaderSize]);
    const uint32_t pixels = ReadU32(&file[10]);
    const int32_t rowBytes = RowBytesFor(info.biWidth, info.biBitCount);
    std::vector<int> levels;
    for (int32_t row = 0; row < info.biHeight; ++row)
        for (int32_t x = 0; x < info.biWidth; ++x) {
            const uint8_t* at = &file[pixels + size_t(row) * size_t(rowBytes)];
            const uint8_t* p = info.biBitCount == 8 ? &file[kHeadersSize + 4 * size_t(at[x])] : at + 3 * x;
            levels.push_back(p[0] == p[1] && p[1] == p[2] ? p[0] : GrayLevel(p[2], p[1], p[0]));
        }
    return levels;
}

// Pixels of many levels, unevenly: a ramp, a band of black, a few whites.
LoadedImage MixedGray() {
    std::vector<uint8_t> levels;
    for (int i = 0; i < 37 * 23; ++i)
        levels.push_back(uint8_t(i % 11 == 0 ? 255 : i % 5 == 0 ? 0 : (i * 7) % 256));
    return GrayPicture(37, 23, levels);
}

LoadedImage MixedColor() {
    std::vector<Color> colors;
    for (int i = 0; i < 29 * 13; ++i)
        colors.push_back(i % 7 == 0 ? Color{uint8_t(i), uint8_t(i), uint8_t(i)}
                                    : Color{uint8_t(i * 3), uint8_t(i * 5), uint8_t(i * 11)});
    return TrueColorPicture(29, 13, colors);
}

// Far more color keys than True to 256 has entries, unevenly counted (the
// squares modulo 4096), the low bits of each component varied: most keys get
// a nearest entry, many the same one.
LoadedImage ManyKeys() {
    std::vector<Color> colors;
    for (int i = 0; i < 61 * 83; ++i) {
        const int key = i * i % 4096;
        colors.push_back({uint8_t((key & 0xF) << 4 | i % 16), uint8_t((key >> 4 & 0xF) << 4 | i % 7),
                          uint8_t((key >> 8) << 4 | i % 3)});
    }
    return TrueColorPicture(61, 83, colors);
}

TEST(LevelStats, ResultCountsAndStatisticsEqualAPlainCountOfTheWrittenFile) {
    const LoadedImage gray = MixedGray();
    const LoadedImage color = MixedColor();
    const LoadedImage manyKeys = ManyKeys();
    const struct {
        int CommandId;
        const LoadedImage* Image;
        OperationParamsRecord Params;
    } cases[] = {
        {IDM_STRETCH, &gray, Params(50, 200, 1.5f)},
        {IDM_CLIP, &gray, Params(30, 220)},
        {IDM_EQUALIZE, &gray, Params(0, 0, 2.0f, 64)},
        {IDM_INVERT, &gray, {}},
        {IDM_INVERT, &color, {}},
        {IDM_TRUE_TO_256, &color, {}},
        {IDM_TRUE_TO_256, &manyKeys, {}},
        {IDM_THRESHOLD, &gray, Params(100, 0)},
        {IDM_GRAYSCALE, &color, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.CommandId);
        const Inspection inspection = RunAndInspect(c.CommandId, *c.Image, c.Params);
        const std::vector<int> levels = FileLevels(ResultFileBytes(inspection.Result));
        const LevelStats& stats = inspection.Output;

        LevelHistogram counts{};
        double sum = 0;
        for (int v : levels) {
            ++counts[size_t(v)];
            sum += v;
        }
        EXPECT_EQ(stats.Counts, counts);
        EXPECT_EQ(stats.Pixels, levels.size());
        const double mean = sum / double(levels.size());
        double squares = 0;
        for (int v : levels) squares += (v - mean) * (v - mean);
        EXPECT_NEAR(stats.Mean, mean, 1e-9);
        EXPECT_NEAR(stats.StdDev, std::sqrt(squares / double(levels.size())), 1e-9);
        std::vector<int> sorted = levels;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(stats.Median, sorted[(sorted.size() - 1) / 2]);
        EXPECT_EQ(stats.MinLevel, sorted.front());
        EXPECT_EQ(stats.MaxLevel, sorted.back());
        const auto mode = std::max_element(counts.begin(), counts.end());
        EXPECT_EQ(stats.Mode, mode - counts.begin());
        EXPECT_DOUBLE_EQ(stats.ShareAt0, double(counts[0]) / double(levels.size()));
        EXPECT_DOUBLE_EQ(stats.ShareAt255, double(counts[255]) / double(levels.size()));
    }
}

// Every color once, in rows of 4096 (whole chunks): the levels and the
// results' counts, which follow from 299 R + 114 B + 587 G but where that is
// a multiple of 1000, equal a plain count.
TEST(LevelStats, EveryColorCountedAsByColorLevelAndGrayLevel) {
    std::vector<Color> colors(size_t(1) << 24);
    for (uint32_t i = 0; i < colors.size(); ++i) colors[i] = {uint8_t(i >> 16), uint8_t(i >> 8), uint8_t(i)};
    ExpectCountsEqual(TrueColorPicture(4096, 4096, colors), PlainCounts(colors));
}

// Every gray, every color whose weighted sum is a whole level (where the
// double sum may fall short of it) and some others, in rows wide enough for
// whole chunks and a rest; counted straight from ColorLevel and GrayLevel.
TEST(LevelStats, TrueColorCountsAndTheirResultsEqualAPlainCount) {
    std::vector<Color> colors;
    for (int v = 0; v < 256; ++v) colors.push_back({uint8_t(v), uint8_t(v), uint8_t(v)});
    for (int r = 0; r < 256; ++r)
        for (int g = 0; g < 256; ++g)
            for (int b = 0; b < 256; ++b)
                if (const int q = 299 * r + 587 * g + 114 * b; q % 1000 == 0) {
                    const bool shortOfIt = GrayLevel(uint8_t(r), uint8_t(g), uint8_t(b)) != q / 1000;
                    if (shortOfIt || (r + g) % 3 == 0) colors.push_back({uint8_t(r), uint8_t(g), uint8_t(b)});
                }
    for (uint32_t i = 0; colors.size() % 101 != 0 || i < 500; ++i)
        colors.push_back({uint8_t(i * 37), uint8_t(i * 91 + 5), uint8_t(i * 13 + 200)});
    const int32_t width = 101, height = int32_t(colors.size() / 101);
    const LoadedImage image = TrueColorPicture(width, height, colors);
    const ValuesWithResults plain = PlainCounts(colors);
    ExpectCountsEqual(image, plain);
    // ColorLevel itself: a gray's own value, where GrayLevel falls short.
    EXPECT_EQ(GrayLevel(59, 59, 59), 58);
    EXPECT_EQ(ColorLevel(59, 59, 59), 59);

    // The results' counts taken from the loaded picture's equal a count of
    // the results themselves.
    for (const int id : {IDM_INVERT, IDM_GRAYSCALE, IDM_TRUE_TO_256}) {
        SCOPED_TRACE(id);
        const Inspection inspection = RunAndInspect(id, image);
        const PictureView result = ViewOf(inspection.Result);
        EXPECT_EQ(inspection.Output.Counts, LevelsOfValues(result, CountPixelValues(result)));
    }
    EXPECT_EQ(RunAndInspect(IDM_INVERT, image).Output.Counts, plain.Negatives);
}

// Rows of widths around the vector chunk's (32 pixels), with black, grays
// and colors of a whole weighted sum at the first and last pixel of each
// chunk and of the row and at an eighth of the others: the chunks and the
// pixels past them count as the pixels one by one, the levels and the
// results.
TEST(LevelStats, RowsOfAnyWidthCountAsPixelByPixel) {
    Color shortOfIt{}, whole{};  // of a whole sum, GrayLevel one below it and equal to it
    for (int r = 0; r < 256; ++r)
        for (int g = 0; g < 256; ++g)
            for (int b = 0; b < 256; ++b)
                if (const int q = 299 * r + 587 * g + 114 * b; q % 1000 == 0 && q > 0 && r != g)
                    (GrayLevel(uint8_t(r), uint8_t(g), uint8_t(b)) != q / 1000 ? shortOfIt : whole) = {
                        uint8_t(r), uint8_t(g), uint8_t(b)};
    ASSERT_NE(GrayLevel(shortOfIt.Red, shortOfIt.Green, shortOfIt.Blue),
              (299 * shortOfIt.Red + 587 * shortOfIt.Green + 114 * shortOfIt.Blue) / 1000);
    const Color special[] = {{0, 0, 0}, {59, 59, 59}, shortOfIt, {255, 255, 255}, whole, {128, 128, 128}};
    for (const int32_t width : {1, 2, 31, 32, 33, 63, 64, 65, 95, 97}) {
        SCOPED_TRACE(width);
        constexpr int32_t kHeight = 3;
        std::vector<Color> colors;
        uint32_t state = 12345;
        for (int32_t i = 0; i < width * kHeight; ++i) {
            const int32_t x = i % width;
            state = state * 1664525 + 1013904223;
            if (x % 32 == 0 || x % 32 == 31 || x == width - 1 || (state >> 8) % 8 == 0)
                colors.push_back(special[(state >> 24) % std::size(special)]);
            else
                colors.push_back({uint8_t(state >> 24), uint8_t(state >> 16), uint8_t(state >> 8)});
        }
        ExpectCountsEqual(TrueColorPicture(width, kHeight, colors), PlainCounts(colors));
    }
}

TEST(LevelStats, LoadedPictureOfOneAndFourBits) {
    BmpFixture f;
    f.Width = 10;
    f.Height = 1;
    f.BitCount = 4;
    f.ClrUsed = 3;  // index 3 has no entry: shown black
    f.Table = {{0, 0, 0, 0}, {40, 40, 40, 0}, {10, 20, 200, 0}};
    f.Rows = {0x01, 0x12, 0x23, 0x31, 0x10, 0, 0, 0};
    LoadedImage image;
    ASSERT_EQ(LoadBitmapBytes(BuildBmp(f), image), LoadStatus::Loaded);
    const LevelHistogram counts = CountPictureLevels(ViewOf(image));
    // Indices 0 1 1 2 2 3 3 1 1 0: levels 0 (x 4: two 0s, two past the table),
    // 40 (x 4) and GrayLevel(200, 20, 10) = 72 (x 2).
    EXPECT_EQ(counts[0], 4u);
    EXPECT_EQ(counts[40], 4u);
    EXPECT_EQ(counts[GrayLevel(200, 20, 10)], 2u);
    EXPECT_EQ(GrayLevel(200, 20, 10), 72);

    f.BitCount = 1;
    f.ClrUsed = 2;
    f.Table = {{0, 0, 0, 0}, {255, 255, 255, 0}};
    f.Rows = {0xA5, 0xC0, 0, 0};  // 1010 0101 11
    ASSERT_EQ(LoadBitmapBytes(BuildBmp(f), image), LoadStatus::Loaded);
    const LevelHistogram bits = CountPictureLevels(ViewOf(image));
    EXPECT_EQ(bits[255], 6u);
    EXPECT_EQ(bits[0], 4u);
}

}  // namespace
