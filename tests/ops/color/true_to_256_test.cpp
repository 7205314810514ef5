#include "ops/color/true_to_256.h"

#include <gtest/gtest.h>

#include <random>

#include "common/row_bands.h"
#include "tests/fixtures/bmp_builder.h"
#include "tests/fixtures/fixture_bytes.h"

namespace {

struct Bgr {
    uint8_t Blue, Green, Red;
};

// A 24-bit file of the pixels, top row first; each row's fill bytes are 0xEE
// so that a pass reading them would show.
std::vector<uint8_t> TrueColorFile(int32_t width, int32_t height, const std::vector<Bgr>& pixels) {
    BmpFixture f{.Width = width, .Height = height, .BitCount = 24, .SizeImage = 999};
    const size_t rowBytes = size_t(RowBytesFor(width, 24));
    f.Rows.assign(rowBytes * size_t(height), 0xEE);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            const Bgr& p = pixels[size_t(y) * size_t(width) + size_t(x)];
            uint8_t* target = f.Rows.data() + size_t(height - 1 - y) * rowBytes + 3 * size_t(x);
            target[0] = p.Blue;
            target[1] = p.Green;
            target[2] = p.Red;
        }
    return BuildBmp(f);
}

Bgr ColorOfKey(uint16_t key) {
    const PaletteEntry c = KeyColor(key);
    return {c.peBlue, c.peGreen, c.peRed};
}

ResultImage TrueTo256(const LoadedImage& image) {
    ResultImage result = OpenTrueTo256Result(image);
    const KeyIndexTable indexOfKey = BuildTrueTo256Palette(image, result);
    MapTrueTo256Pixels(image, indexOfKey, result);
    return result;
}

// The palette index written for pixel (x, y) of the picture, y = 0 at the top.
uint8_t IndexAt(const ResultImage& result, const LoadedImage& image, int32_t x, int32_t y) {
    return result.PackedImage[RowOffset(result.PackedLength(), RowBytesFor(image.Width, 8), y) + size_t(x)];
}

TEST(ColorKey, TopFourBitsOfEachComponent) {
    EXPECT_EQ(ColorKey(0x12, 0x34, 0x56), 0x135);
    const PaletteEntry c = KeyColor(0x135);
    EXPECT_EQ(EntryFields(c), (std::vector<int>{0x50, 0x30, 0x10, 0}));
    EXPECT_EQ(ColorKey(255, 255, 255), 0xFFF);
    EXPECT_EQ(KeyColor(0xFFF).peGreen, 240);
    EXPECT_EQ(ColorKey(15, 15, 15), 0);
}

TEST(RankByCount, ExchangeSortOrderAmongEqualCounts) {
    struct Case {
        std::vector<uint32_t> Counts;   // of keys 0, 1, 2, ... in this order
        std::vector<uint16_t> Ranking;  // the keys afterwards
    };
    const Case cases[] = {
        {{1, 1, 2}, {2, 1, 0}},                                      // a stable sort would give 2, 0, 1
        {{1, 1, 1}, {0, 1, 2}},       {{1, 1, 1, 2}, {3, 1, 2, 0}},  // stable: 3, 0, 1, 2
        {{2, 1, 2, 1}, {0, 2, 1, 3}}, {{1, 2, 3}, {2, 1, 0}},       {{5}, {0}}, {{}, {}},
    };
    for (const Case& c : cases) {
        RankTable table;
        for (const uint32_t count : c.Counts) {
            table.Rows[table.Size] = {uint16_t(table.Size), count, 0};
            ++table.Size;
        }
        RankByCount(table);
        std::vector<uint16_t> ranking;
        for (size_t i = 0; i < table.Size; ++i) ranking.push_back(table.Rows[i].Key);
        EXPECT_EQ(ranking, c.Ranking) << ::testing::PrintToString(c.Counts);
    }
}

TEST(TrueTo256, TieExample) {
    struct Case {
        std::vector<Bgr> Pixels;
        std::vector<uint8_t> Reds;     // of entries 0, 1, 2
        std::vector<uint8_t> Indexes;  // written for the pixels
    };
    const Case cases[] = {
        {{{0, 0, 0x10}, {0, 0, 0x20}, {0, 0, 0x30}, {0, 0, 0x30}}, {48, 32, 16}, {2, 1, 0, 0}},
        {{{0, 0, 0x10}, {0, 0, 0x20}, {0, 0, 0x30}}, {16, 32, 48}, {0, 1, 2}},
    };
    for (const Case& c : cases) {
        const int32_t width = int32_t(c.Pixels.size());
        const LoadedImage image = LoadFixture(TrueColorFile(width, 1, c.Pixels));
        const ResultImage result = TrueTo256(image);
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(TableEntry(result, i), (std::vector<uint8_t>{0, 0, c.Reds[i], 0})) << i;
            const PaletteEntry e = result.PaletteEntries[i];
            EXPECT_EQ(EntryFields(e), (std::vector<int>{c.Reds[i], 0, 0, 0}));
        }
        // Fewer than 256 keys: the rest of both tables is black.
        for (size_t i = 3; i < 256; ++i) {
            ASSERT_EQ(TableEntry(result, i), std::vector<uint8_t>(4, 0)) << i;
            const PaletteEntry e = result.PaletteEntries[i];
            ASSERT_TRUE(e.peRed == 0 && e.peGreen == 0 && e.peBlue == 0) << i;
        }
        EXPECT_EQ(Slice(result.PackedImage, 1064, c.Indexes.size()), c.Indexes);
    }
}

// Up to 256 keys every pixel is shown in the color of its own key.
TEST(TrueTo256, UpTo256KeysEachKeyHasItsOwnEntry) {
    for (const int keys : {1, 100, 255, 256}) {
        SCOPED_TRACE(keys);
        const int32_t width = 37, height = 29;  // 1073 pixels, rows of 111 + 1 fill bytes
        std::vector<Bgr> pixels;
        std::mt19937 random{uint32_t(keys)};
        for (int i = 0; i < width * height; ++i) {
            // Keys spread over the cube, in uneven numbers, with random low bits.
            const uint16_t key = uint16_t((i < keys ? i : int(random() % keys)) * 16 + 5);
            Bgr p = ColorOfKey(key);
            p.Blue |= uint8_t(random() & 15);
            p.Green |= uint8_t(random() & 15);
            p.Red |= uint8_t(random() & 15);
            pixels.push_back(p);
        }
        const LoadedImage image = LoadFixture(TrueColorFile(width, height, pixels));
        const ResultImage result = TrueTo256(image);
        std::vector<int> used(256, 0);
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x) {
                const Bgr& p = pixels[size_t(y * width + x)];
                const uint8_t index = IndexAt(result, image, x, y);
                ++used[index];
                const Bgr shown = ColorOfKey(ColorKey(p.Blue, p.Green, p.Red));
                ASSERT_EQ(TableEntry(result, index),
                          (std::vector<uint8_t>{shown.Blue, shown.Green, shown.Red, 0}))
                    << x << "," << y;
            }
        for (int i = 0; i < 256; ++i) EXPECT_EQ(used[size_t(i)] != 0, i < keys) << i;
        // The fill bytes of every 8-bit row (37 -> 40 bytes) stay zero.
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = width; x < 40; ++x) ASSERT_EQ(IndexAt(result, image, x, y), 0) << y;
    }
}

// 256 frequent keys with falling counts, so rank = position in the list, and
// two rare keys, each exactly as near to two entries.
TEST(TrueTo256, RareKeysTakeTheNearestEntryLowestIndexOnTies) {
    // Keys with green 128, far from both rare keys, except four.
    std::vector<uint16_t> common(256);
    for (size_t rank = 0; rank < 256; ++rank) common[rank] = uint16_t((rank >> 4) << 8 | 0x080 | (rank & 15));
    common[2] = 0x002;  // red 32: 256 from rare key 0x001
    common[7] = 0x000;  // black: 256 from 0x001 as well
    common[3] = 0xFFE;  // red 224: 256 from rare key 0xFFF
    common[5] = 0xEFF;  // blue 224: 256 from 0xFFF as well

    std::vector<Bgr> pixels;
    for (size_t rank = 0; rank < 256; ++rank)
        for (size_t n = 0; n < 300 - rank; ++n) pixels.push_back(ColorOfKey(common[rank]));
    pixels.push_back({0x0F, 0x0F, 0x1F});  // key 0x001
    pixels.push_back({0xFF, 0xFF, 0xFF});  // key 0xFFF
    const int32_t width = int32_t(pixels.size());
    const LoadedImage image = LoadFixture(TrueColorFile(width, 1, pixels));
    const ResultImage result = TrueTo256(image);

    for (size_t rank = 0; rank < 256; ++rank) {
        const Bgr c = ColorOfKey(common[rank]);
        ASSERT_EQ(TableEntry(result, rank), (std::vector<uint8_t>{c.Blue, c.Green, c.Red, 0})) << rank;
    }
    EXPECT_EQ(IndexAt(result, image, 0, 0), 0);  // the most frequent key
    EXPECT_EQ(IndexAt(result, image, width - 2, 0), 2);
    EXPECT_EQ(IndexAt(result, image, width - 1, 0), 3);
}

TEST(TrueTo256, HeadersAndSizes) {
    struct Case {
        int32_t Width, Height;
        uint32_t PackedLength;
    };
    for (Case c :
         {Case{5, 3, 3 * 8 + 1064}, {4, 2, 2 * 4 + 1064}, {0, 0, 1064}, {0, 4, 1064}, {3, 0, 1064}}) {
        SCOPED_TRACE(::testing::Message() << c.Width << "x" << c.Height);
        std::vector<uint8_t> file =
            TrueColorFile(c.Width, c.Height, std::vector<Bgr>(size_t(c.Width * c.Height), Bgr{1, 2, 250}));
        WriteU16(file.data(), 0x4241);          // bfType travels
        WriteU32(file.data() + 14 + 24, 3780);  // biXPelsPerMeter
        WriteU32(file.data() + 14 + 36, 12);    // biClrImportant
        const LoadedImage image = LoadFixture(file);
        const ResultImage result = TrueTo256(image);

        ASSERT_EQ(result.PackedLength(), c.PackedLength);
        EXPECT_EQ(result.TableCount, 256u);
        EXPECT_EQ(result.OutputHeader.bfType, 0x4241);
        EXPECT_EQ(result.OutputHeader.bfSize, c.PackedLength + 14);
        EXPECT_EQ(result.OutputHeader.bfOffBits, 1078u);
        std::vector<uint8_t> info = Slice(image.DibMemory, 0, 40);
        WriteU16(info.data() + 14, 8);  // biBitCount; biClrUsed was 0 already, biSizeImage stays 999
        EXPECT_EQ(Slice(result.PackedImage, 0, 40), info);
        EXPECT_EQ(result.PaletteEntries.size(), 256u);

        LoadedImage reloaded;
        ASSERT_EQ(LoadBitmapBytes(ResultFileBytes(result), reloaded), LoadStatus::Loaded);
        EXPECT_EQ(reloaded.ColorCount, 256u);
        EXPECT_EQ(reloaded.DibMemory, result.PackedImage);
        if (c.Width * c.Height == 0)
            EXPECT_EQ(Slice(result.PackedImage, 40, 1024), std::vector<uint8_t>(1024, 0));  // all black
        else
            EXPECT_EQ(TableEntry(result, 0), (std::vector<uint8_t>{0, 0, 240, 0}));  // low bits dropped
    }
}

// An image large enough to be counted and mapped in bands of rows on several
// threads: the counts and every written byte as one pass over the rows gives
// them, so band boundaries neither drop nor repeat a row.
TEST(TrueTo256, ImageInBandsCountsAndMapsAsOnePass) {
    const int32_t width = 1001, height = 1500;  // rows of 3003 + 1 fill bytes, 4.5 MB
    std::mt19937 random(7);
    std::vector<Bgr> pixels(size_t(width) * size_t(height));
    // Runs of equal colors as well as single ones, of every key.
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = i % 5 == 0 || i == 0 ? Bgr{uint8_t(random()), uint8_t(random()), uint8_t(random())}
                                         : pixels[i - 1];
    const LoadedImage image = LoadFixture(TrueColorFile(width, height, pixels));
    if (RowBandCount(image.PixelRows(), size_t(image.RowBytes)) < 2) GTEST_SKIP() << "one hardware thread";

    KeyCounts expected{};
    for (const Bgr& p : pixels) ++expected[ColorKey(p.Blue, p.Green, p.Red)];
    EXPECT_EQ(CountColorKeys(image), expected);

    ResultImage result = OpenTrueTo256Result(image);
    const KeyIndexTable indexOfKey = BuildTrueTo256Palette(image, result);
    MapTrueTo256Pixels(image, indexOfKey, result);
    const int32_t rowBytes = RowBytesFor(width, 8);  // 1004
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            const Bgr& p = pixels[size_t(y) * size_t(width) + size_t(x)];
            ASSERT_EQ(IndexAt(result, image, x, y), indexOfKey[ColorKey(p.Blue, p.Green, p.Red)])
                << x << ", " << y;
        }
        for (int32_t x = width; x < rowBytes; ++x) ASSERT_EQ(IndexAt(result, image, x, y), 0) << y;
    }
}

// The one lookup per pixel against what a search of the ranking from row 0
// finds, for rankings of random count tables with few to all keys and many
// equal counts.
TEST(IndexOfKeys, EqualsTheFirstRowWithTheKey) {
    std::mt19937 random(42);
    for (const size_t present :
         {size_t(1), size_t(200), size_t(256), size_t(257), size_t(1000), size_t(4096)}) {
        for (int round = 0; round < 5; ++round) {
            KeyCounts counts{};
            std::vector<uint16_t> keys(kColorKeyCount);
            for (size_t k = 0; k < keys.size(); ++k) keys[k] = uint16_t(k);
            std::shuffle(keys.begin(), keys.end(), random);
            for (size_t k = 0; k < present; ++k) counts[keys[k]] = 1 + random() % 4;
            RankTable table = CompactKeys(counts);
            ASSERT_EQ(table.Size, present);
            RankByCount(table);
            const std::vector<PaletteEntry> palette = AssignPalette(table);
            AssignNearestEntries(table, palette);
            const KeyIndexTable indexOfKey = IndexOfKeys(table);
            for (size_t k = 0; k < present; ++k) {
                const uint16_t key = keys[k];
                size_t row = 0;
                while (table.Rows[row].Key != key) ++row;
                ASSERT_EQ(indexOfKey[key], table.Rows[row].PaletteIndex) << present << "/" << key;
            }
        }
    }
}

}  // namespace
