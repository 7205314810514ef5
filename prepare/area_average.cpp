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
      rowSums_(size_t(to.Width + 1) * channels),
      out_(size_t(to.Width) * channels) {
    for (auto& sums : sums_) sums.assign(size_t(to.Width) * channels, 0);
}

// The rest (0 for a pixel inside one output pixel) is added without a test,
// which pixels straddling a boundary or not made unpredictable: the sums
// have a pixel more for the last one's. Channels known when compiled (3, the
// common case) lets the compiler keep the loop tight.
template <int Channels>
void AreaAverage::SumAcross(const uint8_t* row, int channels) {
    if (Channels) channels = Channels;
    const uint32_t columnLength = uint32_t(to_.Width);
    for (int32_t x = 0; x < from_.Width; ++x, row += channels) {
        const Span span = columns_[size_t(x)];
        uint32_t* first = rowSums_.data() + size_t(span.First) * channels;
        const uint32_t rest = columnLength - span.Weight;
        for (int c = 0; c < channels; ++c) {
            first[c] += row[c] * span.Weight;
            first[channels + c] += row[c] * rest;
        }
    }
}

void AreaAverage::AddRow(const uint8_t* row, const Emit& emit) {
    std::fill(rowSums_.begin(), rowSums_.end(), 0);
    if (channels_ == 3)
        SumAcross<3>(row, channels_);
    else
        SumAcross<0>(row, channels_);
    const Span span = rows_[size_t(sourceRow_++)];
    const uint64_t rest = uint64_t(to_.Height) - span.Weight;
    // The row starts inside output row next_: the one before it ended there,
    // or completed the row before and so was its last.
    for (size_t i = 0; i < out_.size(); ++i) {
        sums_[0][i] += uint64_t(rowSums_[i]) * span.Weight;
        if (rest) sums_[1][i] += uint64_t(rowSums_[i]) * rest;
    }
    // next_ is complete when this row reaches past it or the next starts beyond.
    const bool lastOfNext = rest > 0 || sourceRow_ == from_.Height || rows_[size_t(sourceRow_)].First > next_;
    if (!lastOfNext) return;
    // (2 x sum + area) / (2 x area), each quotient at most 255: a division
    // per sample was most of the time taken here, a product with the
    // divisor's inverse, corrected to the exact quotient, is not.
    const uint64_t area = uint64_t(from_.Width) * uint64_t(from_.Height), divisor = 2 * area;
    const double inverse = 1.0 / double(divisor);
    for (size_t i = 0; i < out_.size(); ++i) {
        const uint64_t dividend = 2 * sums_[0][i] + area;
        // Signed: the dividend is below 2^62, and the conversions are single instructions.
        uint64_t quotient = uint64_t(int64_t(double(int64_t(dividend)) * inverse));
        while (quotient * divisor > dividend) --quotient;
        while ((quotient + 1) * divisor <= dividend) ++quotient;
        out_[i] = uint8_t(quotient);
    }
    emit(next_++, out_.data());
    std::swap(sums_[0], sums_[1]);
    std::fill(sums_[1].begin(), sums_[1].end(), 0);
}
