/*
 * Inverts small built bitmaps and compares the resulting bytes with hand-worked values. A fixture
 * is loaded through LoadFixture, passed to BuildInvertResult, and the packed image is read at
 * fixed offsets: 40 header bytes, then four bytes per table entry, then the rows. With a color
 * table, the entries are inverted and the rows stay as loaded; without one, the pixel bytes
 * themselves are inverted and the fill bytes stay.
 */
#include "ops/color/invert.h"

#include <gtest/gtest.h>

#include "common/row_bands.h"
#include "image/bmp_loader.h"
#include "tests/fixtures/bmp_builder.h"
#include "tests/fixtures/fixture_bytes.h"

namespace {

TEST(Invert, GrayTableIsInvertedAndPixelsKept) {
    BmpFixture f{.Width = 3, .Height = 2, .BitCount = 8};
    f.Table = GrayRamp();
    f.Rows = {0, 1, 2, 0xEE, 253, 254, 255, 0xEE};
    const LoadedImage image = LoadFixture(f);
    const ResultImage result = BuildInvertResult(image);

    // The packed image is the file without its 14-byte file header.
    EXPECT_EQ(result.PackedLength(), image.FileHeader.bfSize - 14);
    EXPECT_EQ(result.TableCount, 256u);
    EXPECT_EQ(Slice(result.PackedImage, 0, 40), Slice(image.DibMemory, 0, 40));
    for (int i = 0; i < 256; ++i) {
        const uint8_t v = uint8_t(255 - i);
        EXPECT_EQ(TableEntry(result, size_t(i)), (std::vector<uint8_t>{v, v, v, 0}));
        EXPECT_EQ(result.PaletteEntries[i].peRed, v);
    }
    // The rows start at 40 + 4 * 256 = 1064; the indexes stay, since the table they point into
    // already carries the inversion.
    EXPECT_EQ(Slice(result.PackedImage, 1064, 8), f.Rows);
}

// The packed table holds blue, green, red while PaletteEntries holds red first: {10, 20, 30}
// becomes 245, 235, 225 in the table and 225, 235, 245 in the palette. The fourth byte becomes 0
// rather than 255 - 0x55.
TEST(Invert, TableEntriesSwapIntoPaletteOrderAndLoseReservedBytes) {
    BmpFixture f{.Width = 1, .Height = 1, .BitCount = 8, .ClrUsed = 2};
    f.Table = {{10, 20, 30, 0x55}, {0, 128, 255, 0xFF}};
    f.Rows = {1, 0, 0, 0};
    const ResultImage result = BuildInvertResult(LoadFixture(f));
    EXPECT_EQ(Slice(result.PackedImage, 40, 8), (std::vector<uint8_t>{245, 235, 225, 0, 255, 127, 0, 0}));
    ASSERT_EQ(result.PaletteEntries.size(), 2u);
    const PaletteEntry e = result.PaletteEntries[0];
    EXPECT_EQ(EntryFields(e), (std::vector<int>{225, 235, 245, 0}));
}

TEST(Invert, TrueColorInvertsPixelBytesAndKeepsFillBytes) {
    // Width 1: three pixel bytes and one fill byte per row.
    BmpFixture f{.Width = 1, .Height = 2, .BitCount = 24};
    f.Rows = {0, 1, 255, 0xA1, 100, 200, 50, 0xB2};
    const ResultImage result = BuildInvertResult(LoadFixture(f));
    EXPECT_TRUE(result.PaletteEntries.empty());
    EXPECT_EQ(result.TableCount, 0u);
    EXPECT_EQ(Slice(result.PackedImage, 40, 8),
              (std::vector<uint8_t>{255, 254, 0, 0xA1, 155, 55, 205, 0xB2}));
}

// Large enough to be inverted in several bands of rows: every pixel byte
// inverted once, every fill byte kept, whichever band its row fell in.
TEST(Invert, LargeTrueColorImageInvertedInBands) {
    BmpFixture f{.Width = 1001, .Height = 1200, .BitCount = 24};  // 3004 bytes a row, the last one fill
    if (RowBandCount(f.Height, 3004) < 2) GTEST_SKIP() << "one hardware thread";
    f.Rows.resize(3004 * size_t(f.Height));
    for (size_t i = 0; i < f.Rows.size(); ++i) f.Rows[i] = uint8_t(i * 2654435761u >> 11);
    const ResultImage result = BuildInvertResult(LoadFixture(f));
    ASSERT_EQ(result.PackedImage.size(), 40 + f.Rows.size());
    size_t wrong = 0;
    for (size_t i = 0; i < f.Rows.size(); ++i) {
        // 1001 pixels take 3003 bytes, so offset 3003 of each 3004-byte row is its one fill byte.
        const bool fill = i % 3004 == 3003;
        // A byte inverted twice would be back at its source value, so a row shared by two bands
        // counts as wrong just like a skipped one.
        wrong += result.PackedImage[40 + i] != (fill ? f.Rows[i] : uint8_t(~f.Rows[i]));
    }
    EXPECT_EQ(wrong, 0u);
}

// The table decides, not the bit count: one entry moves the row to offset 44, and its bytes 9, 8,
// 7 stay.
TEST(Invert, TrueColorImageWithATableTakesTheTablePath) {
    BmpFixture f{.Width = 1, .Height = 1, .BitCount = 24, .ClrUsed = 1};
    f.Table = {{1, 2, 3, 0}};
    f.Rows = {9, 8, 7, 6};
    const ResultImage result = BuildInvertResult(LoadFixture(f));
    EXPECT_EQ(Slice(result.PackedImage, 40, 8), (std::vector<uint8_t>{254, 253, 252, 0, 9, 8, 7, 6}));
    EXPECT_EQ(result.PaletteEntries.size(), 1u);
}

TEST(Invert, InvertingTheResultGivesTheImageBack) {
    BmpFixture f{.Width = 5, .Height = 3, .BitCount = 24};
    for (int i = 0; i < 48; ++i) f.Rows.push_back(uint8_t(i * 37));
    const LoadedImage image = LoadFixture(f);
    ResultImage once = BuildInvertResult(image);

    // Headers and sizes come from the loaded image; only the packed bytes are replaced, which fits
    // because inversion keeps the length.
    LoadedImage inverted = image;
    inverted.DibMemory = once.PackedImage;
    EXPECT_EQ(BuildInvertResult(inverted).PackedImage, image.DibMemory);
    EXPECT_EQ(BuildInvertResult(image).PackedImage, once.PackedImage);  // the loaded image is untouched
}

// With neither table nor rows, just the 40-byte info header remains.
TEST(Invert, ImageWithoutPixels) {
    const ResultImage result = BuildInvertResult(LoadFixture({.Width = 0, .Height = 0, .BitCount = 24}));
    EXPECT_EQ(result.PackedLength(), 40u);
}

}  // namespace
