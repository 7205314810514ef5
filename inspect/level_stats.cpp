#include "inspect/level_stats.h"

#include <cmath>
#include <vector>

#include "image/row_passes.h"
#include "ops/color/gray_level.h"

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

void CountIndices(const PictureView& picture, const uint8_t* row, LevelHistogram& counts) {
    const uint32_t width = uint32_t(picture.Width);
    switch (picture.BitCount) {
        case 1: CountBits(row, width, counts); break;
        case 4: CountNibbles(row, width, counts); break;
        default: break;  // 8 bits: counted by CountBytes
    }
}

uint8_t LevelOf(const GrayLevelTable& gray, const uint8_t* pixel) {
    const uint8_t blue = pixel[0], green = pixel[1], red = pixel[2];
    const uint8_t colored = gray(red, green, blue);
    return red == green && green == blue ? red : colored;
}

// Four tallies in turn, as CountBytes adds: a run of equal levels would make
// every increment wait for the one before.
void CountColors(const PictureView& picture, const GrayLevelTable& gray, const uint8_t* pixel,
                 Tallies<256>& tallies) {
    const int32_t width = picture.Width;
    int32_t x = 0;
    for (; x + 4 <= width; x += 4, pixel += 12) {
        ++tallies[0][LevelOf(gray, pixel)];
        ++tallies[1][LevelOf(gray, pixel + 3)];
        ++tallies[2][LevelOf(gray, pixel + 6)];
        ++tallies[3][LevelOf(gray, pixel + 9)];
    }
    for (; x < width; ++x, pixel += 3) ++tallies[0][LevelOf(gray, pixel)];
}

}  // namespace

uint8_t ColorLevel(uint8_t red, uint8_t green, uint8_t blue) {
    return red == green && green == blue ? red : GrayLevel(red, green, blue);
}

LevelHistogram CountPixelValues(const PictureView& picture) {
    LevelHistogram sum{};
    if (!picture.Readable() || picture.RowBytes == 0) return sum;
    // A band holds less than 2^31 bytes, so its 32-bit tallies cannot wrap
    // at 8 and 24 bits; 1 and 4 bits count into 64 bits.
    const size_t bands = RowBandCount(picture.Height, size_t(picture.RowBytes));
    std::vector<Tallies<256>> tallies(bands, Tallies<256>{});
    std::vector<LevelHistogram> wide(bands, LevelHistogram{});
    const GrayLevelTable gray;
    ForEachRowBand(picture.Height, bands, [&](RowBand band, size_t k) {
        for (int32_t y = band.First; y < band.Last; ++y) {
            const uint8_t* row = picture.Row(y);
            if (picture.BitCount == 8)
                CountBytes(row, size_t(picture.Width), tallies[k]);
            else if (picture.BitCount == 24)
                CountColors(picture, gray, row, tallies[k]);
            else
                CountIndices(picture, row, wide[k]);
        }
    });
    for (size_t k = 0; k < bands; ++k)
        for (size_t v = 0; v < 256; ++v) {
            sum[v] += wide[k][v];
            for (const Tally<256>& tally : tallies[k]) sum[v] += tally[v];
        }
    return sum;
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
