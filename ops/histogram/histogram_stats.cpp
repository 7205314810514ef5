#include "ops/histogram/histogram_stats.h"

#include <algorithm>
#include <limits>

#include "image/row_passes.h"

namespace {

// Unsigned so that more than 2^31 equal values wrap instead of overflowing.
using LevelTally = Tally<256>;

constexpr int32_t kFullBar = 270;  // the baseline's y: a bar this long reaches the top

// Every row of a loaded image lies inside the packed image and holds at least
// the bytes read here: RowBytes covers 3 * Width bytes at 24 bits and the
// packed pixels at 1 and 4 bits.
void CountRow(const LoadedImage& image, const uint8_t* row, BytePairTally& tally) {
    const uint32_t width = uint32_t(image.Width);
    switch (image.InfoHeader.biBitCount) {
        case 1: CountBits(row, width, tally.Singles()); break;
        case 4: CountNibbles(row, width, tally.Singles()); break;
        case 24: tally.Add(row, 3 * size_t(width)); break;
        default: tally.Add(row, std::min(size_t(width), size_t(image.RowBytes))); break;
    }
}

// Signed comparisons, in level order: a count that wrapped negative is
// neither the largest nor the smallest.
void FindExtremes(HistogramStatsRecord& stats) {
    stats.MaxCount = 0;
    stats.MinCount = 65535;
    for (const int32_t count : stats.Counts) {
        if (count > stats.MaxCount) stats.MaxCount = count;
        if (count < stats.MinCount && count > 0) stats.MinCount = count;
    }
}

int32_t TruncateToInt32(float value) {
    if (value >= 2147483648.0f) return std::numeric_limits<int32_t>::max();
    if (value <= -2147483648.0f) return std::numeric_limits<int32_t>::min();
    return int32_t(value);
}

}  // namespace

HistogramStatsRecord CountHistogram(const LoadedImage& image) {
    const LevelTally tally = CountBytePairsInRowBands(image, [&](RowBand band, BytePairTally& pairs) {
        for (int32_t i = band.Last; i-- > band.First;)  // bottom row first: in memory order
            CountRow(image, image.Row(i), pairs);
    });

    return HistogramOfCounts(tally);
}

HistogramStatsRecord HistogramOfCounts(const std::array<uint32_t, 256>& counts) {
    HistogramStatsRecord stats;
    for (size_t v = 0; v < counts.size(); ++v) stats.Counts[v] = int32_t(counts[v]);
    FindExtremes(stats);
    return stats;
}

HistogramScale ScaleFor(const HistogramStatsRecord& stats) {
    const int32_t range = int32_t(int64_t(stats.MaxCount) - stats.MinCount);  // 32-bit, wraps
    HistogramScale scale;
    if (range == 0) {
        scale.Flat = true;
        return scale;
    }
    scale.Scale = float(265.0 / range);
    scale.Offset = float(270.0 - double(stats.MaxCount) * double(scale.Scale));
    return scale;
}

int32_t BarLength(int32_t count, const HistogramScale& scale) {
    if (count == 0) return 0;
    if (scale.Flat) return kFullBar;
    const float exact = float(double(count) * double(scale.Scale) + double(scale.Offset));
    return TruncateToInt32(exact);
}

std::array<int32_t, 256> BarLengths(const HistogramStatsRecord& stats) {
    const HistogramScale scale = ScaleFor(stats);
    std::array<int32_t, 256> lengths;
    for (size_t v = 0; v < lengths.size(); ++v) lengths[v] = BarLength(stats.Counts[v], scale);
    return lengths;
}
