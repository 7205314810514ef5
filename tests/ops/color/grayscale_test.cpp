#include "ops/color/grayscale.h"

#include <gtest/gtest.h>

#include <random>
#include <set>

#include "common/row_bands.h"
#include "ops/color/gray_level.h"
#include "tests/fixtures/bmp_builder.h"
#include "tests/fixtures/fixture_bytes.h"

namespace {

// Offsets in the file, and in the packed image (info header fields).
constexpr size_t kFileReserved = 6, kXPels = 14 + 24, kYPels = 14 + 28, kClrImportant = 14 + 36;
constexpr size_t kBitCountField = 14, kClrUsedField = 32;

ResultImage Grayscale(const LoadedImage& image) {
    ResultImage result = BuildGrayscaleResult(image);
    ConvertPixelsToGray(image, result);
    return result;
}

// The input's info header with the two fields the operation rewrites.
std::vector<uint8_t> ExpectedInfoHeader(const LoadedImage& image, uint16_t bits, uint32_t clrUsed) {
    std::vector<uint8_t> header = Slice(image.DibMemory, 0, kInfoHeaderSize);
    WriteU16(header.data() + kBitCountField, bits);
    WriteU32(header.data() + kClrUsedField, clrUsed);
    return header;
}

TEST(Grayscale, TrueColorFiveByTwo) {
    BmpFixture f{.Width = 5, .Height = 2, .BitCount = 24, .Type = 0x1234, .SizeImage = 12345};
    f.Rows = {
        // bottom row: red, green, blue, white, (blue 200, green 150, red 100); fill byte
        0,
        0,
        255,
        0,
        255,
        0,
        255,
        0,
        0,
        255,
        255,
        255,
        200,
        150,
        100,
        0xEE,
        // top row: black, gray 59, gray 60, (200, 150, 100), gray 1; fill byte
        0,
        0,
        0,
        59,
        59,
        59,
        60,
        60,
        60,
        200,
        150,
        100,
        1,
        1,
        1,
        0xEE,
    };
    std::vector<uint8_t> file = BuildBmp(f);
    WriteU32(file.data() + kFileReserved, 0xCAFEBABE);
    WriteU32(file.data() + kXPels, 2835);
    WriteU32(file.data() + kYPels, 1000);
    WriteU32(file.data() + kClrImportant, 7);
    const LoadedImage image = LoadFixture(file);
    ASSERT_EQ(image.PackedLength(), 72u);

    // The rows are left to the pixel pass, which writes every byte of them.
    ResultImage result = BuildGrayscaleResult(image);
    ConvertPixelsToGray(image, result);

    ASSERT_EQ(result.PackedLength(), 2 * 8 + 1024 + 40u);
    EXPECT_EQ(result.TableCount, 256u);
    EXPECT_EQ(result.OutputHeader.bfType, 0x1234);
    EXPECT_EQ(result.OutputHeader.bfReserved1, 0xBABE);
    EXPECT_EQ(result.OutputHeader.bfReserved2, 0xCAFE);
    EXPECT_EQ(result.OutputHeader.bfSize, 1094u);
    EXPECT_EQ(result.OutputHeader.bfOffBits, 1078u);
    // biSizeImage, resolution and biClrImportant as loaded.
    EXPECT_EQ(Slice(result.PackedImage, 0, 40), ExpectedInfoHeader(image, 8, 0));

    ASSERT_EQ(result.PaletteEntries.size(), 256u);
    for (int i = 0; i < 256; ++i) {
        const uint8_t v = uint8_t(i);
        EXPECT_EQ(TableEntry(result, size_t(i)), (std::vector<uint8_t>{v, v, v, 0})) << i;
        const PaletteEntry e = result.PaletteEntries[size_t(i)];
        EXPECT_EQ(EntryFields(e), (std::vector<int>{v, v, v, 0})) << i;
    }
    // Rows bottom-up, 8 bytes each, the three fill bytes zero.
    EXPECT_EQ(Slice(result.PackedImage, 1064, 16),
              (std::vector<uint8_t>{76, 149, 29, 255, 140, 0, 0, 0, 0, 58, 60, 140, 1, 0, 0, 0}));

    LoadedImage reloaded;
    ASSERT_EQ(LoadBitmapBytes(ResultFileBytes(result), reloaded), LoadStatus::Loaded);
    EXPECT_EQ(reloaded.ColorCount, 256u);
    EXPECT_EQ(reloaded.DibMemory, result.PackedImage);
}

// The result starts as a copy of the loaded packed image, so where the copy
// reaches the 8-bit rows their fill bytes hold source bytes, and zero beyond.
TEST(Grayscale, FillBytesKeepWhatTheCopyPutThere) {
    BmpFixture f{.Width = 1, .Height = 300, .BitCount = 24};
    for (int i = 0; i < 1200; ++i) f.Rows.push_back(uint8_t(i * 7 + 3));
    const LoadedImage image = LoadFixture(BuildBmp(f));
    const ResultImage result = Grayscale(image);
    const size_t copied = image.PackedLength();  // 1240 of the result's 2264 bytes
    ASSERT_EQ(result.PackedLength(), 2264u);

    int copiedRows = 0;
    for (int32_t row = 0; row < 300; ++row) {
        const size_t offset = RowOffset(result.PackedLength(), 4, row);
        const uint8_t* pixel = image.Row(row);
        EXPECT_EQ(result.PackedImage[offset], GrayLevel(pixel[2], pixel[1], pixel[0])) << row;
        for (size_t k = 1; k < 4; ++k) {
            const uint8_t expected = offset + k < copied ? image.DibMemory[offset + k] : 0;
            EXPECT_EQ(result.PackedImage[offset + k], expected) << row << "+" << k;
        }
        copiedRows += offset < copied;
    }
    EXPECT_EQ(copiedRows, 44);  // the bottom 44 rows lie inside the copy
}

TEST(Grayscale, GrayRampKeepsItsPixelsAndDarkensNineEntries) {
    BmpFixture f{.Width = 3, .Height = 2, .BitCount = 8};
    f.Table = GrayRamp();
    f.Rows = {0, 59, 255, 0xEE, 252, 128, 7, 0xEE};
    const LoadedImage image = LoadFixture(BuildBmp(f));
    const ResultImage result = Grayscale(image);

    const std::set<int> darker = {59, 63, 118, 126, 223, 236, 239, 249, 252};
    std::vector<uint8_t> expected = Bytes(image.DibMemory);
    for (int i : darker) std::fill_n(expected.begin() + 40 + 4 * i, 3, uint8_t(i - 1));
    EXPECT_EQ(Bytes(result.PackedImage), expected);
    EXPECT_EQ(result.PaletteEntries[59].peGreen, 58);
    EXPECT_EQ(result.PaletteEntries[60].peGreen, 60);
}

// Color-table images of every kind: bits, rows and pixel bytes kept, the
// table gray with rgbReserved 0, and biClrUsed 0 only where a reader implies
// just this table from 0, so that every result reopens with its own table.
TEST(Grayscale, ColorTableImagesKeepTheirPixelsAndTurnTheTableGray) {
    struct Case {
        const char* Name;
        uint16_t Bits;
        uint32_t ClrUsed;
        uint32_t Entries;
        uint32_t WrittenClrUsed;
    };
    const Case cases[] = {
        {"1-bit", 1, 0, 2, 0},
        {"4-bit", 4, 0, 16, 0},
        {"8-bit", 8, 0, 256, 0},
        {"8-bit, short table", 8, 100, 100, 100},
        {"8-bit, table longer than 256", 8, 300, 300, 300},
        {"4-bit, 2 entries", 4, 2, 2, 2},
        {"24-bit with a table", 24, 3, 3, 3},
        {"2-bit, 4 entries", 2, 4, 4, 4},  // biClrUsed 0 would make it unreadable at 2 bits
    };
    std::mt19937 random(7);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        BmpFixture f{.Width = 7, .Height = 3, .BitCount = c.Bits, .ClrUsed = c.ClrUsed};
        for (uint32_t i = 0; i < c.Entries; ++i)
            f.Table.push_back(
                {uint8_t(random()), uint8_t(random()), uint8_t(random()), uint8_t(random() | 1)});
        f.Table[0] = {0, 0, 255, 0xFF};  // pure red
        f.Table[1] = {255, 255, 255, 0x80};
        f.Rows.resize(3 * size_t(RowBytesFor(7, c.Bits)));
        for (uint8_t& b : f.Rows) b = uint8_t(random());
        const LoadedImage image = LoadFixture(BuildBmp(f));
        const ResultImage result = Grayscale(image);

        ASSERT_EQ(result.PackedLength(), image.PackedLength());
        ASSERT_EQ(result.TableCount, c.Entries);
        EXPECT_EQ(result.OutputHeader.bfSize, image.FileHeader.bfSize);
        EXPECT_EQ(result.OutputHeader.bfOffBits, image.FileHeader.bfOffBits);
        EXPECT_EQ(Slice(result.PackedImage, 0, 40), ExpectedInfoHeader(image, c.Bits, c.WrittenClrUsed));
        EXPECT_EQ(Slice(result.PackedImage, 40, 8), (std::vector<uint8_t>{76, 76, 76, 0, 255, 255, 255, 0}));
        ASSERT_EQ(result.PaletteEntries.size(), c.Entries);
        for (uint32_t i = 0; i < c.Entries; ++i) {
            const Quad& q = f.Table[i];
            const uint8_t y = GrayLevel(q[2], q[1], q[0]);
            ASSERT_EQ(TableEntry(result, size_t(i)), (std::vector<uint8_t>{y, y, y, 0})) << i;
            const PaletteEntry e = result.PaletteEntries[i];
            ASSERT_EQ(EntryFields(e), (std::vector<int>{y, y, y, 0})) << i;
        }
        const size_t rows = 40 + 4 * size_t(c.Entries);
        EXPECT_EQ(Slice(result.PackedImage, rows, f.Rows.size()), f.Rows);

        LoadedImage reloaded;
        ASSERT_EQ(LoadBitmapBytes(ResultFileBytes(result), reloaded), LoadStatus::Loaded);
        EXPECT_EQ(reloaded.ColorCount, c.Entries);
    }
}

TEST(Grayscale, TrueColorImageWithoutPixels) {
    const LoadedImage image = LoadFixture(BuildBmp({.Width = 0, .Height = 0, .BitCount = 24}));
    const ResultImage result = Grayscale(image);
    EXPECT_EQ(result.PackedLength(), 1064u);
    EXPECT_EQ(result.OutputHeader.bfSize, 1078u);
    LoadedImage reloaded;
    EXPECT_EQ(LoadBitmapBytes(ResultFileBytes(result), reloaded), LoadStatus::Loaded);
}

// An image large enough to be converted in bands of rows on several threads:
// every byte as one pass over the rows with the plain formula writes it.
TEST(Grayscale, ImageInBandsAsOnePass) {
    const int32_t width = 1001, height = 1500;  // rows of 3003 + 1 fill bytes, 4.5 MB
    BmpFixture f{.Width = width, .Height = height, .BitCount = 24};
    std::mt19937 random(3);
    f.Rows.resize(size_t(RowBytesFor(width, 24)) * size_t(height));
    for (uint8_t& byte : f.Rows) byte = uint8_t(random());
    const LoadedImage image = LoadFixture(f);
    if (RowBandCount(image.PixelRows(), size_t(image.RowBytes)) < 2) GTEST_SKIP() << "one hardware thread";

    const ResultImage opened = BuildGrayscaleResult(image);
    // The rows' fill bytes are the loaded bytes at the same offsets.
    ResultImage expected = opened;
    const size_t tablePart = kInfoHeaderSize + 4 * size_t(opened.TableCount);
    std::copy(image.DibMemory.begin() + ptrdiff_t(tablePart),
              image.DibMemory.begin() + ptrdiff_t(expected.PackedLength()),
              expected.PackedImage.begin() + ptrdiff_t(tablePart));
    const int32_t rowBytes = RowBytesFor(width, 8);
    for (int32_t row = 0; row < height; ++row) {
        const uint8_t* source = image.Row(row);
        uint8_t* target = expected.PackedImage.data() + RowOffset(expected.PackedLength(), rowBytes, row);
        for (int32_t x = 0; x < width; ++x)
            target[x] = GrayLevel(source[3 * x + 2], source[3 * x + 1], source[3 * x]);
    }
    ResultImage result = opened;
    ConvertPixelsToGray(image, result);
    EXPECT_TRUE(result.PackedImage == expected.PackedImage);
}

}  // namespace
