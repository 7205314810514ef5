// "True to 256": reduction of a true-color image to 256 colors by popularity
// on 12-bit color keys.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "common/refusal.h"
#include "image/result_image.h"

inline constexpr size_t kColorKeyCount = 4096;
inline constexpr size_t kReducedPaletteSize = 256;

// The top four bits of each component: blue in bits 11-8, green in 7-4, red
// in 3-0.
inline uint16_t ColorKey(uint8_t blue, uint8_t green, uint8_t red) {
    return uint16_t((blue >> 4) << 8 | (green >> 4) << 4 | red >> 4);
}

// The color a key stands for: each field back in the top four bits of its
// component, the low four bits 0.
inline PaletteEntry KeyColor(uint16_t key) {
    return {uint8_t((key & 0x00F) << 4), uint8_t(key & 0x0F0), uint8_t((key & 0xF00) >> 4), 0};
}

// The nearest-entry search's measure: the sum of the squared differences of
// the three components.
int32_t SquaredDistance(const PaletteEntry& a, const PaletteEntry& b);

// "Must be a true color bitmap!" for an image with a color table, else none:
// every pixel must be three bytes.
std::optional<Refusal> TrueTo256Refusal(const LoadedImage& image);

using KeyCounts = std::array<uint32_t, kColorKeyCount>;
using KeyIndexTable = std::array<uint8_t, kColorKeyCount>;

struct RankRow {
    uint16_t Key = 0;
    uint32_t Count = 0;
    uint8_t PaletteIndex = 0;
};

// One row per distinct key of the image.
struct RankTable {
    std::array<RankRow, kColorKeyCount> Rows;
    size_t Size = 0;
};

// The number of pixels with each key, over Width pixels of every row.
KeyCounts CountColorKeys(const LoadedImage& image);

// The keys with a non-zero count, in ascending key order.
RankTable CompactKeys(const KeyCounts& counts);

// Descending by count, by the exchange sort: for each i, every later row j
// with a strictly greater count is exchanged with row i. Its order among
// equal counts decides the palette, so no other sort may replace it.
void RankByCount(RankTable& table);

// Entry i is the color of row i's key (black where there is no row i); rows
// 0 ... 255 get their own index.
std::vector<PaletteEntry> AssignPalette(RankTable& table);

// Rows from rank 256 on get the entry nearest to their color (squared
// distance, the lowest index among equally near entries).
void AssignNearestEntries(RankTable& table, const std::vector<PaletteEntry>& palette);

// The palette index of each key of the table. Every key occurs once in the
// table, so one lookup gives what a search of the ranking from row 0 gives.
KeyIndexTable IndexOfKeys(const RankTable& table);

// The result buffer and its info header: 8 bits, 256 entries, biClrUsed 0,
// every other field as loaded; table and rows are left to the two calls
// below, which write all of them. Throws std::bad_alloc when the buffer
// cannot be had.
ResultImage OpenTrueTo256Result(const LoadedImage& image);

// Counting to nearest entries: writes the color table and PaletteEntries of
// result and returns the index of each key for the pixel pass.
KeyIndexTable BuildTrueTo256Palette(const LoadedImage& image, ResultImage& result);
// The same from the key counts of the whole picture, counted beforehand.
KeyIndexTable BuildTrueTo256PaletteOf(const KeyCounts& counts, ResultImage& result);

// The pixel pass: one palette index byte per pixel; the rest of each row
// 0.
void MapTrueTo256Pixels(const LoadedImage& image, const KeyIndexTable& indexOfKey, ResultImage& result);
