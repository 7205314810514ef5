/*
 * Checks the gray-level arithmetic directly, without a dialog or a command. The tests go from the
 * parts to the whole: converting a float level to a byte, taking the span between two points,
 * refusing parameters, mapping single levels, and last building a result image from a loaded one.
 * The builder receives its map as a callable, so a test can hand it a real map or a simple lambda.
 * The worked level tables are shared with the command tests, which look for the same numbers in
 * the written files.
 */
#include "ops/gray/point_maps.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "image/bmp_loader.h"
#include "tests/fixtures/bmp_builder.h"
#include "tests/fixtures/fixture_bytes.h"
#include "tests/ops/gray/worked_levels.h"

namespace {

OperationParamsRecord Params(int32_t first, int32_t second, float ratio = 2.0f) {
    return {.FirstPoint = first, .SecondPoint = second, .StretchRatio = ratio};
}

// The fraction is dropped first and the low byte taken afterwards: -300.7 becomes -300, and adding
// 512 gives 212. NaN, the infinities and values outside the signed 64-bit range give 0. In the
// last case 2^24 is a multiple of 256, so only the added 154 is left.
TEST(LevelByte, TruncatesTowardZeroAndKeepsTheLowByte) {
    const float inf = std::numeric_limits<float>::infinity();
    const struct {
        float V;
        int Expected;
    } cases[] = {
        {0.0f, 0},
        {254.99998f, 254},
        {255.0f, 255},
        {-0.9f, 0},
        {-1.0f, 255},
        {-100.0f, 156},
        {256.0f, 0},
        {300.7f, 44},
        {-300.7f, 212},
        {std::nanf(""), 0},
        {inf, 0},
        {-inf, 0},
        {0x1p63f, 0},
        {-0x1p63f, 0},
        {0x1.fffffep62f, 0},  // just below 2^63: converts, and its low byte is 0
        {0x1p24f + 2.0f * 77, 154},
    };
    for (const auto& c : cases) EXPECT_EQ(LevelByte(c.V), c.Expected) << c.V;
}

// The span is SecondPoint minus FirstPoint. From INT_MIN to 0 it would be 2^31, which wraps to
// INT_MIN. Signed overflow is undefined in C++, so a plain int32_t subtraction cannot be relied on
// for this.
TEST(PointSpan, WrapsModulo2To32) {
    EXPECT_EQ(PointSpan(Params(50, 150)), 100);
    EXPECT_EQ(PointSpan(Params(200, 100)), -100);
    EXPECT_EQ(PointSpan(Params(std::numeric_limits<int32_t>::min(), 0)), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(PointSpan(Params(1, std::numeric_limits<int32_t>::min())), std::numeric_limits<int32_t>::max());
}

TEST(ParamsRefusals, BoundariesAndWrappedSpans) {
    const std::string tooLarge = "StretchRatio*(SecondPoint-FirstPoint)  can not be larger than 255!";
    const std::string wholeScale = "The area you selected can not be the whole scale!";
    const std::string area = "The area you selected must be within [0-255]!";
    const std::string point = "The point you selected must be within [0-255]";
    const float inf = std::numeric_limits<float>::infinity();
    const int32_t min = std::numeric_limits<int32_t>::min();
    const int32_t max = std::numeric_limits<int32_t>::max();
    // The limits differ between the checks. A stretch is refused when the product exceeds 255 (171
    // x 1.5 = 256.5) or the span reaches 255, while the area check still accepts a span of 255 and
    // refuses 256. The point check looks at FirstPoint and refuses 256.
    const struct {
        // A plain function pointer lets the three checks share one table.
        std::optional<Refusal> (*Check)(const OperationParamsRecord&);
        OperationParamsRecord Params;
        std::string Expected;  // empty: accepted
    } cases[] = {
        {StretchParamsRefusal, Params(0, 170, 1.5f), ""},  // P = 255: the test is strict
        {StretchParamsRefusal, Params(0, 171, 1.5f), tooLarge},
        {StretchParamsRefusal, Params(0, 0, inf), ""},  // 0 * inf is NaN, which passes
        {StretchParamsRefusal, Params(0, 1, inf), tooLarge},
        {StretchParamsRefusal, Params(0, 254, 1.0f), ""},
        {StretchParamsRefusal, Params(0, 255, 1.0f), wholeScale},
        {StretchParamsRefusal, Params(0, 255, -1.0f), wholeScale},
        {StretchParamsRefusal, Params(min, 0, 2.0f), ""},  // D wraps to INT_MIN
        {AreaParamsRefusal, Params(0, 255), ""},
        {AreaParamsRefusal, Params(0, 256), area},
        {AreaParamsRefusal, Params(200, 100), ""},
        {AreaParamsRefusal, Params(min, max), ""},  // D wraps to -1
        {AreaParamsRefusal, Params(max, min), ""},  // D wraps to 1
        {PointParamsRefusal, Params(255, 0), ""},
        {PointParamsRefusal, Params(256, 0), point},
        {PointParamsRefusal, Params(min, 0), ""},
    };
    for (const auto& c : cases) {
        const std::optional<Refusal> refusal = c.Check(c.Params);
        // An accepted record becomes an empty string and a refusal its caption and text, so one
        // comparison covers the decision and the wording.
        EXPECT_EQ(refusal ? refusal->Caption + ": " + refusal->Text : std::string(),
                  c.Expected.empty() ? c.Expected : "Error Message: " + c.Expected)
            << c.Params.FirstPoint << " " << c.Params.SecondPoint << " " << c.Params.StretchRatio;
    }
}

// Output levels of chosen source levels.
struct MapCase {
    std::string Name;
    // The lambda binds the parameters and the slice flag, so maps with different signatures fit
    // the same field.
    std::function<uint8_t(uint8_t)> Map;
    WorkedLevels Levels;
};

// Clipping 100 200 spreads the levels between the points over the full scale: 150 gives 255 x 50 /
// 100 = 127.5, cut to 127, and 199 gives 252.45, cut to 252.
TEST(GrayLevelMaps, WorkedExamples) {
    // For 50 150 2.0 the middle part takes 100 x 2 = 200 output levels, leaving 55 for the 155
    // source levels outside it, a slope of about 0.355. Level 50 thus gives 17.74, level 51 gives
    // 19.74 and level 200 gives 217.74 + 17.74 = 235.48, each then truncated.
    const std::vector<MapCase> cases = {
        {"stretch 50 150 2.0", [](uint8_t b) { return StretchLevel(b, Params(50, 150, 2.0f)); },
         kStretch50To150By2},
        {"stretch 0 45 0.5", [](uint8_t b) { return StretchLevel(b, Params(0, 45, 0.5f)); },
         kStretch0To45ByHalf},
        {"stretch 0 100 -1.0 wraps below 0", [](uint8_t b) { return StretchLevel(b, Params(0, 100, -1.0f)); },
         kStretch0To100ByMinus1},
        {"clip 100 200", [](uint8_t b) { return ClipLevel(b, Params(100, 200)); }, kClip100To200},
        {"threshold 128",
         [](uint8_t b) { return ThresholdLevel(b, Params(128, 0)); },
         {{0, 0}, {127, 0}, {128, 255}, {255, 255}}},
        {"threshold 255",
         [](uint8_t b) { return ThresholdLevel(b, Params(255, 0)); },
         {{0, 0}, {254, 0}, {255, 255}}},
        {"threshold -5", [](uint8_t b) { return ThresholdLevel(b, Params(-5, 0)); }, {{0, 255}, {255, 255}}},
        {"slice 100 150",
         [](uint8_t b) { return SliceLevel(b, Params(100, 150), 0); },
         {{0, 0}, {99, 0}, {100, 255}, {149, 255}, {150, 0}, {255, 0}}},
        {"slice with background 100 150",
         [](uint8_t b) { return SliceLevel(b, Params(100, 150), 1); },
         {{0, 0}, {99, 99}, {100, 255}, {149, 255}, {150, 255}, {151, 151}, {255, 255}}},
        {"slice with background, any non-zero flag",
         [](uint8_t b) { return SliceLevel(b, Params(100, 150), -7); },
         {{99, 99}, {150, 255}}},
        {"slice 200 100",
         [](uint8_t b) { return SliceLevel(b, Params(200, 100), 0); },
         {{0, 0}, {100, 0}, {150, 0}, {200, 0}, {255, 0}}},
    };
    for (const MapCase& c : cases)
        for (const auto& [b, g] : c.Levels) EXPECT_EQ(c.Map(uint8_t(b)), g) << c.Name << ", b = " << b;
}

// Maps that must give every level back, or one value for all.
TEST(GrayLevelMaps, WholeRampProperties) {
    // With both points at 0 the span is 0, so the outer slope is 255 / 255 = 1 and the stretch
    // changes nothing.
    const OperationParamsRecord defaults = Params(0, 0, 2.0f);  // the dialog's default texts
    for (int i = 0; i < 256; ++i) {
        const uint8_t b = uint8_t(i);
        EXPECT_EQ(StretchLevel(b, defaults), b) << i;
        // The middle part has slope 1 and the one remaining level gets 1 / 1, so this is the
        // identity too.
        EXPECT_EQ(StretchLevel(b, Params(0, 254, 1.0f)), b) << i;
        EXPECT_EQ(ClipLevel(b, defaults), 255) << i;
        EXPECT_EQ(ClipLevel(b, Params(0, 255)), b) << i;
        EXPECT_EQ(ThresholdLevel(b, defaults), 255) << i;
        EXPECT_EQ(SliceLevel(b, defaults, 0), 0) << i;
        EXPECT_EQ(SliceLevel(b, defaults, 1), i == 0 ? 255 : b) << i;
        // With the points reversed no level is inside the range, so the whole background is kept.
        EXPECT_EQ(SliceLevel(b, Params(200, 100), 1), b) << i;
    }
}

TEST(BuildPointTransformResult, RewritesOnlyTheTableFromBlueLevels) {
    // A 1-bit image with 256 table entries: pixel bytes are whatever they are.
    BmpFixture f{.Width = 9, .Height = 2, .BitCount = 1, .ClrUsed = 256};
    f.Table = GrayRamp();
    f.Table[7] = {10, 200, 30, 0x5A};  // blue 10 decides; reserved is written 0
    f.Table[200] = {200, 0, 0, 0xFF};
    f.Rows = {0xA5, 0x80, 0x11, 0x22, 0xFF, 0x00, 0x33, 0x44};
    // The loaded image is kept for comparison: the header, info header and pixel rows of the
    // result are checked against it or against the fixture.
    const LoadedImage image = LoadFixture(f);

    const ResultImage result =
        BuildPointTransformResult(image, [](uint8_t b) { return ThresholdLevel(b, Params(128, 0)); });

    // bfSize counts the 14-byte file header, which the packed image does not contain.
    EXPECT_EQ(result.PackedLength(), image.FileHeader.bfSize - 14);
    EXPECT_EQ(result.TableCount, 256u);
    uint8_t header[14], expectedHeader[14];
    // Both headers are stored as bytes before comparing, so the check covers the 14 bytes a file
    // would hold and no struct padding.
    StoreFileHeader(result.OutputHeader, header);
    StoreFileHeader(image.FileHeader, expectedHeader);
    EXPECT_EQ(std::vector<uint8_t>(header, header + 14),
              std::vector<uint8_t>(expectedHeader, expectedHeader + 14));
    EXPECT_EQ(Slice(result.PackedImage, 0, 40), Slice(image.DibMemory, 0, 40));  // biClrUsed 256 kept
    // The rows follow the 40-byte info header and 1024 table bytes. Nine 1-bit pixels take two
    // bytes, padded to four, and two rows make 8.
    EXPECT_EQ(Slice(result.PackedImage, 1064, 8), f.Rows);

    ASSERT_EQ(result.PaletteEntries.size(), 256u);
    for (int i = 0; i < 256; ++i) {
        // Entry 200 needs no exception: its blue is 200, so it turns white although its green and
        // red are 0.
        const uint8_t g = (i == 7) ? 0 : (i >= 128 ? 255 : 0);
        EXPECT_EQ(TableEntry(result, size_t(i)), (std::vector<uint8_t>{g, g, g, 0})) << i;
        // The levels are held twice, in the packed table and in the palette entries, and the two
        // must agree.
        const PaletteEntry e = result.PaletteEntries[i];
        EXPECT_EQ(EntryFields(e), (std::vector<int>{g, g, g, 0})) << i;
    }
}

TEST(BuildPointTransformResult, LeavesTheLoadedImageAsItWas) {
    BmpFixture f{.Width = 2, .Height = 1, .BitCount = 8};
    f.Table = GrayRamp();
    f.Rows = {3, 250, 0, 0};
    // Not const: a pass that wrote into the loaded image (through a cast, or
    // by taking it by reference) would show here.
    LoadedImage image = LoadFixture(f);
    const PixelBytes before = image.DibMemory;
    // Inverting twice gives the original back, so if the first call had changed the loaded table,
    // the second would return a different image.
    const auto invert = [](uint8_t b) { return uint8_t(255 - b); };
    const ResultImage first = BuildPointTransformResult(image, invert);
    EXPECT_EQ(image.DibMemory, before);
    EXPECT_EQ(BuildPointTransformResult(image, invert).PackedImage, first.PackedImage);
}

}  // namespace
