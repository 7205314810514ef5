#include "inspect/level_stats.h"

#include <bit>
#include <cmath>
#include <optional>
#include <vector>

#include "image/row_passes.h"
#include "ops/color/gray_level.h"
#include "ops/color/invert.h"
#include "ops/color/gray_level_vectors.h"

namespace {

// The level of each table index: black (level 0) past the table.
std::array<uint8_t, 256> LevelsOfIndices(const PictureView& picture) {
    std::array<uint8_t, 256> levels{};
    for (uint32_t i = 0; i < 256 && i < picture.TableCount; ++i) {
        const uint8_t* quad = picture.TableEntry(i);
        levels[i] = ColorLevel(quad[2], quad[1], quad[0]);
    }
    return levels;
}

// A true-color pixel's level without its double sum: the sum is s = N / 1000
// with N = 299 R + 114 B + 587 G (the weights add up to 1), and where N is
// no multiple of 1000, s lies at least 0.001 from a whole number, far more
// than the double sum's rounding, so GrayLevel is N / 1000 rounded down, and
// its negative's (N' = 255000 - N) 254 less that. Only the pixels of a whole
// sum need GrayLevel itself (a gray's level is its value), and their own
// count for the results.
struct WholeSums {
    std::array<uint32_t, 256> Grays{};           // gray pixels, by value
    std::array<uint32_t, 256> Levels{};          // the others, by level
    std::array<uint32_t, 256> NegativeLevels{};  // the same, by their negative's level
};

constexpr uint32_t kInverseOf125 = 0x26E978D5;  // 125 * it = 1 modulo 2^32
constexpr uint32_t kMostMultipleOf125 = 0xFFFFFFFF / 125;

// N as above, whether it is a multiple of 1000 (of 8 and of 125: times 125's
// inverse, a multiple of 125 stays below 2^32 / 125) and N / 1000 (N / 8 /
// 125, by a multiplication exact up to N = 255000), without a division.
inline uint32_t WeightedThousandths(uint8_t red, uint8_t green, uint8_t blue) {
    return 299u * red + 114u * blue + 587u * green;
}
inline bool IsWholeSum(uint32_t n) { return ((n & 7) == 0) & (n * kInverseOf125 <= kMostMultipleOf125); }
inline uint8_t LevelOfThousandths(uint32_t n) { return uint8_t(((n >> 3) * 33555) >> 22); }

// The level of a non-gray pixel of a whole sum, and its counts.
void LevelOfWholeSum(const uint8_t* p, uint8_t& level, WholeSums* sums) {
    level = GrayLevel(p[2], p[1], p[0]);
    if (!sums) return;
    ++sums->Levels[level];
    ++sums->NegativeLevels[GrayLevel(InvertByte(p[2]), InvertByte(p[1]), InvertByte(p[0]))];
}

// The levels of width pixels from x on, one by one.
void ColorLevelsFrom(const uint8_t* bgr, uint8_t* level, int32_t x, int32_t width, WholeSums* sums) {
    for (; x < width; ++x) {
        const uint8_t* p = bgr + 3 * size_t(x);
        const uint32_t n = WeightedThousandths(p[2], p[1], p[0]);
        if (!IsWholeSum(n)) {
            level[x] = LevelOfThousandths(n);
        } else if (p[0] == p[1] && p[1] == p[2]) {
            level[x] = p[0];
            if (sums) ++sums->Grays[p[0]];
        } else {
            LevelOfWholeSum(p, level[x], sums);
        }
    }
}

#if COLOROP_AVX2_LOOPS

// The same over whole chunks by the gray core's vector arithmetic, for which
// N is its q: N / 1000 at every pixel, then the pixels of a whole sum (about
// one in a thousand in a photo, every one in a gray picture stored as true
// color) gone over one by one. Black is a gray of a whole sum, counted apart
// for the results. Returns how many pixels it took.
COLOROP_PIXEL_VECTORS int32_t ColorLevelsByChunks(const uint8_t* bgr, uint8_t* level, int32_t width,
                                                  WholeSums* sums) {
    int32_t x = 0;
    for (; x + kLevelChunk <= width; x += kLevelChunk, bgr += 3 * kLevelChunk, level += kLevelChunk) {
        const LevelsOf32 chunk = ThousandthsOf32(bgr);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(level), chunk.Levels);
        if (sums) sums->Grays[0] += uint32_t(std::popcount(uint32_t(_mm256_movemask_epi8(chunk.Black))));
        for (uint32_t whole = uint32_t(_mm256_movemask_epi8(chunk.Whole)); whole != 0; whole &= whole - 1) {
            const int i = std::countr_zero(whole);
            const uint8_t* p = bgr + 3 * i;
            // A gray's level is its value, N / 1000 already.
            if (p[0] == p[1] && p[1] == p[2]) {
                if (sums) ++sums->Grays[p[0]];
            } else {
                LevelOfWholeSum(p, level[i], sums);
            }
        }
    }
    return x;
}

#endif

// A true-color row's levels, by whole chunks where the processor has vector
// code, into level; where sums is given, its whole sums counted there.
void ColorLevels(const uint8_t* bgr, uint8_t* level, int32_t width, WholeSums* sums) {
    int32_t x = 0;
#if COLOROP_AVX2_LOOPS
    static const bool vectors = HasPixelVectors();
    if (vectors) x = ColorLevelsByChunks(bgr, level, width, sums);
#endif
    ColorLevelsFrom(bgr, level, x, width, sums);
}

// Each band's counts: a 32-bit tally for 8 and 24 bits (a band holds less than
// 2^31 bytes, so it cannot wrap), 64-bit counts for 1 and 4 bits; for 24
// bits, where asked, the whole sums.
struct BandCounts {
    Tally<256> Values{};
    WholeSums Sums;
    LevelHistogram Wide{};
};

// The results' counts from the levels' and the whole sums'. For GrayLevel, a
// gray pixel moves from its value to GrayLevel of it. A pixel's negative has
// level 254 less its level where the sum is not whole (never at level 255,
// a whole sum), 255 less a gray's value, and was counted for the others.
void AddResults(const std::vector<BandCounts>& bands, ValuesWithResults& counts) {
    LevelHistogram notWhole = counts.Values;
    counts.GrayLevels = counts.Values;
    for (const BandCounts& band : bands)
        for (size_t v = 0; v < 256; ++v) {
            const WholeSums& sums = band.Sums;
            counts.GrayLevels[v] -= sums.Grays[v];
            counts.GrayLevels[GrayLevel(uint8_t(v), uint8_t(v), uint8_t(v))] += sums.Grays[v];
            notWhole[v] -= sums.Grays[v] + uint64_t(sums.Levels[v]);
            counts.Negatives[255 - v] += sums.Grays[v];
            counts.Negatives[v] += sums.NegativeLevels[v];
        }
    for (size_t v = 0; v < 255; ++v) counts.Negatives[254 - v] += notWhole[v];
}

ValuesWithResults CountValues(const PictureView& picture, bool results) {
    if (!picture.Readable() || picture.RowBytes == 0) return {};
    results = results && picture.BitCount == 24;
    // Several bands a thread, each with counts of its own (some 6 KB): on a
    // busy machine the threads that finish first take the bands of one held
    // up.
    const size_t bands = RowBandCount(picture.Height, size_t(picture.RowBytes), kBandsPerThread);
    std::vector<BandCounts> counts(bands);
    ForEachRowBand(picture.Height, bands, [&](RowBand band, size_t k) {
        BandCounts& c = counts[k];
        const size_t width = size_t(picture.Width);
        std::vector<uint8_t> levels(picture.BitCount == 24 ? width : 0);
        // An 8-bit picture's bytes by pairs, folded when the band is done:
        // the 256 KiB tally lives only while its band is counted, so where
        // bands run one after another (the browser's) there is one at a time.
        // True-color levels by single bytes: there the levels' arithmetic
        // dominates, and pairs gained nothing on one thread and lost on 8.
        std::optional<BytePairTally> pairs;
        if (picture.BitCount == 8) pairs.emplace().Clear();
        Tallies<256> levelTallies{};
        // Bottom row first: in memory order (see ForEachSourceAndResultRow).
        for (int32_t y = band.Last; y-- > band.First;) {
            const uint8_t* row = picture.Row(y);
            switch (picture.BitCount) {
                case 1: CountBits(row, uint32_t(width), c.Wide); break;
                case 4: CountNibbles(row, uint32_t(width), c.Wide); break;
                case 8: pairs->Add(row, width); break;
                default:
                    ColorLevels(row, levels.data(), picture.Width, results ? &c.Sums : nullptr);
                    CountBytes(levels.data(), width, levelTallies);
            }
        }
        if (pairs) c.Values = pairs->Sum();
        for (const Tally<256>& tally : levelTallies)
            for (size_t v = 0; v < 256; ++v) c.Values[v] += tally[v];
    });
    ValuesWithResults sum{};
    for (const BandCounts& band : counts)
        for (size_t v = 0; v < 256; ++v) sum.Values[v] += uint64_t(band.Values[v]) + band.Wide[v];
    if (results) AddResults(counts, sum);
    return sum;
}

}  // namespace

uint8_t ColorLevel(uint8_t red, uint8_t green, uint8_t blue) {
    return red == green && green == blue ? red : GrayLevel(red, green, blue);
}

LevelHistogram CountPixelValues(const PictureView& picture) { return CountValues(picture, false).Values; }

ValuesWithResults CountPixelValuesWithResults(const PictureView& picture) {
    return CountValues(picture, true);
}

LevelHistogram LevelsOfValues(const PictureView& picture, const LevelHistogram& values) {
    if (!picture.HasTable()) return values;
    const std::array<uint8_t, 256> levels = LevelsOfIndices(picture);
    LevelHistogram counts{};
    for (size_t i = 0; i < 256; ++i) counts[levels[i]] += values[i];
    return counts;
}

LevelStats StatsOf(const LevelHistogram& counts) {
    LevelStats stats;
    stats.Counts = counts;
    double sum = 0;
    for (int v = 0; v < 256; ++v) {
        stats.Pixels += counts[v];
        sum += double(counts[v]) * v;
    }
    if (stats.Pixels == 0) return stats;
    const double pixels = double(stats.Pixels);
    stats.Mean = sum / pixels;
    double squares = 0;
    uint64_t below = 0;
    bool medianFound = false;
    stats.MinLevel = -1;
    for (int v = 0; v < 256; ++v) {
        if (counts[v] == 0) continue;
        if (stats.MinLevel < 0) stats.MinLevel = v;
        stats.MaxLevel = v;
        if (counts[v] > counts[stats.Mode]) stats.Mode = v;
        squares += double(counts[v]) * (v - stats.Mean) * (v - stats.Mean);
        below += counts[v];
        if (!medianFound && 2 * below >= stats.Pixels) {
            stats.Median = v;
            medianFound = true;
        }
    }
    stats.StdDev = std::sqrt(squares / pixels);
    stats.ShareAt0 = double(counts[0]) / pixels;
    stats.ShareAt255 = double(counts[255]) / pixels;
    return stats;
}
