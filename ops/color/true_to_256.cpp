#include "ops/color/true_to_256.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "image/row_passes.h"
#include "ops/color/vector_target.h"

namespace {

constexpr uint16_t kResultBits = 8;
constexpr int32_t kFarther = 1000000000;  // starts the running minimum of the nearest-entry search

int32_t ResultRowBytes(const LoadedImage& image) { return RowBytesFor(image.Width, kResultBits); }

constexpr int32_t kChunk = 32;

// The keys of 3 * kChunk bytes of pixels, by a loop the compiler vectorizes.
COLOROP_PIXEL_VECTORS inline void KeysOfChunk(const uint8_t* pixel, uint16_t* keys) {
    for (int32_t i = 0; i < kChunk; ++i) keys[i] = ColorKey(pixel[3 * i], pixel[3 * i + 1], pixel[3 * i + 2]);
}

// The whole chunks of a row of width pixels counted; returns how many pixels they took.
COLOROP_PIXEL_VECTORS int32_t CountKeysOfChunks(const uint8_t* pixel, int32_t width,
                                                Tallies<kColorKeyCount>& tallies) {
    int32_t x = 0;
    for (; x + kChunk <= width; x += kChunk, pixel += 3 * kChunk) {
        uint16_t keys[kChunk];
        KeysOfChunk(pixel, keys);
        for (int32_t i = 0; i < kChunk; i += 4) {
            ++tallies[0][keys[i]];
            ++tallies[1][keys[i + 1]];
            ++tallies[2][keys[i + 2]];
            ++tallies[3][keys[i + 3]];
        }
    }
    return x;
}

// Width pixels of each row: their keys added to the four tallies in turn.
void CountKeysOfRows(const LoadedImage& image, RowBand band, Tallies<kColorKeyCount>& tallies) {
    const bool vectors = HasPixelVectors();
    for (int32_t row = band.First; row < band.Last; ++row) {
        const uint8_t* pixel = image.Row(row);
        int32_t x = vectors ? CountKeysOfChunks(pixel, image.Width, tallies) : 0;
        pixel += 3 * size_t(x);
        for (; x + 4 <= image.Width; x += 4, pixel += 12) {
            ++tallies[0][ColorKey(pixel[0], pixel[1], pixel[2])];
            ++tallies[1][ColorKey(pixel[3], pixel[4], pixel[5])];
            ++tallies[2][ColorKey(pixel[6], pixel[7], pixel[8])];
            ++tallies[3][ColorKey(pixel[9], pixel[10], pixel[11])];
        }
        for (; x < image.Width; ++x, pixel += 3) ++tallies[0][ColorKey(pixel[0], pixel[1], pixel[2])];
    }
}

// The whole chunks of a row of width pixels mapped; returns how many pixels they took.
COLOROP_PIXEL_VECTORS int32_t MapChunks(const uint8_t* pixel, uint8_t* target, int32_t width,
                                        const KeyIndexTable& indexOfKey) {
    int32_t x = 0;
    for (; x + kChunk <= width; x += kChunk, pixel += 3 * kChunk) {
        uint16_t keys[kChunk];
        KeysOfChunk(pixel, keys);
        for (int32_t i = 0; i < kChunk; ++i) target[x + i] = indexOfKey[keys[i]];
    }
    return x;
}

}  // namespace

int32_t SquaredDistance(const PaletteEntry& a, const PaletteEntry& b) {
    const int32_t blue = int32_t(a.peBlue) - b.peBlue;
    const int32_t green = int32_t(a.peGreen) - b.peGreen;
    const int32_t red = int32_t(a.peRed) - b.peRed;
    return blue * blue + green * green + red * red;
}

std::optional<Refusal> TrueTo256Refusal(const LoadedImage& image) {
    if (image.ColorCount != 0) return Refusal{kErrorCaption, "Must be a true color bitmap!"};
    return std::nullopt;
}

KeyCounts CountColorKeys(const LoadedImage& image) {
    return CountInRowBands<kColorKeyCount>(image, [&](RowBand band, Tallies<kColorKeyCount>& tallies) {
        CountKeysOfRows(image, band, tallies);
    });
}

RankTable CompactKeys(const KeyCounts& counts) {
    RankTable table;
    for (size_t key = 0; key < kColorKeyCount; ++key)
        if (counts[key] != 0) table.Rows[table.Size++] = {uint16_t(key), counts[key], 0};
    return table;
}

void RankByCount(RankTable& table) {
    for (size_t i = 0; i + 1 < table.Size; ++i)
        for (size_t j = i + 1; j < table.Size; ++j)
            if (table.Rows[j].Count > table.Rows[i].Count) std::swap(table.Rows[i], table.Rows[j]);
}

std::vector<PaletteEntry> AssignPalette(RankTable& table) {
    std::vector<PaletteEntry> palette(kReducedPaletteSize);
    for (size_t i = 0; i < kReducedPaletteSize && i < table.Size; ++i) {
        palette[i] = KeyColor(table.Rows[i].Key);
        table.Rows[i].PaletteIndex = uint8_t(i);
    }
    return palette;  // entries past the last row stay black, the color of key 0
}

void AssignNearestEntries(RankTable& table, const std::vector<PaletteEntry>& palette) {
    for (size_t i = kReducedPaletteSize; i < table.Size; ++i) {
        const PaletteEntry color = KeyColor(table.Rows[i].Key);
        int32_t nearest = kFarther;
        uint8_t best = 0;
        for (size_t j = 0; j < kReducedPaletteSize; ++j) {
            const int32_t d = SquaredDistance(color, palette[j]);
            if (d < nearest) {  // strictly: of equally near entries the first stays
                nearest = d;
                best = uint8_t(j);
            }
        }
        table.Rows[i].PaletteIndex = best;
    }
}

KeyIndexTable IndexOfKeys(const RankTable& table) {
    KeyIndexTable indexOfKey{};
    for (size_t i = 0; i < table.Size; ++i) indexOfKey[table.Rows[i].Key] = table.Rows[i].PaletteIndex;
    return indexOfKey;
}

ResultImage OpenTrueTo256Result(const LoadedImage& image) {
    const size_t packedLength = size_t(image.Height) * size_t(ResultRowBytes(image)) + kInfoHeaderSize +
                                kTableEntrySize * kReducedPaletteSize;
    // Unwritten: the info header is stored here, BuildTrueTo256Palette writes
    // all 256 table entries and MapTrueTo256Pixels every byte of every row.
    ResultImage result = OpenUnwrittenResult(image, packedLength, kReducedPaletteSize);
    result.OutputHeader.bfSize = uint32_t(packedLength + kFileHeaderSize);
    result.OutputHeader.bfOffBits = kHeadersSize + kTableEntrySize * kReducedPaletteSize;
    BitmapInfoHeader info = image.InfoHeader;  // biSizeImage is not recomputed
    info.biBitCount = kResultBits;
    info.biClrUsed = 0;
    StoreInfoHeader(info, result.PackedImage.data());
    return result;
}

KeyIndexTable BuildTrueTo256Palette(const LoadedImage& image, ResultImage& result) {
    return BuildTrueTo256PaletteOf(CountColorKeys(image), result);
}

KeyIndexTable BuildTrueTo256PaletteOf(const KeyCounts& counts, ResultImage& result) {
    RankTable table = CompactKeys(counts);
    RankByCount(table);
    result.PaletteEntries = AssignPalette(table);
    AssignNearestEntries(table, result.PaletteEntries);

    for (uint32_t i = 0; i < result.PaletteEntries.size(); ++i) {
        const PaletteEntry entry = result.PaletteEntries[i];
        result.SetTableEntry(i, entry.peRed, entry.peGreen, entry.peBlue);
    }
    return IndexOfKeys(table);
}

void MapTrueTo256Pixels(const LoadedImage& image, const KeyIndexTable& indexOfKey, ResultImage& result) {
    const int32_t width = image.Width;
    const int32_t rowBytes = ResultRowBytes(image);
    const bool vectors = HasPixelVectors();
    ForEachSourceAndResultRow(image, result, rowBytes,
                              [&indexOfKey, width, rowBytes, vectors](const uint8_t* pixel, uint8_t* target) {
                                  int32_t x = vectors ? MapChunks(pixel, target, width, indexOfKey) : 0;
                                  for (pixel += 3 * size_t(x); x < width; ++x, pixel += 3)
                                      target[x] = indexOfKey[ColorKey(pixel[0], pixel[1], pixel[2])];
                                  std::fill(target + width, target + rowBytes, 0);  // fill bytes
                              });
}
