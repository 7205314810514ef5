// The prepare core on pictures built byte by byte: the file it makes, the
// gray levels, 16-bit samples, compositing over white, the run-length BMPs it
// decodes itself, and the refusals, none of which may allocate the pixels.
#include "prepare/prepare_picture.h"

#include <gtest/gtest.h>

#include <string>

#include "image/bmp_loader.h"
#include "ops/color/gray_level.h"
#include "tests/fixtures/bmp_builder.h"
#include "prepare/area_average.h"

namespace {

struct Rgb {
    uint8_t R, G, B;
    bool operator==(const Rgb&) const = default;
};

std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

// A binary PNM: P6 (red, green, blue) or P5 (gray), samples as given.
std::vector<uint8_t> Pnm(char kind, int width, int height, int maxValue,
                         const std::vector<uint8_t>& samples) {
    std::vector<uint8_t> file =
        Bytes(std::string("P") + kind + "\n# made by a test\n" + std::to_string(width) + " " +
              std::to_string(height) + "\n" + std::to_string(maxValue) + "\n");
    file.insert(file.end(), samples.begin(), samples.end());
    return file;
}

// The file prepare made, opened by the workbench's loader.
LoadedImage Open(const PreparedPicture& prepared) {
    EXPECT_FALSE(prepared.Refused) << prepared.Refused->Text;
    std::vector<uint8_t> file(kFileHeaderSize);
    StoreFileHeader(prepared.Result.OutputHeader, file.data());
    file.insert(file.end(), prepared.Result.PackedImage.begin(), prepared.Result.PackedImage.end());
    LoadedImage image;
    EXPECT_EQ(LoadBitmapBytes(file, image), LoadStatus::Loaded);
    EXPECT_EQ(image.FileHeader.bfSize, file.size());
    return image;
}

// Pixel (x, y) of a loaded 24-bit image, y = 0 the top row.
Rgb PixelAt(const LoadedImage& image, int x, int y) {
    const uint8_t* p = image.Row(y) + 3 * x;
    return {p[2], p[1], p[0]};
}

std::vector<Rgb> AllPixels(const LoadedImage& image) {
    std::vector<Rgb> pixels;
    for (int y = 0; y < image.Height; ++y)
        for (int x = 0; x < image.Width; ++x) pixels.push_back(PixelAt(image, x, y));
    return pixels;
}

const std::vector<uint8_t> kColor3x2 = Pnm('6', 3, 2, 255,
                                           {
                                               100, 150, 200, 0, 0, 0, 255, 255, 255,  // top row
                                               59, 59, 59, 255, 0, 0, 0, 0, 255,       // bottom row
                                           });

TEST(PreparePicture, TrueColorIsAPlainBottomUpBmpTheLoaderTakes) {
    const PreparedPicture prepared = PreparePicture(kColor3x2, PreparedColors::TrueColor);
    const LoadedImage image = Open(prepared);
    EXPECT_EQ(image.FileHeader.bfType, 0x4D42);
    EXPECT_EQ(image.FileHeader.bfOffBits, 54u);
    EXPECT_EQ(image.FileHeader.bfSize, 54u + 2 * 12);
    EXPECT_EQ(image.InfoHeader.biSize, 40u);
    EXPECT_EQ(image.InfoHeader.biPlanes, 1);
    EXPECT_EQ(image.InfoHeader.biBitCount, 24);
    EXPECT_EQ(image.InfoHeader.biCompression, 0u);
    EXPECT_EQ(image.InfoHeader.biSizeImage, 24u);
    EXPECT_EQ(image.InfoHeader.biClrUsed, 0u);
    EXPECT_EQ(image.ColorCount, 0u);
    EXPECT_EQ(image.Width, 3);
    EXPECT_EQ(image.Height, 2);
    EXPECT_EQ(AllPixels(image),
              (std::vector<Rgb>{
                  {100, 150, 200}, {0, 0, 0}, {255, 255, 255}, {59, 59, 59}, {255, 0, 0}, {0, 0, 255}}));
    // The bottom row is stored first, its 3 fill bytes zero.
    const std::vector<uint8_t> stored(image.DibMemory.begin() + 40, image.DibMemory.end());
    EXPECT_EQ(stored, (std::vector<uint8_t>{59,  59,  59,  0, 0, 255, 255, 0,   0,   0, 0, 0,  //
                                            200, 150, 100, 0, 0, 0,   255, 255, 255, 0, 0, 0}));
}

TEST(PreparePicture, GrayIsEightBitsWithTheRampAndTheGrayLevels) {
    const PreparedPicture prepared = PreparePicture(kColor3x2, PreparedColors::Gray);
    const LoadedImage image = Open(prepared);
    EXPECT_EQ(image.InfoHeader.biBitCount, 8);
    EXPECT_EQ(image.ColorCount, 256u);
    EXPECT_EQ(image.FileHeader.bfOffBits, 1078u);
    EXPECT_EQ(image.InfoHeader.biSizeImage, 8u);
    for (uint32_t i = 0; i < 256; ++i) {
        const uint8_t* entry = image.ColorTable() + 4 * i;
        ASSERT_EQ((std::vector<uint8_t>(entry, entry + 4)),
                  (std::vector<uint8_t>{uint8_t(i), uint8_t(i), uint8_t(i), 0}));
    }
    ASSERT_EQ(prepared.Result.PaletteEntries.size(), 256u);
    EXPECT_EQ(prepared.Result.PaletteEntries[77].peGreen, 77);
    // 140 is the worked example (s = 140.75); a pure gray 59 gives 58.
    const std::vector<uint8_t> top(image.Row(0), image.Row(0) + 3), bottom(image.Row(1), image.Row(1) + 3);
    EXPECT_EQ(top, (std::vector<uint8_t>{140, 0, 255}));
    EXPECT_EQ(bottom, (std::vector<uint8_t>{58, GrayLevel(255, 0, 0), GrayLevel(0, 0, 255)}));
}

TEST(PreparePicture, PnmSamplesOfAnyMaxvalBecomeTheNearestLevel) {
    // 16 bits, the most significant byte first: 0, 128 (0.498), 129 (0.502), 65535.
    const LoadedImage wide = Open(
        PreparePicture(Pnm('5', 4, 1, 65535, {0, 0, 0, 128, 0, 129, 255, 255}), PreparedColors::TrueColor));
    // maxval 1000: 2 (0.51), 500 (127.5, halves up), 1000, and 4000 taken as 1000.
    const LoadedImage odd = Open(PreparePicture(
        Pnm('6', 2, 1, 1000, {0, 2, 1, 244, 3, 232, 15, 160, 0, 0, 0, 1}), PreparedColors::TrueColor));
    EXPECT_EQ(AllPixels(wide), (std::vector<Rgb>{{0, 0, 0}, {0, 0, 0}, {1, 1, 1}, {255, 255, 255}}));
    EXPECT_EQ(AllPixels(odd), (std::vector<Rgb>{{1, 128, 255}, {255, 0, 0}}));
}

TEST(PreparePicture, FitKeepsTheAspectAndRoundsTheOtherSideToTheNearestPixel) {
    const struct {
        PictureSize From, Bounds, Fitted;
    } cases[] = {
        {{4000, 3000}, {1078, 717}, {956, 717}},  // 955.9
        {{4000, 3000}, {1920, 1080}, {1440, 1080}},
        {{3000, 4000}, {1920, 1080}, {810, 1080}},
        {{4, 3}, {2, 2}, {2, 2}},              // 1.5 rounds up
        {{5, 3}, {2, 2}, {2, 1}},              // 1.2
        {{1000, 1}, {10, 10}, {10, 1}},        // 0.01, at least 1
        {{100, 50}, {1920, 1080}, {100, 50}},  // never up
        {{100, 50}, {100, 50}, {100, 50}},
        {{16777216, 16}, {1, 1}, {1, 1}},
    };
    for (const auto& c : cases) {
        const PictureSize fitted = FitWithin(c.From, c.Bounds);
        EXPECT_EQ(fitted.Width, c.Fitted.Width) << c.From.Width << "x" << c.From.Height;
        EXPECT_EQ(fitted.Height, c.Fitted.Height) << c.From.Width << "x" << c.From.Height;
    }
}

// A checkerboard of single black and white pixels: averaged, the area each
// output pixel covers is half white, where picking pixels would give black or
// white. 4 x 4 source pixels a pixel: 127.5 exactly, rounded up; 3.2 x 3.2:
// close to it.
TEST(PreparePicture, FitAveragesAFineCheckerboardToEvenGray) {
    std::vector<uint8_t> samples;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) samples.push_back((x + y) % 2 ? 255 : 0);
    const std::vector<uint8_t> board = Pnm('5', 64, 64, 255, samples);
    const LoadedImage exact = Open(PreparePicture(board, PreparedColors::TrueColor, {16, 16}));
    ASSERT_EQ(exact.Width, 16);
    for (const Rgb& p : AllPixels(exact)) ASSERT_EQ(p, (Rgb{128, 128, 128}));
    const LoadedImage inexact = Open(PreparePicture(board, PreparedColors::TrueColor, {20, 20}));
    ASSERT_EQ(inexact.Width, 20);
    for (const Rgb& p : AllPixels(inexact)) {
        ASSERT_GE(p.R, 120);
        ASSERT_LE(p.R, 135);
    }
}

// Area averaging in integers: a mean of the covered area weighed by the part
// of each source pixel inside, rounded halves up.
TEST(PreparePicture, FitWeighsPartlyCoveredPixelsByTheirPart) {
    // 3 pixels to 2: each output pixel covers one whole pixel and half the middle one.
    const LoadedImage image =
        Open(PreparePicture(Pnm('5', 3, 1, 255, {0, 90, 255}), PreparedColors::Gray, {2, 1}));
    ASSERT_EQ(image.Width, 2);
    EXPECT_EQ(image.Row(0)[0], 30);   // (0 + 45) / 1.5
    EXPECT_EQ(image.Row(0)[1], 200);  // (45 + 255) / 1.5
}

TEST(PreparePicture, OverWhiteRoundsToTheNearestLevel) {
    EXPECT_EQ(OverWhite(0, 0), 255);
    EXPECT_EQ(OverWhite(123, 0), 255);
    EXPECT_EQ(OverWhite(123, 255), 123);
    EXPECT_EQ(OverWhite(0, 128), 127);    // 127.0 exactly
    EXPECT_EQ(OverWhite(200, 128), 227);  // 227.39
    EXPECT_EQ(OverWhite(0, 1), 254);      // 254.0
    EXPECT_EQ(OverWhite(0, 127), 128);    // 128.0
    EXPECT_EQ(OverWhite(10, 100), 159);   // 158.92
    // Everywhere the nearest integer to the exact value; 255 being odd, the
    // exact value is never halfway.
    for (int c = 0; c < 256; ++c)
        for (int a = 0; a < 256; ++a) {
            const int twice255 = 2 * (c * a + 255 * (255 - a));  // 2 x 255 x exact value
            const int nearest = (twice255 + 255) / 510;
            ASSERT_EQ(OverWhite(uint8_t(c), uint8_t(a)), nearest) << c << " " << a;
        }
}

// 4 x 3 at 8 bits, run-length: every kind of run, a delta, and an index past
// the table of 3 entries.
std::vector<uint8_t> RunLength8() {
    BmpFixture f{.Width = 4, .Height = 3, .BitCount = 8, .ClrUsed = 3, .Compression = 1};
    f.Table = {Quad{10, 20, 30, 0}, Quad{50, 100, 200, 0}, Quad{3, 2, 1, 0}};
    f.Rows = {
        3, 1,              // bottom row: three pixels of entry 1,
        0, 3, 0, 2, 7, 0,  // literal 0, 2, 7 (padded), of which only 0 is inside
        0, 0,              // end of line
        0, 2, 2, 0,        // delta two to the right: x = 2 on the middle row
        1, 2, 0, 0,        // one pixel of entry 2, end of line
        6, 0,              // six of entry 0 on a row of four
        0, 1,              // end of picture
    };
    return BuildBmp(f);
}

TEST(PreparePicture, RunLengthEightBitsDecodedRunByRun) {
    const LoadedImage image = Open(PreparePicture(RunLength8(), PreparedColors::TrueColor));
    const Rgb c0{30, 20, 10}, c1{200, 100, 50}, c2{1, 2, 3}, white{255, 255, 255};
    EXPECT_EQ(AllPixels(image), (std::vector<Rgb>{c0, c0, c0, c0,  // top
                                                  white, white, c2, white, c1, c1, c1, c0}));
}

TEST(PreparePicture, RunLengthFourBitsAlternatesTheNibbles) {
    BmpFixture f{.Width = 5, .Height = 2, .BitCount = 4, .Compression = 2};
    for (int i = 0; i < 16; ++i) f.Table.push_back({uint8_t(i * 10), uint8_t(i * 10), uint8_t(i * 10), 0});
    f.Rows = {5, 0x3A, 0, 0, 0, 5, 0x12, 0x34, 0x50, 0, 0, 1};  // run 3 A 3 A 3; literal 1 2 3 4 5
    const LoadedImage image = Open(PreparePicture(BuildBmp(f), PreparedColors::TrueColor));
    std::vector<uint8_t> levels;
    for (const Rgb& p : AllPixels(image)) levels.push_back(p.R);
    EXPECT_EQ(levels, (std::vector<uint8_t>{10, 20, 30, 40, 50, 30, 100, 30, 100, 30}));
}

struct RefusalCase {
    const char* Name;
    std::vector<uint8_t> Picture;
    PreparedColors Colors;
    const char* Reason;  // a part of the refusal
};

std::vector<uint8_t> Cut(std::vector<uint8_t> file, size_t length) {
    file.resize(length);
    return file;
}

std::vector<uint8_t> TopDown(std::vector<uint8_t> file) {
    WriteU32(file.data() + 22, uint32_t(-3));
    return file;
}

// A JPEG whose Huffman table counts 16 x 255 codes, where 256 fit; the
// decoder takes fill bytes before the start of the image too.
std::vector<uint8_t> OverfullHuffmanTable(size_t fillBytes = 0) {
    std::vector<uint8_t> file(fillBytes, 0xFF);
    file.insert(file.end(), {0xFF, 0xD8, 0xFF, 0xC4, 0x00, 19, 0x00});
    file.insert(file.end(), 16, 255);
    file.insert(file.end(), {0xFF, 0xD9});
    return file;
}

// A PNG of one chunk after its header whose length claims more than the
// file holds; the decoder would allocate that length first.
std::vector<uint8_t> PngChunkClaiming(uint32_t length) {
    // One list: inserting the chunk after the header warns at -O3 (GCC 12)
    // of a copy out of bounds that cannot happen.
    const uint8_t l3 = uint8_t(length >> 24), l2 = uint8_t(length >> 16), l1 = uint8_t(length >> 8),
                  l0 = uint8_t(length);
    return {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0,   0,    0,    13, 'I', 'H',  'D',  'R',
            0,    0,   0,   6,   0,    0,    0,    5,    8,   2,    0,    0,  0,   0xE9, 0x3A, 0x0A,
            0xB1, l3,  l2,  l1,  l0,   'I',  'D',  'A',  'T', 0x78, 0x9C, 0,  0,   0,    0};
}

TEST(PreparePicture, Refusals) {
    const RefusalCase cases[] = {
        {"empty",
         {},
         PreparedColors::TrueColor,
         "not a PNG, JPEG, GIF, WebP, HEIC, AVIF, TIFF, BMP or binary PNM picture"},
        {"text", Bytes("hello, world\n"), PreparedColors::TrueColor, "not a PNG, JPEG"},
        {"JPEG Huffman table beyond 256 codes", OverfullHuffmanTable(), PreparedColors::TrueColor,
         "the decoder cannot read it"},
        {"a JPEG after fill bytes", OverfullHuffmanTable(3), PreparedColors::Gray, "not a PNG, JPEG"},
        {"PNG chunk claiming 2 GiB", PngChunkClaiming(0x7FFFFFF0), PreparedColors::TrueColor,
         "the decoder cannot read it"},
        {"PNG chunk one byte longer than the file", PngChunkClaiming(3), PreparedColors::TrueColor,
         "the decoder cannot read it"},
        {"PNM with maxval 0", Pnm('5', 1, 1, 0, {0}), PreparedColors::TrueColor, "a side or maxval of 0"},
        {"PNM cut short", Pnm('6', 2, 1, 65535, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}),
         PreparedColors::TrueColor, "a PNM cut short (1 of its 12 pixel bytes missing)"},
        {"JPEG XL", {0xFF, 0x0A, 0xFA, 0x7F}, PreparedColors::TrueColor, "a JPEG XL picture: not read here"},
        {"AVIF brand",
         Bytes(std::string("\0\0\0\x18"
                           "ftypavif",
                           12)),
         PreparedColors::TrueColor, "the decoder cannot read it"},
        {"side beyond 2^24", Pnm('6', 16777217, 1, 255, {}), PreparedColors::TrueColor,
         "a side of more than 16777216 pixels"},
        {"BMP beyond 2^31 bytes", Pnm('6', 16777216, 200, 255, {}), PreparedColors::TrueColor,
         "16777216 x 200 pixels, too large for the workbench (\"Invalid bitmap size!\")"},
        {"gray BMP beyond 2^31 bytes", Pnm('5', 65536, 40000, 255, {}), PreparedColors::Gray,
         "too large for the workbench"},
        {"more pixels than decoded here", Pnm('6', 20000, 20000, 255, {}), PreparedColors::TrueColor,
         "20000 x 20000 pixels, more than the 268435456 pixels decoded here"},
        {"run-length cut before its end", Cut(RunLength8(), RunLength8().size() - 4),
         PreparedColors::TrueColor, "the run-length data ends before its end-of-picture mark"},
        {"run-length cut in its table", Cut(RunLength8(), 60), PreparedColors::TrueColor,
         "the color table is cut short"},
        {"run-length top-down", TopDown(RunLength8()), PreparedColors::Gray,
         "a run-length BMP cannot have top-down rows"},
    };
    for (const RefusalCase& c : cases) {
        const PreparedPicture prepared = PreparePicture(c.Picture, c.Colors);
        ASSERT_TRUE(prepared.Refused) << c.Name;
        EXPECT_EQ(prepared.Refused->Caption, "") << c.Name;
        EXPECT_NE(prepared.Refused->Text.find(c.Reason), std::string::npos)
            << c.Name << ": " << prepared.Refused->Text;
        EXPECT_TRUE(prepared.Result.PackedImage.empty()) << c.Name;
    }
}

}  // namespace
