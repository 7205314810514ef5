// Scaling a picture down by area averaging, in integers, exactly: each
// output pixel is the mean of the source area it covers, every source pixel
// weighed by the part of it inside, rounded to the nearest level (halves
// up). The same bytes on every host. Rows stream through: only two output
// rows of sums are held, whatever the source's height.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "prepare/decoded_picture.h"

// The size a picture of size from takes to fit within bounds: itself when it
// fits, else scaled by the smaller of the two ratios, the side that fills its
// bound exact and the other rounded to the nearest pixel (halves up), at
// least 1.
PictureSize FitWithin(PictureSize from, PictureSize bounds);

class AreaAverage {
  public:
    // to no larger than from on either side.
    AreaAverage(PictureSize from, PictureSize to, int channels);

    // Emits output row y (to.Width x channels bytes) when it is complete.
    using Emit = std::function<void(int32_t y, const uint8_t* row)>;

    // The next source row, from.Width x channels bytes; rows come top first.
    void AddRow(const uint8_t* row, const Emit& emit);

  private:
    // Where a source pixel (column or row) falls: the first output pixel it
    // reaches and its weight there; the rest of its weight (of the other
    // side's length) goes to the next one.
    struct Span {
        int32_t First;
        uint32_t Weight;
    };
    static std::vector<Span> Spans(int32_t from, int32_t to);

    // The source row summed across into rowSums_; Channels 0 for any count.
    template <int Channels>
    void SumAcross(const uint8_t* row, int channels);

    PictureSize from_, to_;
    int channels_;
    std::vector<Span> columns_, rows_;
    // The current source row, summed across: at most 255 x from.Width, below
    // 2^32 as a side is at most 2^24.
    std::vector<uint32_t> rowSums_;
    std::vector<uint64_t> sums_[2];  // output rows next_ and next_ + 1
    std::vector<uint8_t> out_;
    int32_t sourceRow_ = 0, next_ = 0;
};
