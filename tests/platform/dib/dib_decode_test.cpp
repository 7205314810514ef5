// Decoding packed images: every bit depth, bottom-up rows, fill bytes, and
// indices with no table entry.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <vector>

#include "common/row_bands.h"

#include "platform/dib/dib_decode.h"

namespace {

constexpr uint32_t kBlack = 0xFF000000;
constexpr DibTableEntry kRed = {0, 0, 255, 0}, kGreen = {0, 255, 0, 0}, kBlue = {255, 0, 0, 0};

std::vector<uint32_t> Decode(DibHeader header, const std::vector<DibTableEntry>& table,
                             const std::vector<uint8_t>& bits, DibPixelOrder order = DibPixelOrder::Rgb,
                             const std::function<void()>& turn = {}) {
    DibInput input{header, table.data(), uint32_t(table.size()), bits.data(), bits.size()};
    std::optional<DibPicture> picture = DecodeDib(input, order, turn);
    if (!picture) return {};
    EXPECT_EQ(picture->Width, header.Width);
    EXPECT_EQ(picture->Height, header.Height);
    return {picture->Pixels.get(), picture->Pixels.get() + size_t(header.Width) * size_t(header.Height)};
}

TEST(DecodeDib, OneBitRowsAreMostSignificantBitFirstAndBottomUp) {
    const std::vector<uint8_t> bits = {
        0b10100000, 0b01000000, 0xFF, 0xFF,  // stored first: the bottom row; fill bytes set
        0b01100000, 0b11000000, 0xFF, 0xFF,  // the top row
    };
    const std::vector<uint32_t> pixels = Decode({10, 2, 1, 0}, {kRed, kBlue}, bits);
    const uint32_t r = 0xFFFF0000, b = 0xFF0000FF;
    EXPECT_EQ(pixels, (std::vector<uint32_t>{r, b, b, r, r, r, r, r, b, b,  // top
                                             b, r, b, r, r, r, r, r, r, b}));
}

TEST(DecodeDib, FourBitsTakeTheHighNibbleFirst) {
    std::vector<DibTableEntry> table(16);
    table[1] = kRed;
    table[2] = kGreen;
    table[15] = kBlue;
    // Width 3: one row of 4 bytes, the low nibble of byte 1 and bytes 2, 3 fill.
    const std::vector<uint32_t> pixels = Decode({3, 1, 4, 0}, table, {0x12, 0xFF, 0x11, 0x11});
    EXPECT_EQ(pixels, (std::vector<uint32_t>{0xFFFF0000, 0xFF00FF00, 0xFF0000FF}));
}

TEST(DecodeDib, EightBitsWithATableShorterThanTheIndices) {
    // biClrUsed 100: index 99 is the last entry, 200 has none.
    std::vector<DibTableEntry> table(100, kGreen);
    table[99] = kBlue;
    const std::vector<uint8_t> bits = {200, 99, 0xEE, 0xEE,  // bottom row, then fill
                                       0,   7,  0xEE, 0xEE};
    EXPECT_EQ(Decode({2, 2, 8, 100}, table, bits),
              (std::vector<uint32_t>{0xFF00FF00, 0xFF00FF00, kBlack, 0xFF0000FF}));
}

TEST(DecodeDib, IndicesBeyondTheEntriesGivenOrImpliedAreBlack) {
    struct Case {
        const char* What;
        DibHeader Header;
        size_t EntriesGiven;
        uint8_t PixelByte;
        uint32_t Expected;
    };
    const Case cases[] = {
        {"8 bits, 256 implied, 2 given: index 5", {1, 1, 8, 0}, 2, 5, kBlack},
        {"8 bits, 256 implied, 2 given: index 1", {1, 1, 8, 0}, 2, 1, 0xFF0000FF},
        {"1 bit with biClrUsed 1: index 1", {1, 1, 1, 1}, 2, 0x80, kBlack},
        {"4 bits with biClrUsed 2: index 2", {1, 1, 4, 2}, 16, 0x20, kBlack},
        {"4 bits with biClrUsed 2: index 1", {1, 1, 4, 2}, 16, 0x10, 0xFF0000FF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        std::vector<DibTableEntry> table(c.EntriesGiven, kBlue);
        table[0] = kRed;
        EXPECT_EQ(Decode(c.Header, table, {c.PixelByte, 0, 0, 0}), std::vector<uint32_t>{c.Expected});
    }
}

TEST(DecodeDib, TrueColorIsBlueGreenRedAndIgnoresAnyTable) {
    const std::vector<uint8_t> bits = {
        1, 2, 3, 4,  5,  6,  0xAA, 0xAA,  // bottom row: two pixels and two fill bytes
        7, 8, 9, 10, 11, 12, 0xAA, 0xAA,
    };
    EXPECT_EQ(Decode({2, 2, 24, 3}, {kRed, kGreen, kBlue}, bits),
              (std::vector<uint32_t>{0xFF090807, 0xFF0C0B0A, 0xFF030201, 0xFF060504}));
}

// The canvas's order: red, green, blue, alpha in memory, from the table as
// from the pixels, black where the table has no entry.
TEST(DecodeDib, BgrOrderHoldsRedInTheLowByteForEveryDepth) {
    const std::vector<uint8_t> trueColor = {1, 2, 3, 4, 5, 6, 0xAA, 0xAA, 7, 8, 9, 10, 11, 12, 0xAA, 0xAA};
    EXPECT_EQ(Decode({2, 2, 24, 0}, {}, trueColor, DibPixelOrder::Bgr),
              (std::vector<uint32_t>{0xFF070809, 0xFF0A0B0C, 0xFF010203, 0xFF040506}));
    EXPECT_EQ(Decode({4, 1, 8, 3}, {kRed, kGreen, kBlue}, {0, 1, 2, 3}, DibPixelOrder::Bgr),
              (std::vector<uint32_t>{0xFF0000FF, 0xFF00FF00, 0xFFFF0000, kBlack}));
    EXPECT_EQ(Decode({2, 1, 4, 2}, {kRed, kBlue}, {0x10, 0, 0, 0}, DibPixelOrder::Bgr),
              (std::vector<uint32_t>{0xFFFF0000, 0xFF0000FF}));
    EXPECT_EQ(Decode({2, 1, 1, 2}, {kRed, kBlue}, {0x80, 0, 0, 0}, DibPixelOrder::Bgr),
              (std::vector<uint32_t>{0xFFFF0000, 0xFF0000FF}));
}

// Every width from 1 to 9 (rows with 0 to 3 fill bytes), in both orders:
// each pixel is its own three bytes, the fill bytes and the next pixel's
// bytes play no part. The rows are exactly as long as the header implies,
// so that a read past the top row, the last stored, leaves the buffer
// (AddressSanitizer catches it).
TEST(DecodeDib, TrueColorOfEveryWidthReadsEachPixelsOwnBytes) {
    constexpr int32_t kHeight = 3;
    for (int32_t width = 1; width <= 9; ++width) {
        SCOPED_TRACE(width);
        const DibHeader header{width, kHeight, 24, 0};
        const size_t rowBytes = size_t(*DibPixelBytes(header) / kHeight);
        std::vector<uint8_t> packed(rowBytes * kHeight);
        for (size_t i = 0; i < packed.size(); ++i) packed[i] = uint8_t(255 - 37 * i);
        for (const DibPixelOrder order : {DibPixelOrder::Rgb, DibPixelOrder::Bgr}) {
            std::vector<uint32_t> expected;
            for (int32_t y = 0; y < kHeight; ++y)
                for (int32_t x = 0; x < width; ++x) {
                    const uint8_t* p = packed.data() + size_t(kHeight - 1 - y) * rowBytes + 3 * size_t(x);
                    const uint32_t low = order == DibPixelOrder::Rgb ? p[0] : p[2];
                    const uint32_t high = order == DibPixelOrder::Rgb ? p[2] : p[0];
                    expected.push_back(kBlack | high << 16 | uint32_t(p[1]) << 8 | low);
                }
            EXPECT_EQ(Decode(header, {}, packed, order), expected);
        }
    }
}

TEST(DecodeDib, EmptyImagesDecodeToNoPixels) {
    EXPECT_TRUE(DecodeDib({{0, 5, 8, 0}, nullptr, 0, nullptr, 0}).has_value());
    EXPECT_TRUE(DecodeDib({{5, 0, 24, 0}, nullptr, 0, nullptr, 0}).has_value());
}

TEST(DecodeDib, RefusesWhatItCannotDecodeWithinBounds) {
    struct Case {
        const char* What;
        DibHeader Header;
        uint64_t BitsLength;
    };
    const Case cases[] = {
        {"negative width", {-1, 1, 8, 0}, 4},
        {"negative height (top-down rows)", {1, -1, 8, 0}, 4},
        {"16 bits", {1, 1, 16, 0}, 4},
        {"32 bits", {1, 1, 32, 0}, 4},
        {"0 bits", {1, 1, 0, 0}, 4},
        {"rows shorter than the header says", {3, 2, 24, 0}, 23},
        {"row bytes beyond 32 bits", {INT32_MAX, 1, 24, 0}, UINT64_MAX},
        {"pixel bytes beyond 32 bits", {65536, 65537, 8, 0}, UINT64_MAX},
        {"picture beyond 32 bits", {65536, 16385, 1, 0}, UINT64_MAX},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        static const uint8_t bits[4] = {};
        EXPECT_FALSE(DecodeDib({c.Header, nullptr, 0, bits, c.BitsLength}).has_value());
    }
    EXPECT_EQ(DibPixelBytes({3, 2, 24, 0}), 24u);
    EXPECT_EQ(DibPixelBytes({33, 1, 1, 0}), 8u);
}

// Pictures large enough to be decoded in several bands of rows, each pixel
// checked against the plain reading of its packed row: no row is missed,
// doubled or placed in the wrong band.
TEST(DecodeDib, LargePicturesDecodedInBandsEqualThePlainReading) {
    constexpr int32_t kWidth = 1027, kHeight = 1100;  // over 4 MiB of pixels
    if (RowBandCount(kHeight, size_t(kWidth) * 4) < 2) GTEST_SKIP() << "one hardware thread";
    std::vector<DibTableEntry> table(200);
    for (size_t i = 0; i < table.size(); ++i) table[i] = {uint8_t(i), uint8_t(3 * i), uint8_t(7 * i), 0};
    for (const uint16_t bits : std::initializer_list<uint16_t>{1, 4, 8, 24}) {
        SCOPED_TRACE(bits);
        const DibHeader header{kWidth, kHeight, bits,
                               bits == 24 ? 0u : uint32_t(std::min<size_t>(table.size(), 1u << bits))};
        const size_t rowBytes = size_t(*DibPixelBytes(header) / kHeight);
        std::vector<uint8_t> packed(rowBytes * kHeight);
        for (size_t i = 0; i < packed.size(); ++i) packed[i] = uint8_t(i * 2654435761u >> 13);
        const std::vector<uint32_t> pixels = Decode(header, table, packed);
        ASSERT_EQ(pixels.size(), size_t(kWidth) * kHeight);
        size_t wrong = 0;
        for (int32_t y = 0; y < kHeight; ++y) {
            const uint8_t* row = packed.data() + size_t(kHeight - 1 - y) * rowBytes;
            for (int32_t x = 0; x < kWidth; ++x) {
                uint32_t expected;
                if (bits == 24) {
                    expected = 0xFF000000u | uint32_t(row[3 * x + 2]) << 16 | uint32_t(row[3 * x + 1]) << 8 |
                               row[3 * x];
                } else {
                    const size_t bit = size_t(x) * bits;
                    const unsigned index = (row[bit / 8] >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
                    const DibTableEntry e = index < header.ClrUsed ? table[index] : DibTableEntry{0, 0, 0, 0};
                    expected = 0xFF000000u | uint32_t(e.Red) << 16 | uint32_t(e.Green) << 8 | e.Blue;
                }
                wrong += pixels[size_t(y) * kWidth + size_t(x)] != expected;
            }
        }
        EXPECT_EQ(wrong, 0u);
    }
}

// Decoded with turns, a picture of over 16 MiB is decoded in two stretches
// of rows, with one turn between them, to the same pixels.
TEST(DecodeDib, TurnsBetweenStretchesLeaveEveryPixelAsWithout) {
    constexpr int32_t kWidth = 1027, kHeight = 4300;
    const std::vector<DibTableEntry> table = {kRed, kGreen, kBlue};
    for (const uint16_t bits : std::initializer_list<uint16_t>{1, 8, 24}) {
        SCOPED_TRACE(bits);
        const DibHeader header{kWidth, kHeight, bits, 0};
        std::vector<uint8_t> packed(size_t(*DibPixelBytes(header)));
        for (size_t i = 0; i < packed.size(); ++i) packed[i] = uint8_t(i * 2654435761u >> 13);
        int turns = 0;
        const std::vector<uint32_t> withTurns =
            Decode(header, table, packed, DibPixelOrder::Bgr, [&] { ++turns; });
        EXPECT_EQ(turns, 1);
        EXPECT_TRUE(withTurns == Decode(header, table, packed, DibPixelOrder::Bgr));
    }
}

TEST(DibTableCount, ClrUsedElseTwoToTheBitsForIndexedImages) {
    EXPECT_EQ(DibTableCount({1, 1, 1, 0}), 2u);
    EXPECT_EQ(DibTableCount({1, 1, 4, 0}), 16u);
    EXPECT_EQ(DibTableCount({1, 1, 8, 0}), 256u);
    EXPECT_EQ(DibTableCount({1, 1, 24, 0}), 0u);
    EXPECT_EQ(DibTableCount({1, 1, 8, 100}), 100u);
    EXPECT_EQ(DibTableCount({1, 1, 24, 7}), 7u);
}

}  // namespace
