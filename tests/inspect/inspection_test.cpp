// The inspector's model: the level map read back against the written file,
// the descriptions, and one pixel's arithmetic against a hand computation.
#include "inspect/inspection.h"

#include <gtest/gtest.h>

#include "inspect/operation_description.h"
#include "tests/inspect/inspect_fixtures.h"

namespace {

using Lines = std::vector<std::string>;

// One operation with the parameters it is run with. Inside the struct the field Params hides the
// fixture function of that name, but the table below is initialized at namespace scope, so
// Params(64, 192) there still calls the function.
struct GrayCase {
    int CommandId;
    OperationParamsRecord Params;
};

// One case for each operation that gives a level map on a gray 8-bit picture. IDM_TRUE_TO_256
// stays out because its map is empty, as LevelMap.NoneForTrueColorOrColoredTables checks, and the
// size check below would stop the test there.
const GrayCase kGrayCases[] = {
    {IDM_STRETCH, Params(64, 191, 0.5f)},
    {IDM_CLIP, Params(64, 192)},
    {IDM_THRESHOLD, Params(128, 0)},
    {IDM_SLICE, Params(64, 192)},
    {IDM_SLICE_BACKGROUND, Params(64, 192)},
    {IDM_EQUALIZE, Params(0, 0, 2.0f, 128)},
    {IDM_INVERT, {}},
    {IDM_GRAYSCALE, {}},
};

// Each point of the map is what the file says: a pixel of input level v
// (at 16 * y + x of the ramp) is stored as the point's index, whose table
// entry is the point's gray.
TEST(LevelMap, EveryPointIsWhatTheWrittenFileHolds) {
    // On the ramp a pixel's position, its index and its gray are the same number, so a single v
    // serves to find the pixel, its map point and its input level. The cases share the picture
    // because the operations take it as const.
    const LoadedImage ramp = GrayRampPicture();
    for (const GrayCase& c : kGrayCases) {
        // The checks sit on the same lines for every case, so the trace is what tells in a failure
        // report which operation was running.
        SCOPED_TRACE(c.CommandId);
        const Inspection inspection = RunAndInspect(c.CommandId, ramp, c.Params);
        const std::vector<uint8_t> file = ResultFileBytes(inspection.Result);
        // The pixel offset comes from the written header itself, so a header that disagrees with
        // the table's length shows up as wrong pixels below.
        const uint32_t pixels = ReadU32(&file[10]);  // bfOffBits
        // An ASSERT, since the loop indexes the map up to 255. A failure here leaves the whole
        // test, so the remaining operations are not checked either.
        ASSERT_EQ(inspection.LevelMap.size(), 256u);
        for (uint32_t v = 0; v < 256; ++v) {
            // Level 100, for example, is in the ramp's row 100 / 16 = 6 from the top, which is row
            // 15 - 6 = 9 in the file, at column 100 % 16 = 4: byte 16 * 9 + 4 = 148 of the pixels.
            // Rows of 16 bytes need no fill, being a multiple of 4 already.
            const LevelMapPoint& point = inspection.LevelMap[v];
            EXPECT_EQ(point.Index, v);
            EXPECT_EQ(point.InputLevel, v);
            // Rows bottom-up, 16 bytes each: level v lies in row 15 - v / 16.
            const uint8_t stored = file[pixels + 16 * (15 - v / 16) + v % 16];
            // Most of the operations leave the index alone and rewrite its table entry, but
            // equalization stores a new index: level 100 at scale 128 is stored as 50. OutputIndex
            // therefore can't be assumed equal to v.
            EXPECT_EQ(stored, point.OutputIndex) << "level " << v;
            // The lookup goes through OutputIndex, not v, because after equalization the entry a
            // pixel shows is the one its new index selects.
            const uint8_t* quad = &file[kHeadersSize + 4 * size_t(point.OutputIndex)];
            EXPECT_EQ(quad[0], point.OutputLevel) << "level " << v;
            // With blue compared above, green and red make sure that the entry is a true gray. The
            // fourth byte of the entry is not compared.
            EXPECT_EQ(quad[1], point.OutputLevel);
            EXPECT_EQ(quad[2], point.OutputLevel);
        }
    }
}

// The test above only shows that map and file agree; these fixed numbers would catch both being
// wrong in the same way. The levels are chosen beside a limit or a rounding step: 127 and 128 lie
// on either side of the threshold 128, and 193 is the first level above a band that includes 192.
TEST(LevelMap, KnownPointsOfTheMaps) {
    const LoadedImage ramp = GrayRampPicture();
    // Each call runs the whole operation anew. The auto return type copies the level out before
    // the temporary Inspection that holds the map is destroyed.
    auto level = [&](int commandId, const OperationParamsRecord& params, int v) {
        return RunAndInspect(commandId, ramp, params).LevelMap[size_t(v)].OutputLevel;
    };
    EXPECT_EQ(level(IDM_THRESHOLD, Params(128, 0), 127), 0);
    EXPECT_EQ(level(IDM_THRESHOLD, Params(128, 0), 128), 255);
    EXPECT_EQ(level(IDM_INVERT, {}, 100), 155);
    EXPECT_EQ(level(IDM_GRAYSCALE, {}, 59), 58);  // a gray that Color to Grayscale lowers
    EXPECT_EQ(level(IDM_GRAYSCALE, {}, 60), 60);
    EXPECT_EQ(level(IDM_SLICE_BACKGROUND, Params(64, 192), 193), 193);
}

// A map needs one input level for each index, so the loaded picture decides whether there is one.
// Color to Grayscale and True to 256 both give a true-color picture an indexed result, and the map
// is empty all the same.
TEST(LevelMap, NoneForTrueColorOrColoredTables) {
    const LoadedImage photo = TrueColorPicture(2, 1, {{200, 100, 50}, {1, 2, 3}});
    EXPECT_TRUE(RunAndInspect(IDM_INVERT, photo).LevelMap.empty());
    EXPECT_TRUE(RunAndInspect(IDM_GRAYSCALE, photo).LevelMap.empty());
    EXPECT_TRUE(RunAndInspect(IDM_TRUE_TO_256, photo).LevelMap.empty());

    BmpFixture f;
    f.Width = 1;
    f.Height = 1;
    f.BitCount = 8;
    f.Table = MarkedTable();
    // A single pixel of index 7, followed by three fill bytes that bring the row to 4 bytes.
    f.Rows = {7, 0, 0, 0};
    LoadedImage colored;
    ASSERT_EQ(LoadBitmapBytes(BuildBmp(f), colored), LoadStatus::Loaded);
    // Invert works on red, green and blue separately, so with a colored table no single input
    // level stands for an entry and the map stays empty.
    EXPECT_TRUE(RunAndInspect(IDM_INVERT, colored).LevelMap.empty());
    // The point transforms read the blue byte of any table.
    const Inspection stretched = RunAndInspect(IDM_THRESHOLD, colored, Params(100, 0));
    // The picture has one pixel, yet the map has 256 points: it follows the table's entries, not
    // the pixels in use.
    ASSERT_EQ(stretched.LevelMap.size(), 256u);
    EXPECT_EQ(stretched.LevelMap[7].InputLevel, 7);
    // Entry 7 has the blue byte 7, below the first point 100, and so becomes 0.
    EXPECT_EQ(stretched.LevelMap[7].OutputLevel, 0);
}

// Parameters that an operation ignores must not appear: the 7 given to Thresholding and the 5 and
// 6 given to Invert are there to show up if they leak into the text. A whole ratio keeps its
// decimal here, 2.0, whereas the arithmetic lines of a readout print it bare, as in D * -2.
TEST(Description, NamesTheOperationAndTheParametersItUsed) {
    const struct {
        int CommandId;
        OperationParamsRecord Params;
        const char* Text;
    } cases[] = {
        {IDM_STRETCH, Params(50, 200, 1.5f),
         "Contrast Stretching: first point 50, second point 200, ratio 1.5"},
        {IDM_STRETCH, Params(0, 0, 2.0f), "Contrast Stretching: first point 0, second point 0, ratio 2.0"},
        {IDM_CLIP, Params(10, 20), "Cliping: first point 10, second point 20"},
        {IDM_THRESHOLD, Params(128, 7), "Thresholding: first point 128"},
        {IDM_SLICE, Params(1, 2), "Slicing without Background: first point 1, second point 2"},
        {IDM_SLICE_BACKGROUND, Params(1, 2), "Slicing with Background: first point 1, second point 2"},
        {IDM_EQUALIZE, Params(0, 0, 2.0f, 64), "Histogram Equalization: gray scale 64"},
        {IDM_INVERT, Params(5, 6), "Invert"},
        {IDM_TRUE_TO_256, {}, "True to 256"},
        {IDM_GRAYSCALE, {}, "Color to Grayscale"},
    };
    for (const auto& c : cases) EXPECT_EQ(DescribeOperation(*FindOperation(c.CommandId), c.Params), c.Text);
}

// Ramp pixel of level v: (v % 16, v / 16).
PixelReadout RampPixel(const Inspection& inspection, const LoadedImage& ramp, int v) {
    // Level 100 gives x = 4 and y = 6, with y counted from the top. This holds only for the
    // 16-pixel-wide ramp.
    return ReadPixel(inspection, ramp, v % 16, v / 16);
}

// The cases take the operations through their branches, many of them right at a limit, such as 191
// and 192 for the two slicings, whose bands differ in whether the upper end belongs to them. The
// texts are compared exactly, so number formatting counts too: 1.49609375 is shown as 1.4960938,
// the shortest decimal that reads back as the same float.
TEST(PixelReadout, PointTransformsOnTheGrayRamp) {
    const LoadedImage ramp = GrayRampPicture();
    const struct {
        int CommandId;
        OperationParamsRecord Params;
        // Serves as the pixel's position on the ramp, its loaded index and its loaded gray.
        int Level;
        Lines Arithmetic;
    } cases[] = {
        // s = (255 - 127 * 0.5) / 128 = 1.49609375, y1 = 64 s = 95.75,
        // y2 = 63.5 + 95.75 = 159.25: all exact in single precision.
        {IDM_STRETCH,
         Params(64, 191, 0.5f),
         32,
         {"b = 32, the blue byte of entry 32", "D = second point - first point = 127",
          "s = single((255 - D * ratio) / (255 - D)) = 1.4960938, y1 = single(64 * s) = 95.75, y2 = single(D "
          "* 0.5 "
          "+ y1) = 159.25",
          "b < first point 64: v = single(b * s) = single(32 * 1.4960938) = 47.875",
          "level = LevelByte(v): truncated 47, low byte 47",
          "the pixel keeps index 32, whose entry becomes RGB (47, 47, 47)"}},
        {IDM_STRETCH,
         Params(64, 191, 0.5f),
         100,
         {"b = 100, the blue byte of entry 100", "D = second point - first point = 127",
          "s = single((255 - D * ratio) / (255 - D)) = 1.4960938, y1 = single(64 * s) = 95.75, y2 = single(D "
          "* 0.5 "
          "+ y1) = 159.25",
          "64 <= b < 191: v = single((b - 64) * 0.5 + y1) = single(36 * 0.5 + 95.75) = 113.75",
          "level = LevelByte(v): truncated 113, low byte 113",
          "the pixel keeps index 100, whose entry becomes RGB (113, 113, 113)"}},
        {IDM_STRETCH,
         Params(64, 191, 0.5f),
         250,
         {"b = 250, the blue byte of entry 250", "D = second point - first point = 127",
          "s = single((255 - D * ratio) / (255 - D)) = 1.4960938, y1 = single(64 * s) = 95.75, y2 = single(D "
          "* 0.5 "
          "+ y1) = 159.25",
          "b >= second point 191: v = single((b - 191) * s + y2) = single(59 * 1.4960938 + 159.25) = "
          "247.51953",
          "level = LevelByte(v): truncated 247, low byte 247",
          "the pixel keeps index 250, whose entry becomes RGB (247, 247, 247)"}},
        // s = (255 + 254) / 128 = 3.9765625: 99 s = 393.6796875 (shown as the
        // shortest decimal that reads back: 393.6797), whose byte wraps to 393 - 256.
        {IDM_STRETCH,
         Params(100, 227, -2.0f),
         99,
         {"b = 99, the blue byte of entry 99", "D = second point - first point = 127",
          "s = single((255 - D * ratio) / (255 - D)) = 3.9765625, y1 = single(100 * s) = 397.65625, y2 = "
          "single(D * -2 + y1) = 143.65625",
          "b < first point 100: v = single(b * s) = single(99 * 3.9765625) = 393.6797",
          "level = LevelByte(v): truncated 393, low byte 137",
          "the pixel keeps index 99, whose entry becomes RGB (137, 137, 137)"}},
        // c = 255 / 128 = 1.9921875; 36 c = 71.71875.
        {IDM_CLIP,
         Params(64, 192),
         100,
         {"b = 100, the blue byte of entry 100", "D = second point - first point = 128",
          "c = single(255.0 / D) = 1.9921875",
          "64 <= b < 192: v = single((b - 64) * c) = single(36 * 1.9921875) = 71.71875",
          "level = LevelByte(v): truncated 71, low byte 71",
          "the pixel keeps index 100, whose entry becomes RGB (71, 71, 71)"}},
        {IDM_CLIP,
         Params(64, 192),
         30,
         {"b = 30, the blue byte of entry 30", "b < first point 64: level 0",
          "the pixel keeps index 30, whose entry becomes RGB (0, 0, 0)"}},
        {IDM_CLIP,
         Params(64, 192),
         192,
         {"b = 192, the blue byte of entry 192", "b >= second point 192: level 255",
          "the pixel keeps index 192, whose entry becomes RGB (255, 255, 255)"}},
        {IDM_THRESHOLD,
         Params(128, 0),
         127,
         {"b = 127, the blue byte of entry 127", "b < first point 128: level 0",
          "the pixel keeps index 127, whose entry becomes RGB (0, 0, 0)"}},
        {IDM_THRESHOLD,
         Params(128, 0),
         128,
         {"b = 128, the blue byte of entry 128", "b >= first point 128: level 255",
          "the pixel keeps index 128, whose entry becomes RGB (255, 255, 255)"}},
        {IDM_SLICE,
         Params(64, 192),
         191,
         {"b = 191, the blue byte of entry 191", "b in the band [64, 192): level 255",
          "the pixel keeps index 191, whose entry becomes RGB (255, 255, 255)"}},
        {IDM_SLICE,
         Params(64, 192),
         192,
         {"b = 192, the blue byte of entry 192", "b outside the band [64, 192): level 0",
          "the pixel keeps index 192, whose entry becomes RGB (0, 0, 0)"}},
        {IDM_SLICE_BACKGROUND,
         Params(64, 192),
         192,
         {"b = 192, the blue byte of entry 192", "b in the band [64, 192]: level 255",
          "the pixel keeps index 192, whose entry becomes RGB (255, 255, 255)"}},
        {IDM_SLICE_BACKGROUND,
         Params(64, 192),
         193,
         {"b = 193, the blue byte of entry 193", "b outside the band [64, 192]: keeps its level 193",
          "the pixel keeps index 193, whose entry becomes RGB (193, 193, 193)"}},
        // One pixel per level: the share up to k is (k + 1) / 256, exact;
        // 101 / 256 * 127 = 50.10546875, and level 50 of 128 is gray
        // trunc(50 * 255 / 127) = 100.
        {IDM_EQUALIZE,
         Params(0, 0, 2.0f, 128),
         100,
         {"k = 100: 1 pixels at this level, 101 at or below it, of 256",
          "cumulative share (single, summed level by level) = 0.39453125",
          "level = trunc(share * (128 - 1)) = trunc(50.10546875) = 50",
          "the pixel becomes index 50, whose entry is RGB (100, 100, 100)"}},
        {IDM_INVERT,
         {},
         100,
         {"entry 100 is RGB (100, 100, 100)", "red: ~100 = -101, low byte 155",
          "green: ~100 = -101, low byte 155", "blue: ~100 = -101, low byte 155",
          "the pixel keeps index 100, whose entry becomes RGB (155, 155, 155)"}},
        // 59 * 0.299 + 59 * 0.114 + 59 * 0.587 falls just short of 59 in double precision.
        {IDM_GRAYSCALE,
         {},
         59,
         {"entry 59 is RGB (59, 59, 59)", "s = 59 * 0.299 + 59 * 0.114 + 59 * 0.587 = 58.99999999999999",
          "level = s truncated toward zero = 58",
          "the pixel keeps index 59, whose entry becomes RGB (58, 58, 58)"}},
    };
    for (const auto& c : cases) {
        // Several cases share a command, so the trace needs the level as well to name the failing
        // one.
        SCOPED_TRACE(testing::Message() << c.CommandId << " level " << c.Level);
        const Inspection inspection = RunAndInspect(c.CommandId, ramp, c.Params);
        const PixelReadout readout = RampPixel(inspection, ramp, c.Level);
        EXPECT_TRUE(readout.Loaded.HasIndex);
        EXPECT_EQ(readout.Loaded.Index, uint32_t(c.Level));
        // Red alone is enough for the loaded color, as the ramp's entries are gray.
        EXPECT_EQ(readout.Loaded.Red, c.Level);
        // The whole list is compared, so an added, missing or reordered line fails too. For Invert
        // at 100 the steps are ~100 = -101 as an int, whose low byte is 256 - 101 = 155.
        EXPECT_EQ(readout.Arithmetic, c.Arithmetic);
    }
}

// At 1 and 4 bits equalization counts and remaps whole bytes, a 256-entry
// gray table on them; its shares still divide by width x height.
TEST(PixelReadout, EqualizationOfOneAndFourBitPictures) {
    BmpFixture f;
    // A remapped or counted byte can take any value up to 255, far beyond the indices 1 and 4 bits
    // can hold. Both pictures below keep this table; only size, depth and rows are set again.
    f.ClrUsed = 256;
    f.Table = GrayRamp();
    // 40 x 2 at 1 bit: 8 bytes a row. Bytes 1 (x 4), 2 (x 4), 3 (x 8), of 80
    // pixels: shares 0.05, 0.1, 0.2; at scale 128, 0.1 * 127 = 12.7 gives 12,
    // 00001100 in binary, whose bit 3 is pixel 36's: index 1, gray
    // trunc(255 / 127) = 2.
    f.Width = 40;
    // The 40 pixels of a row fill 5 bytes, padded to 8, and the fill bytes are counted as well.
    // The 16 bytes in all are divided by 80 pixels, so the cumulative share ends at 0.2 and not at
    // 1.
    f.Height = 2;
    f.BitCount = 1;
    // The second eight bytes are therefore the top row, and byte 4 of row 0 is the first of the
    // 2s.
    f.Rows = {3, 3, 3, 3, 3, 3, 3, 3, 1, 1, 1, 1, 2, 2, 2, 2};  // bottom row first
    LoadedImage image;
    ASSERT_EQ(LoadBitmapBytes(BuildBmp(f), image), LoadStatus::Loaded);
    Inspection inspection = RunAndInspect(IDM_EQUALIZE, image, Params(0, 0, 2.0f, 128));
    // Pixel 36 is in byte 36 / 8 = 4, and as the leftmost pixel is the highest bit, it is bit 7 -
    // 36 % 8 = 3. The level 12 replaces the whole byte, so the pixel's new index is just the bit
    // that falls in its place.
    EXPECT_EQ(
        ReadPixel(inspection, image, 36, 0).Arithmetic,
        (Lines{"at 1 bit the pass counts and remaps whole bytes: the pixel is bit 3 of byte 4 of its "
               "row, which holds 2",
               "k = 2: 4 bytes at this level, 8 at or below it, of 80",
               "cumulative share (single, summed level by level) = 0.1",
               "level = trunc(share * (128 - 1)) = trunc(12.700000189244747) = 12",
               "the byte becomes the level's low byte 12, whose bit 3 is 1: index 1, whose entry is RGB "
               "(2, 2, 2)"}));

    // 5 x 1 at 4 bits: 4 bytes a row, the last a fill byte that is counted
    // too: 0x12, 0x34, 0x50, 0, one each of 5 pixels. Byte 18's share is
    // 0.4, at scale 255 0.4 * 254 = 101.6 gives 101, 0x65: pixel 0 is its
    // high nibble 6, pixel 1 its low nibble 5, gray trunc(5 * 255 / 254) = 5.
    f.Width = 5;
    // The same fixture is reused, so each field that differs from the 1-bit picture has to be set
    // again before building.
    f.Height = 1;
    f.BitCount = 4;
    f.Rows = {0x12, 0x34, 0x50, 0};
    // The load replaces the picture that the inspection above was made from. ReadPixel takes the
    // two together, so the operation must be run again before the next read.
    ASSERT_EQ(LoadBitmapBytes(BuildBmp(f), image), LoadStatus::Loaded);
    inspection = RunAndInspect(IDM_EQUALIZE, image, Params(0, 0, 2.0f, 255));
    const PixelReadout readout = ReadPixel(inspection, image, 1, 0);
    // The loaded index is the low nibble of 0x12 as stored, before the pass changes the byte.
    EXPECT_EQ(readout.Loaded.Index, 2u);
    EXPECT_EQ(
        readout.Arithmetic,
        (Lines{"at 4 bits the pass counts and remaps whole bytes: the pixel is the low nibble of byte 0 of "
               "its row, which holds 18",
               "k = 18: 1 bytes at this level, 2 at or below it, of 5",
               "cumulative share (single, summed level by level) = 0.4",
               "level = trunc(share * (255 - 1)) = trunc(101.60000151395798) = 101",
               "the byte becomes the level's low byte 101, whose low nibble is 5: index 5, whose entry is "
               "RGB (5, 5, 5)"}));
    // Pixel 0 shares byte 0 with pixel 1 and so has the same count, share and level 101. Only the
    // nibble differs, and two neighbors of one level end up with the indices 6 and 5.
    EXPECT_EQ(
        ReadPixel(inspection, image, 0, 0).Arithmetic.back(),
        "the byte becomes the level's low byte 101, whose high nibble is 6: index 6, whose entry is RGB "
        "(6, 6, 6)");
}

// Equalization is used because it changes the stored index as well as the table, so mixing up the
// loaded and the result picture can't go unnoticed: index 100 becomes 50, whose entry is gray 100
// again.
TEST(PixelReadout, StoredValuesOfBothPictures) {
    const LoadedImage ramp = GrayRampPicture();
    const Inspection equalized = RunAndInspect(IDM_EQUALIZE, ramp, Params(0, 0, 2.0f, 128));
    const PixelReadout readout = ReadPixel(equalized, ramp, 4, 6);  // level 100
    EXPECT_EQ(readout.Loaded.Index, 100u);
    EXPECT_EQ(readout.Result.Index, 50u);
    EXPECT_EQ(readout.Result.Blue, 100);
    // In a 16-pixel-wide picture x = 16 is the first column outside. It must be reported as such
    // and not run on into the next row's first pixel. Negative coordinates are accepted and
    // reported in the same way.
    EXPECT_FALSE(ReadPixel(equalized, ramp, 16, 0).Loaded.Inside);
    EXPECT_FALSE(ReadPixel(equalized, ramp, 0, -1).Result.Inside);
    EXPECT_TRUE(ReadPixel(equalized, ramp, 16, 0).Arithmetic.empty());
}

// These traces work on the pixel's own color and have no line about a table entry, except for True
// to 256, which gives the pixel one.
TEST(PixelReadout, TrueColorOperations) {
    // 200 * 0.299 + 50 * 0.114 + 100 * 0.587 = 59.8 + 5.7 + 58.7 = 124.2, but
    // in double precision just below it: the level is 124 all the same.
    const LoadedImage photo = TrueColorPicture(2, 1, {{200, 100, 50}, {0, 255, 16}});
    const Inspection gray = RunAndInspect(IDM_GRAYSCALE, photo);
    const PixelReadout grayReadout = ReadPixel(gray, photo, 0, 0);
    EXPECT_FALSE(grayReadout.Loaded.HasIndex);
    // The result is an indexed picture whose index is the gray level itself.
    EXPECT_EQ(grayReadout.Result.Index, 124u);
    EXPECT_EQ(grayReadout.Arithmetic,
              (Lines{"s = 200 * 0.299 + 50 * 0.114 + 100 * 0.587 = 124.19999999999999",
                     "level = s truncated toward zero = 124"}));

    const Inspection inverted = RunAndInspect(IDM_INVERT, photo);
    const PixelReadout invertReadout = ReadPixel(inverted, photo, 1, 0);
    // The complement is taken on an int, which makes it negative, and the low byte is what is
    // stored: ~255 = -256 gives 0, and ~16 = -17 gives 256 - 17 = 239.
    EXPECT_EQ(invertReadout.Arithmetic, (Lines{"red: ~0 = -1, low byte 255", "green: ~255 = -256, low byte 0",
                                               "blue: ~16 = -17, low byte 239"}));
    EXPECT_EQ(invertReadout.Result.Red, 255);
    EXPECT_EQ(invertReadout.Result.Green, 0);
    EXPECT_EQ(invertReadout.Result.Blue, 239);

    // Blue 50 >> 4 = 3, green 100 >> 4 = 6, red 200 >> 4 = 12; two keys,
    // two own entries.
    const Inspection reduced = RunAndInspect(IDM_TRUE_TO_256, photo);
    // The key is 3 * 256 + 6 * 16 + 12 = 876 = 0x36C. Its color puts each nibble back in the high
    // half with zeros below, so red 200 turns into 12 * 16 = 192 and blue 50 into 48.
    EXPECT_EQ(
        ReadPixel(reduced, photo, 0, 0).Arithmetic,
        (Lines{"key = (blue >> 4) << 8 | (green >> 4) << 4 | red >> 4 = 0x36C (blue 3, green 6, red 12)",
               "the key's color is RGB (192, 96, 48)",
               "entry 1 is the key's own: it ranks among the 256 most frequent keys"}));
}

TEST(PixelReadout, TableOfATrueColorPictureIsRewrittenItsPixelsKept) {
    BmpFixture f;
    f.Width = 1;
    f.Height = 1;
    f.ClrUsed = 1;
    f.Table = {{1, 2, 3, 0}};
    // Stored as blue, green, red and one fill byte. BitCount is left at the fixture's default, 24
    // bits.
    f.Rows = {50, 100, 200, 0};
    LoadedImage image;
    ASSERT_EQ(LoadBitmapBytes(BuildBmp(f), image), LoadStatus::Loaded);
    for (int id : {IDM_INVERT, IDM_GRAYSCALE}) {
        // The Inspection is a temporary that ends with this statement, so the readout must hold
        // its own values and not refer to it.
        const PixelReadout readout = ReadPixel(RunAndInspect(id, image), image, 0, 0);
        // A pass over the pixel would show here: Invert would make red 200 into 55, and Color to
        // Grayscale would make it 124.
        EXPECT_EQ(readout.Result.Red, 200);  // as loaded
        EXPECT_EQ(readout.Arithmetic,
                  (Lines{"a 24-bit picture with a table: the table is rewritten, this pixel kept as it is"}));
    }
}

// Keys 0x000, 0x001 and 0x002 counted 1, 1 and 2: the exchange sort ranks
// them 0x002, 0x001, 0x000 (a stable sort would give 0x002, 0x000, 0x001).
TEST(PixelReadout, TrueTo256TieOfEqualCounts) {
    // Red supplies the key's lowest nibble, so the reds 0, 16 and 32 give the keys 0, 1 and 2.
    const LoadedImage photo = TrueColorPicture(4, 1, {{0, 0, 0}, {16, 0, 0}, {32, 0, 0}, {32, 0, 0}});
    const Inspection reduced = RunAndInspect(IDM_TRUE_TO_256, photo);
    const PixelReadout readout = ReadPixel(reduced, photo, 0, 0);
    // The most frequent key 0x002 trades places with 0x000 at the front, which lands behind 0x001
    // although their counts are equal. The table's order, and with it the stored indices, depends
    // on this.
    EXPECT_EQ(readout.Result.Index, 2u);
    EXPECT_EQ(readout.Arithmetic,
              (Lines{"key = (blue >> 4) << 8 | (green >> 4) << 4 | red >> 4 = 0x000 (blue 0, green 0, red 0)",
                     "the key's color is RGB (0, 0, 0)",
                     "entry 2 is the key's own: it ranks among the 256 most frequent keys"}));
    EXPECT_EQ(ReadPixel(reduced, photo, 1, 0).Result.Index, 1u);
}

// 256 colors twice (blue nibbles 0, 2, ... 14, every green nibble, red
// nibbles 0 and 1) rank in key order; blue 16 once ranks last and is as near
// to entry 0 (black) as to entry 32 (blue 32): 16 * 16 each.
TEST(PixelReadout, TrueTo256TieOfEquallyNearEntries) {
    // 8 blues, 16 greens and 2 reds make exactly 256 keys, enough to fill the table. Each is
    // counted twice so that the last color, counted once, can't tie with them and gain an entry.
    std::vector<Color> colors;
    for (int blue = 0; blue < 16; blue += 2)
        for (int green = 0; green < 16; ++green)
            for (int red = 0; red < 2; ++red)
                for (int twice = 0; twice < 2; ++twice)
                    colors.push_back({uint8_t(red << 4), uint8_t(green << 4), uint8_t(blue << 4)});
    colors.push_back({0, 0, 16});
    const LoadedImage photo = TrueColorPicture(int32_t(colors.size()), 1, colors);
    const Inspection reduced = RunAndInspect(IDM_TRUE_TO_256, photo);
    // The color without an entry is the last one added, hence the last pixel of the single row.
    const PixelReadout readout = ReadPixel(reduced, photo, int32_t(colors.size()) - 1, 0);
    // Entry 1, red 16, is already at 256 + 256 = 512, so only entries 0 and 32 compete, and the
    // lower index wins.
    EXPECT_EQ(readout.Result.Index, 0u);
    EXPECT_EQ(
        readout.Arithmetic,
        (Lines{"key = (blue >> 4) << 8 | (green >> 4) << 4 | red >> 4 = 0x100 (blue 1, green 0, red 0)",
               "the key's color is RGB (0, 0, 16)",
               "entry 0 RGB (0, 0, 0) is the nearest, squared distance 256, the lowest index of 2 equally "
               "near"}));
    // Confirms the other side of the tie: one blue step spans 16 greens times 2 reds = 32 entries,
    // so entry 32 is the first with blue 32.
    EXPECT_EQ(IndexValue(ViewOf(reduced.Result), 32).Blue, 32);
}

}  // namespace
