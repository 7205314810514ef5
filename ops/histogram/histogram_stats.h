// The byte-value histogram of a loaded image and the bar lengths of its chart.
// Pure C++: no platform calls.
#pragma once

#include <array>
#include <cstdint>

#include "image/loaded_image.h"

struct HistogramStatsRecord {
    std::array<int32_t, 256> Counts{};  // Counts[v]: pixel values equal to v
    int32_t MaxCount = 0;               // the largest count (0 if all are 0)
    int32_t MinCount = 0;               // the smallest non-zero count below 65535, else 65535
};

// Counts the pixel values of every row: 3 * Width color bytes for 24 bits,
// Width unpacked pixels for 1 and 4 bits (most significant bits first), Width
// bytes for any other bit count but never more than RowBytes. Counters are
// 32 bits and wrap, as they would past 2^32 equal values of a huge 1-bit
// image; they are compared as signed values.
HistogramStatsRecord CountHistogram(const LoadedImage& image);
// The record of counts taken beforehand (32-bit, wrapped as CountHistogram's).
HistogramStatsRecord HistogramOfCounts(const std::array<uint32_t, 256>& counts);

// Bar length = trunc(count * Scale + Offset): Scale = 265 / (MaxCount -
// MinCount) and Offset = 270 - MaxCount * Scale, each computed in double
// precision and stored in single precision, so MaxCount gives about 270
// pixels and MinCount about 5.
struct HistogramScale {
    // MaxCount equals MinCount: the scale has no value, and every occurring
    // level gets a full 270-pixel bar.
    bool Flat = false;
    float Scale = 0;
    float Offset = 0;
};

HistogramScale ScaleFor(const HistogramStatsRecord& stats);

// 0 for a zero count. A count that wrapped negative can give a length beyond
// the 32-bit range; it is held at the range's end.
int32_t BarLength(int32_t count, const HistogramScale& scale);

std::array<int32_t, 256> BarLengths(const HistogramStatsRecord& stats);
