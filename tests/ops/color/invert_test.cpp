#include "ops/color/invert.h"

#include <gtest/gtest.h>

#include "common/row_bands.h"
#include "image/bmp_loader.h"
#include "tests/fixtures/bmp_builder.h"
#include "tests/fixtures/fixture_bytes.h"

namespace {

TEST(Invert, GrayTableIsInvertedAndPixelsKept) {
    BmpFixture f{.width = 3, .height = 2, .bitCount = 8};
    f.table = GrayRamp();
    f.rows = {0, 1, 2, 0xEE, 253, 254, 255, 0xEE};
    const LoadedImage image = LoadFixture(f);
    const ResultImage result = BuildInvertResult(image);

    EXPECT_EQ(result.PackedLength(), image.FileHeader.bfSize - 14);
    EXPECT_EQ(result.TableCount, 256u);
    EXPECT_EQ(std::string(result.OutputPath), "c:\\invert.bmp");
    EXPECT_EQ(Slice(result.PackedImage, 0, 40), Slice(image.DibMemory, 0, 40));
    for (int i = 0; i < 256; ++i) {
        const uint8_t v = uint8_t(255 - i);
        EXPECT_EQ(TableEntry(result, size_t(i)), (std::vector<uint8_t>{v, v, v, 0}));
        EXPECT_EQ(result.PaletteEntries[i].peRed, v);
    }
    EXPECT_EQ(Slice(result.PackedImage, 1064, 8), f.rows);
}

TEST(Invert, TableEntriesSwapIntoPaletteOrderAndLoseReservedBytes) {
    BmpFixture f{.width = 1, .height = 1, .bitCount = 8, .clrUsed = 2};
    f.table = {{10, 20, 30, 0x55}, {0, 128, 255, 0xFF}};
    f.rows = {1, 0, 0, 0};
    const ResultImage result = BuildInvertResult(LoadFixture(f));
    EXPECT_EQ(Slice(result.PackedImage, 40, 8), (std::vector<uint8_t>{245, 235, 225, 0, 255, 127, 0, 0}));
    ASSERT_EQ(result.PaletteEntries.size(), 2u);
    const PaletteEntry e = result.PaletteEntries[0];
    EXPECT_EQ(EntryFields(e), (std::vector<int>{225, 235, 245, 0}));
}

TEST(Invert, TrueColorInvertsPixelBytesAndKeepsFillBytes) {
    // Width 1: three pixel bytes and one fill byte per row.
    BmpFixture f{.width = 1, .height = 2, .bitCount = 24};
    f.rows = {0, 1, 255, 0xA1, 100, 200, 50, 0xB2};
    const ResultImage result = BuildInvertResult(LoadFixture(f));
    EXPECT_TRUE(result.PaletteEntries.empty());
    EXPECT_EQ(result.TableCount, 0u);
    EXPECT_EQ(Slice(result.PackedImage, 40, 8),
              (std::vector<uint8_t>{255, 254, 0, 0xA1, 155, 55, 205, 0xB2}));
}

// Large enough to be inverted in several bands of rows: every pixel byte
// inverted once, every fill byte kept, whichever band its row fell in.
TEST(Invert, LargeTrueColorImageInvertedInBands) {
    BmpFixture f{.width = 1001, .height = 1200, .bitCount = 24};  // 3004 bytes a row, the last one fill
    if (RowBandCount(f.height, 3004) < 2) GTEST_SKIP() << "one hardware thread";
    f.rows.resize(3004 * size_t(f.height));
    for (size_t i = 0; i < f.rows.size(); ++i) f.rows[i] = uint8_t(i * 2654435761u >> 11);
    const ResultImage result = BuildInvertResult(LoadFixture(f));
    ASSERT_EQ(result.PackedImage.size(), 40 + f.rows.size());
    size_t wrong = 0;
    for (size_t i = 0; i < f.rows.size(); ++i) {
        const bool fill = i % 3004 == 3003;
        wrong += result.PackedImage[40 + i] != (fill ? f.rows[i] : uint8_t(~f.rows[i]));
    }
    EXPECT_EQ(wrong, 0u);
}

TEST(Invert, TrueColorImageWithATableTakesTheTablePath) {
    BmpFixture f{.width = 1, .height = 1, .bitCount = 24, .clrUsed = 1};
    f.table = {{1, 2, 3, 0}};
    f.rows = {9, 8, 7, 6};
    const ResultImage result = BuildInvertResult(LoadFixture(f));
    EXPECT_EQ(Slice(result.PackedImage, 40, 8), (std::vector<uint8_t>{254, 253, 252, 0, 9, 8, 7, 6}));
    EXPECT_EQ(result.PaletteEntries.size(), 1u);
}

TEST(Invert, InvertingTheResultGivesTheImageBack) {
    BmpFixture f{.width = 5, .height = 3, .bitCount = 24};
    for (int i = 0; i < 48; ++i) f.rows.push_back(uint8_t(i * 37));
    const LoadedImage image = LoadFixture(f);
    ResultImage once = BuildInvertResult(image);

    LoadedImage inverted = image;
    inverted.DibMemory = once.PackedImage;
    EXPECT_EQ(BuildInvertResult(inverted).PackedImage, image.DibMemory);
    EXPECT_EQ(BuildInvertResult(image).PackedImage, once.PackedImage);  // the loaded image is untouched
}

TEST(Invert, ImageWithoutPixels) {
    const ResultImage result = BuildInvertResult(LoadFixture({.width = 0, .height = 0, .bitCount = 24}));
    EXPECT_EQ(result.PackedLength(), 40u);
}

}  // namespace
