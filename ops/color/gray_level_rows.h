// GrayLevel over whole rows of pixels, by integer arithmetic where the
// processor has the vectors for it.
#pragma once

#include <cstdint>

#include "ops/color/gray_level.h"

// Writes GrayLevel(red, green, blue) of each of width pixels (blue, green,
// red bytes from bgr) to gray, bit-identical to it. With q = 299 R + 587 G +
// 114 B, GrayLevel is q / 1000, except for 1,259 colors whose q is a multiple
// of 1000 and whose double sum falls just short of it. The vector path
// computes q / 1000 by integers, and where a q is a whole level, GrayLevel's
// own double products and sums, 4 at a time.
class GrayLevelRows {
  public:
    GrayLevelRows();
    void operator()(const uint8_t* bgr, uint8_t* gray, int32_t width) const;

  private:
    GrayLevelTable table_;
    bool vectors_ = false;
};
