#include "inspect/level_stats.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "image/row_passes.h"
#include "ops/color/gray_level.h"
#include "ops/color/gray_level_rows.h"
#include "ops/color/invert.h"
#include "ops/color/vector_target.h"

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

// A gray pixel's level is its value, which GrayLevel falls one short of for a
// few grays: put back over the levels of width pixels from x on.
void KeepGrayValues(const uint8_t* bgr, uint8_t* level, int32_t x, int32_t width) {
    for (; x < width; ++x)
        if (const uint8_t* p = bgr + 3 * size_t(x); p[0] == p[1] && p[1] == p[2]) level[x] = p[0];
}

// The same over whole chunks, without a branch (in a photo, whether the next
// pixel is gray cannot be foretold): plain loops over fixed-size local arrays,
// which the compiler turns into vector code. Returns how many pixels it took.
COLOROP_PIXEL_VECTORS int32_t KeepGrayValuesByChunks(const uint8_t* bgr, uint8_t* level, int32_t width) {
    constexpr int32_t kChunk = 32;
    int32_t x = 0;
    for (; x + kChunk <= width; x += kChunk, bgr += 3 * kChunk, level += kChunk) {
        uint8_t kept[kChunk];
        for (int32_t i = 0; i < kChunk; ++i) {
            const uint8_t blue = bgr[3 * i], green = bgr[3 * i + 1], red = bgr[3 * i + 2];
            // A mask, not a choice: a choice between the two kept the loop from vectorizing.
            const uint8_t gray = uint8_t(-int32_t((blue == green) & (green == red)));
            kept[i] = uint8_t((level[i] & ~gray) | (blue & gray));
        }
        std::memcpy(level, kept, kChunk);
    }
    return x;
}

// A true-color row's levels, by whole rows (vector code where the processor
// has it), into level; where grays is given, each pixel's GrayLevel is
// counted there first.
void ColorLevels(const uint8_t* bgr, uint8_t* level, int32_t width, Tallies<256>* grays) {
    static const GrayLevelRows gray;
    static const bool vectors = HasPixelVectors();
    gray(bgr, level, width);
    if (grays) CountBytes(level, size_t(width), *grays);
    KeepGrayValues(bgr, level, vectors ? KeepGrayValuesByChunks(bgr, level, width) : 0, width);
}

// Each band's counts: 32-bit tallies for 8 and 24 bits (a band holds less than
// 2^31 bytes, so they cannot wrap), 64-bit counts for 1 and 4 bits; the
// results' for 24 bits where asked.
struct BandCounts {
    Tallies<256> Values{};
    Tallies<256> Negatives{};
    Tallies<256> GrayLevels{};
    LevelHistogram Wide{};
};

LevelHistogram Sum(const std::vector<BandCounts>& bands, Tallies<256> BandCounts::*tallies) {
    LevelHistogram sum{};
    for (const BandCounts& band : bands)
        for (const Tally<256>& tally : band.*tallies)
            for (size_t v = 0; v < 256; ++v) sum[v] += tally[v];
    return sum;
}

ValuesWithResults CountValues(const PictureView& picture, bool results) {
    if (!picture.Readable() || picture.RowBytes == 0) return {};
    results = results && picture.BitCount == 24;
    const size_t bands = RowBandCount(picture.Height, size_t(picture.RowBytes));
    std::vector<BandCounts> counts(bands);
    ForEachRowBand(picture.Height, bands, [&](RowBand band, size_t k) {
        BandCounts& c = counts[k];
        const size_t width = size_t(picture.Width);
        std::vector<uint8_t> levels(picture.BitCount == 24 ? width : 0);
        std::vector<uint8_t> negative(results ? 3 * width : 0);
        for (int32_t y = band.First; y < band.Last; ++y) {
            const uint8_t* row = picture.Row(y);
            switch (picture.BitCount) {
                case 1: CountBits(row, uint32_t(width), c.Wide); break;
                case 4: CountNibbles(row, uint32_t(width), c.Wide); break;
                case 8: CountBytes(row, width, c.Values); break;
                default:
                    ColorLevels(row, levels.data(), picture.Width, results ? &c.GrayLevels : nullptr);
                    CountBytes(levels.data(), width, c.Values);
                    if (!results) break;
                    for (size_t i = 0; i < 3 * width; ++i) negative[i] = InvertByte(row[i]);
                    ColorLevels(negative.data(), levels.data(), picture.Width, nullptr);
                    CountBytes(levels.data(), width, c.Negatives);
            }
        }
    });
    ValuesWithResults sum{Sum(counts, &BandCounts::Values), Sum(counts, &BandCounts::Negatives),
                          Sum(counts, &BandCounts::GrayLevels)};
    for (const BandCounts& band : counts)
        for (size_t v = 0; v < 256; ++v) sum.Values[v] += band.Wide[v];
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
