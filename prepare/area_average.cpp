#include "prepare/area_average.h"

#include <algorithm>

namespace {

// round(a x b / c), halves up, for a x b below 2^63.
int32_t ScaledRounded(int64_t a, int64_t b, int64_t c) { return int32_t((2 * a * b + c) / (2 * c)); }

}  // namespace

PictureSize FitWithin(PictureSize from, PictureSize bounds) {
    if (from.Width <= bounds.Width && from.Height <= bounds.Height) return from;
    // bounds.Width / from.Width against bounds.Height / from.Height, crosswise.
    if (int64_t(bounds.Width) * from.Height <= int64_t(bounds.Height) * from.Width)
        return {bounds.Width, std::max(1, ScaledRounded(from.Height, bounds.Width, from.Width))};
    return {std::max(1, ScaledRounded(from.Width, bounds.Height, from.Height)), bounds.Height};
}

// In units where a source pixel is `to` long and an output pixel `from`
// long, source pixel i covers [i x to, (i + 1) x to) and output pixel j
// [j x from, (j + 1) x from); as to <= from, a source pixel reaches at most
// two output pixels.
std::vector<AreaAverage::Span> AreaAverage::Spans(int32_t from, int32_t to) {
    std::vector<Span> spans(static_cast<size_t>(from));
    for (int32_t i = 0; i < from; ++i) {
        const int64_t start = int64_t(i) * to, end = start + to;
        const int32_t first = int32_t(start / from);
        const int64_t boundary = int64_t(first + 1) * from;
        spans[size_t(i)] = {first, uint32_t(std::min(end, boundary) - start)};
    }
    return spans;
}

AreaAverage::AreaAverage(PictureSize from, PictureSize to, int channels)
    : from_(from),
      to_(to),
      channels_(channels),
      columns_(Spans(from.Width, to.Width)),
      rows_(Spans(from.Height, to.Height)),
      rowSums_(size_t(to.Width) * channels),
      out_(size_t(to.Width) * channels) {
    for (auto& sums : sums_) sums.assign(size_t(to.Width) * channels, 0);
}

void AreaAverage::AddRow(const uint8_t* row, const Emit& emit) {
    std::fill(rowSums_.begin(), rowSums_.end(), 0);
    const uint32_t columnLength = uint32_t(to_.Width);
    for (int32_t x = 0; x < from_.Width; ++x, row += channels_) {
        const Span span = columns_[size_t(x)];
        uint64_t* first = rowSums_.data() + size_t(span.First) * channels_;
        const uint32_t rest = columnLength - span.Weight;
        for (int c = 0; c < channels_; ++c) {
            first[c] += uint64_t(row[c]) * span.Weight;
            if (rest) first[channels_ + c] += uint64_t(row[c]) * rest;
        }
    }
    const Span span = rows_[size_t(sourceRow_++)];
    const uint64_t rest = uint64_t(to_.Height) - span.Weight;
    // The row starts inside output row next_: the one before it ended there,
    // or completed the row before and so was its last.
    for (size_t i = 0; i < rowSums_.size(); ++i) {
        sums_[0][i] += rowSums_[i] * span.Weight;
        if (rest) sums_[1][i] += rowSums_[i] * rest;
    }
    // next_ is complete when this row reaches past it or the next starts beyond.
    const bool lastOfNext = rest > 0 || sourceRow_ == from_.Height || rows_[size_t(sourceRow_)].First > next_;
    if (!lastOfNext) return;
    const uint64_t area = uint64_t(from_.Width) * uint64_t(from_.Height);
    for (size_t i = 0; i < out_.size(); ++i) out_[i] = uint8_t((2 * sums_[0][i] + area) / (2 * area));
    emit(next_++, out_.data());
    std::swap(sums_[0], sums_[1]);
    std::fill(sums_[1].begin(), sums_[1].end(), 0);
}
