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

#if COLOROP_AVX2_LOOPS

// The color keys of 8 pixels (24 bytes, none read past them), one 32-bit
// lane each: pixels 0-3 in the low half, 4-7 in the high half.
COLOROP_PIXEL_VECTORS inline __m256i KeysOf8(const uint8_t* pixel) {
    const __m256i nibbles = _mm256_and_si256(_mm256_srli_epi16(BytesOf8(pixel), 4), _mm256_set1_epi8(0x0F));
    // Per pixel the top nibbles of red, green, a zero and blue; then red +
    // 16 green and blue as 16-bit halves, and their sum with blue * 256.
    const __m256i placed = _mm256_shuffle_epi8(
        nibbles, _mm256_setr_epi8(2, 1, -1, 0, 5, 4, -1, 3, 8, 7, -1, 6, 11, 10, -1, 9,  //
                                  6, 5, -1, 4, 9, 8, -1, 7, 12, 11, -1, 10, 15, 14, -1, 13));
    const __m256i halves = _mm256_maddubs_epi16(placed, _mm256_set1_epi32(1 << 24 | 16 << 8 | 1));
    return _mm256_madd_epi16(halves, _mm256_set1_epi32(256 << 16 | 1));
}

// The keys of 16 pixels (48 bytes) in 16-bit lanes, in pixel order.
COLOROP_PIXEL_VECTORS inline __m256i KeysOf16(const uint8_t* pixel) {
    // Packed, the quarters hold pixels 0-3, 8-11, 4-7, 12-15.
    const __m256i packed = _mm256_packus_epi32(KeysOf8(pixel), KeysOf8(pixel + 24));
    return _mm256_permute4x64_epi64(packed, 0xD8);
}

// Four keys each, taken by shifts: extracting them one by one costs more.
COLOROP_PIXEL_VECTORS inline void CountFourKeys(uint64_t keys, Tallies<kColorKeyCount>& tallies) {
    ++tallies[0][keys & 0xFFFF];
    ++tallies[1][keys >> 16 & 0xFFFF];
    ++tallies[2][keys >> 32 & 0xFFFF];
    ++tallies[3][keys >> 48];
}

// The whole chunks of 16 pixels of a row of width pixels counted; returns
// how many pixels they took.
COLOROP_PIXEL_VECTORS int32_t CountKeysOfChunks(const uint8_t* pixel, int32_t width,
                                                Tallies<kColorKeyCount>& tallies) {
    int32_t x = 0;
    for (; x + 16 <= width; x += 16, pixel += 48) {
        const __m256i keys = KeysOf16(pixel);
        const __m128i low = _mm256_castsi256_si128(keys), high = _mm256_extracti128_si256(keys, 1);
        CountFourKeys(uint64_t(_mm_cvtsi128_si64(low)), tallies);
        CountFourKeys(uint64_t(_mm_extract_epi64(low, 1)), tallies);
        CountFourKeys(uint64_t(_mm_cvtsi128_si64(high)), tallies);
        CountFourKeys(uint64_t(_mm_extract_epi64(high, 1)), tallies);
    }
    return x;
}

// The whole chunks of 32 pixels of a row of width pixels mapped, by lookups
// of 8 at a time in indexOfKey widened to 32 bits; returns how many pixels
// they took.
COLOROP_PIXEL_VECTORS int32_t MapChunks(const uint8_t* pixel, uint8_t* target, int32_t width,
                                        const uint32_t* indexOfKey) {
    // Packed, the bytes hold groups of 4 pixels in the order 0, 8, 16, 24
    // (low half), 4, 12, 20, 28 (high half).
    const __m256i inOrder = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
    int32_t x = 0;
    for (; x + 32 <= width; x += 32, pixel += 96) {
        __m256i index[4];
        for (int32_t k = 0; k < 4; ++k)
            index[k] =
                _mm256_i32gather_epi32(reinterpret_cast<const int*>(indexOfKey), KeysOf8(pixel + 24 * k), 4);
        const __m256i words = _mm256_packus_epi16(_mm256_packus_epi32(index[0], index[1]),
                                                  _mm256_packus_epi32(index[2], index[3]));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(target + x),
                            _mm256_permutevar8x32_epi32(words, inOrder));
    }
    return x;
}

#endif

// Width pixels of each row: their keys added to the four tallies in turn.
void CountKeysOfRows(const LoadedImage& image, RowBand band, Tallies<kColorKeyCount>& tallies) {
    [[maybe_unused]] const bool vectors = HasPixelVectors();
    for (int32_t row = band.Last; row-- > band.First;) {  // in memory order
        const uint8_t* pixel = image.Row(row);
        int32_t x = 0;
#if COLOROP_AVX2_LOOPS
        if (vectors) x = CountKeysOfChunks(pixel, image.Width, tallies);
#endif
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

// Width pixels of a row mapped to their palette indexes; by the vector path
// where wideIndex, indexOfKey widened to 32 bits, is given.
void MapRow(const uint8_t* pixel, uint8_t* target, int32_t width, const KeyIndexTable& indexOfKey,
            [[maybe_unused]] const uint32_t* wideIndex) {
    int32_t x = 0;
#if COLOROP_AVX2_LOOPS
    if (wideIndex != nullptr) x = MapChunks(pixel, target, width, wideIndex);
#endif
    for (pixel += 3 * size_t(x); x < width; ++x, pixel += 3)
        target[x] = indexOfKey[ColorKey(pixel[0], pixel[1], pixel[2])];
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
    // The vector path's lookups take 32-bit entries.
    [[maybe_unused]] std::array<uint32_t, kColorKeyCount> wideIndex;
    const uint32_t* wide = nullptr;
#if COLOROP_AVX2_LOOPS
    if (HasPixelVectors()) {
        std::copy(indexOfKey.begin(), indexOfKey.end(), wideIndex.begin());
        wide = wideIndex.data();
    }
#endif
    ForEachSourceAndResultRow(image, result, rowBytes,
                              [&indexOfKey, wide, width, rowBytes](const uint8_t* pixel, uint8_t* target) {
                                  MapRow(pixel, target, width, indexOfKey, wide);
                                  std::fill(target + width, target + rowBytes, 0);  // fill bytes
                              });
}
