/*
 * Checks the bitmap loader by building small BMP files in memory, changing chosen header bytes,
 * and comparing the returned status and the image's fields with values worked out by hand. Most
 * tests run BuildBmp and then LoadBitmapBytes; the size limits go through ReadBitmapHeaders alone,
 * so that huge images need no rows. Together the cases fix an order of refusal: color count and
 * offset, then size, then compression. A case meant to reach a later test must therefore satisfy
 * the earlier ones, which is why the fixtures size their color tables so carefully.
 */
#include "image/bmp_loader.h"

#include <gtest/gtest.h>

#include <initializer_list>

#include "tests/fixtures/bmp_builder.h"

namespace {

// Byte positions in the whole file, so the 14 bytes of the file header are included: 28 is 14 + 14
// and 46 is 14 + 32. They serve both as places to write and as lengths that cut a file just before
// that field.
constexpr size_t kOffBits = 10, kBitCount = 28, kClrUsed = 46;

TEST(RowBytes, PadsEachRowToFourBytes) {
    struct Case {
        int32_t Width;
        uint16_t Bits;
        int32_t RowBytes;
    };
    // Rows are rounded up to whole 32-bit units. For 33 pixels of 1 bit, (33 + 31) / 32 = 2 units,
    // or 8 bytes; 3 pixels of 24 bits take 9 bytes and are padded to 12. Width 0 is accepted and
    // gives empty rows.
    for (Case c : {Case{1, 8, 4}, {33, 1, 8}, {5, 4, 4}, {1, 24, 4}, {3, 24, 12}, {0, 24, 0}}) {
        BmpFixture f{.Width = c.Width, .Height = 1, .BitCount = c.Bits};
        // The count is left to follow from the bit count, so the table needs 2^bits entries, or
        // the offset would not match and the load would be refused before RowBytes could be
        // checked.
        if (c.Bits <= 8) f.Table.resize(size_t(1) << c.Bits);
        f.Rows.resize(size_t(c.RowBytes));
        LoadedImage image;
        ASSERT_EQ(LoadBitmapBytes(BuildBmp(f), image), LoadStatus::Loaded) << c.Width << "x" << c.Bits;
        EXPECT_EQ(image.RowBytes, c.RowBytes) << c.Width << "x" << c.Bits;
    }
}

TEST(BmpLoader, ColorCountAndTheOffsetItRequires) {
    struct Case {
        uint16_t Bits;
        uint32_t ClrUsed;
        uint32_t TableCount;
    };
    // With biClrUsed 0 the count comes from the bit count: 2, 16, 256, or none for 24 bits. A
    // nonzero biClrUsed is taken as it stands, even for 16 and 32 bits, which have no default.
    for (Case c : {Case{1, 0, 2},
                   {4, 0, 16},
                   {8, 0, 256},
                   {24, 0, 0},
                   {8, 100, 100},
                   {24, 3, 3},
                   {1, 5, 5},
                   {16, 2, 2},
                   {32, 1, 1}}) {
        BmpFixture f{.Width = 2, .Height = 2, .BitCount = c.Bits, .ClrUsed = c.ClrUsed};
        f.Table.resize(c.TableCount);
        f.Rows.resize(2 * size_t(RowBytesFor(2, c.Bits)));
        std::vector<uint8_t> file = BuildBmp(f);
        LoadedImage image;
        ASSERT_EQ(LoadBitmapBytes(file, image), LoadStatus::Loaded) << c.Bits << "/" << c.ClrUsed;
        EXPECT_EQ(image.ColorCount, c.TableCount);
        // For 8 bits with 100 colors used this is 54 + 400 = 454, not the 1078 of a full table.
        EXPECT_EQ(image.FileHeader.bfOffBits, 54 + 4 * c.TableCount);

        // One entry more or less in bfOffBits is refused.
        for (uint32_t wrong : {54 + 4 * c.TableCount - 4, 54 + 4 * c.TableCount + 4}) {
            WriteU32(file.data() + kOffBits, wrong);
            EXPECT_EQ(LoadBitmapBytes(file, image), LoadStatus::InvalidColorNumbers)
                << c.Bits << "/" << wrong;
        }
    }
}

TEST(BmpLoader, RefusesBitCountsWithoutADefaultTable) {
    // The list type is spelled out because plain numbers would make the elements int, and an int
    // variable cannot initialize the 16-bit BitCount inside braces without a narrowing error.
    for (uint16_t bits : std::initializer_list<uint16_t>{0, 2, 3, 16, 32}) {
        BmpFixture f{.Width = 1, .Height = 1, .BitCount = bits};
        f.Rows.resize(4);
        LoadedImage image;
        EXPECT_EQ(LoadBitmapBytes(BuildBmp(f), image), LoadStatus::InvalidColorNumbers) << bits;
    }
}

TEST(BmpLoader, HugeColorCountDoesNotWrapIntoAMatchingOffset) {
    // 54 + 4 * 2^30 wraps to 54 in 32 bits.
    BmpFixture f{.Width = 1, .Height = 1, .BitCount = 24, .ClrUsed = 0x40000000};
    f.Rows.resize(4);
    std::vector<uint8_t> file = BuildBmp(f);
    // The offset is set to exactly what a wrapped 32-bit sum would give, so the refusal shows that
    // the comparison is made without wrapping.
    WriteU32(file.data() + kOffBits, 54);
    LoadedImage image;
    EXPECT_EQ(LoadBitmapBytes(file, image), LoadStatus::InvalidColorNumbers);
}

TEST(BmpLoader, RefusesSizesOutsideThirtyTwoBits) {
    struct Case {
        int32_t Width;
        int32_t Height;
        uint16_t Bits;
        LoadStatus Status;
    };
    // Height 0 isolates the limit on the row width. For the total, rows of 12 bytes are used:
    // 178956966 of them plus 54 make 2147483646, one below the limit, while four more rows pass
    // it.
    const Case cases[] = {
        {-1, 1, 24, LoadStatus::InvalidBitmapSize},        // negative width
        {1, -1, 24, LoadStatus::InvalidBitmapSize},        // top-down rows
        {89478484, 0, 24, LoadStatus::Loaded},             // 24 * w + 31 = 2^31 - 1
        {89478485, 0, 24, LoadStatus::InvalidBitmapSize},  // 24 * w + 31 > 2^31 - 1
        {0x7FFFFFE0, 0, 1, LoadStatus::Loaded},            // w + 31 = 2^31 - 1
        {0x7FFFFFE1, 0, 1, LoadStatus::InvalidBitmapSize},
        {4, 0x7FFFFFFF / 12 - 4, 24, LoadStatus::Loaded},         // 54 + rows just fits
        {4, 0x7FFFFFFF / 12, 24, LoadStatus::InvalidBitmapSize},  // 54 + rows does not
        {1024, 1 << 20, 24, LoadStatus::InvalidBitmapSize},       // rows alone beyond 2^31 - 1
    };
    for (const Case& c : cases) {
        uint8_t headers[kHeadersSize] = {};
        // The 1-bit cases get their two table entries so that the offset is right and the status
        // depends on the size alone.
        std::vector<uint8_t> file = BuildBmp({.Width = c.Width,
                                              .Height = c.Height,
                                              .BitCount = c.Bits,
                                              .Table = std::vector<Quad>(c.Bits == 1 ? 2 : 0)});
        std::copy_n(file.begin(), kHeadersSize, headers);
        LoadedImage image;
        EXPECT_EQ(ReadBitmapHeaders(headers, image), c.Status) << c.Width << " x " << c.Height;
    }
}

TEST(BmpLoader, RefusesCompressedRowsOnlyAfterTheOtherTests) {
    BmpFixture rle8{.Width = 4, .Height = 2, .BitCount = 8, .Table = GrayRamp(), .Compression = 1};
    rle8.Rows = {4, 16, 0, 0, 4, 200, 0, 1};  // two runs of four pixels, end of line, end of picture
    BmpFixture rle4{.Width = 4, .Height = 2, .BitCount = 4, .Compression = 2};
    rle4.Table.resize(16);
    rle4.Rows = {8, 0x12, 0, 1};  // eight pixels alternating 1 and 2, end of picture
    // Bit fields after a 40-byte header: the three masks where a table of
    // three entries would be, so biClrUsed 3 passes the offset test.
    BmpFixture fields{.Width = 2, .Height = 1, .BitCount = 16, .ClrUsed = 3, .Compression = 3};
    fields.Table = {Quad{0, 0xF8, 0, 0}, Quad{0xE0, 0x07, 0, 0}, Quad{0x1F, 0, 0, 0}};
    fields.Rows.assign(4, 0x55);
    // The control case: the 8 run-length bytes are also exactly two plain rows of 4 bytes, so only
    // the compression field separates this file from the refused one.
    BmpFixture plain = rle8;
    plain.Compression = 0;
    BmpFixture fieldsWithoutCount = fields;  // 32 bits and biClrUsed 0: no table to assume
    fieldsWithoutCount.BitCount = 32;
    fieldsWithoutCount.ClrUsed = 0;
    // Both compressed and top-down, so the status tells which test comes first: the size.
    BmpFixture topDown = rle8;
    topDown.Height = -2;

    const struct {
        const char* Name;
        BmpFixture Fixture;
        LoadStatus Status;
    } cases[] = {
        {"run-length 8 bits", rle8, LoadStatus::Compressed},
        {"run-length 4 bits", rle4, LoadStatus::Compressed},
        {"bit fields", fields, LoadStatus::Compressed},
        {"the same rows uncompressed", plain, LoadStatus::Loaded},
        {"bit fields without a table to assume", fieldsWithoutCount, LoadStatus::InvalidColorNumbers},
        {"run-length top-down", topDown, LoadStatus::InvalidBitmapSize},
    };
    for (const auto& c : cases) {
        LoadedImage image;
        EXPECT_EQ(LoadBitmapBytes(BuildBmp(c.Fixture), image), c.Status) << c.Name;
        if (c.Status != LoadStatus::Loaded) {
            EXPECT_FALSE(image.IsLoaded()) << c.Name;
        }
    }

    // A larger header puts the table later: the offset test refuses that first.
    std::vector<uint8_t> v5 = BuildBmp(rle8);
    // The header itself stays at 40 bytes; only the offset changes, to 1162 where 256 colors
    // require 1078.
    WriteU32(v5.data() + kOffBits, 14 + 124 + 1024);
    LoadedImage image;
    EXPECT_EQ(LoadBitmapBytes(v5, image), LoadStatus::InvalidColorNumbers);
}

TEST(BmpLoader, CompressedRefusalIsAWarningOfItsOwn) {
    const Refusal message = LoadRefusal(LoadStatus::Compressed);
    EXPECT_EQ(message.Text, "Compressed bitmaps are not supported!");
    EXPECT_EQ(message.Caption, "Error Message");
}

TEST(BmpLoader, RecomputesBfSizeAndKeepsTheRestOfTheHeaders) {
    // Neither the unusual type nor a biSizeImage that disagrees with the 24 bytes of rows prevents
    // loading, and both values are kept.
    BmpFixture f{.Width = 3, .Height = 2, .BitCount = 24, .Type = 0x5A5A, .SizeImage = 999};
    f.Rows.assign(24, 7);
    std::vector<uint8_t> file = BuildBmp(f);
    WriteU32(file.data() + 2, 12345);  // a wrong bfSize
    file.push_back(1);                 // and trailing bytes: neither counts
    LoadedImage image;
    ASSERT_EQ(LoadBitmapBytes(file, image), LoadStatus::Loaded);
    EXPECT_EQ(image.FileHeader.bfSize, 54u + 24u);
    EXPECT_EQ(image.FileHeader.bfType, 0x5A5A);
    EXPECT_EQ(image.InfoHeader.biSizeImage, 999u);
    EXPECT_EQ(image.Width, 3);
    EXPECT_EQ(image.Height, 2);
    // DibMemory holds the 40-byte info header and 24 bytes of rows, without the file header or the
    // extra byte at the end.
    ASSERT_EQ(image.DibMemory.size(), 64u);
    EXPECT_TRUE(std::equal(image.DibMemory.begin(), image.DibMemory.end(), file.begin() + 14));
}

TEST(BmpLoader, ShortFileLoadsWithZeros) {
    BmpFixture f{.Width = 2, .Height = 2, .BitCount = 8};
    f.Table = GrayRamp();
    f.Rows.assign(8, 0xAB);
    std::vector<uint8_t> file = BuildBmp(f);
    file.resize(file.size() - 5);  // the last row loses its bytes 3 .. 7
    LoadedImage image;
    ASSERT_EQ(LoadBitmapBytes(file, image), LoadStatus::Loaded);
    ASSERT_EQ(image.DibMemory.size(), 40u + 1024u + 8u);
    // Each row is 4 bytes, 2 pixels and 2 of padding, so the cut takes the end of the first stored
    // row and the whole second one. The buffer keeps its full size.
    const std::vector<uint8_t> pixels(image.DibMemory.end() - 8, image.DibMemory.end());
    EXPECT_EQ(pixels, (std::vector<uint8_t>{0xAB, 0xAB, 0xAB, 0, 0, 0, 0, 0}));
}

TEST(BmpLoader, HeaderBytesTheFileDoesNotSupplyAreZero) {
    // A 24-bit header cut at biClrUsed: the missing bytes count as 0, so the
    // file is a 24-bit image without a table that needs bfOffBits 54.
    std::vector<uint8_t> file = BuildBmp({.Width = 1, .Height = 1, .BitCount = 24, .ClrUsed = 0});
    file.resize(kClrUsed);
    LoadedImage image;
    // Were 77 to survive, the required offset would be 54 + 4 * 77 = 362 and this file would be
    // refused.
    image.InfoHeader.biClrUsed = 77;  // left by an earlier load
    ASSERT_EQ(LoadBitmapBytes(file, image), LoadStatus::Loaded);
    EXPECT_EQ(image.ColorCount, 0u);
    EXPECT_EQ(image.InfoHeader.biClrUsed, 0u);

    // Too short to hold biBitCount: a bit count of 0 has no table to assume.
    file.resize(kBitCount);
    // The image still holds the 24 bits of the load above, so the refusal also shows that an old
    // bit count is not reused.
    EXPECT_EQ(LoadBitmapBytes(file, image), LoadStatus::InvalidColorNumbers);
    EXPECT_EQ(LoadBitmapBytes({}, image), LoadStatus::InvalidColorNumbers);
}

TEST(BmpLoader, PaletteEntriesSwapRedAndBlue) {
    // Table entries are stored blue, green, red and a fourth byte. That last byte, 4 in the first
    // entry, is not carried into peFlags, which is 0.
    const uint8_t table[] = {1, 2, 3, 4, 10, 20, 30, 40};
    const std::vector<PaletteEntry> entries = TablePaletteEntries(table, 2);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].peRed, 3);
    EXPECT_EQ(entries[0].peGreen, 2);
    EXPECT_EQ(entries[0].peBlue, 1);
    EXPECT_EQ(entries[0].peFlags, 0);
    EXPECT_EQ(entries[1].peRed, 30);
    EXPECT_EQ(entries[1].peBlue, 10);
}

}  // namespace
