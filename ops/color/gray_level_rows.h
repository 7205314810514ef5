// GrayLevel over whole rows of pixels, by integer arithmetic where the
// processor has the vectors for it.
#pragma once

#include <array>
#include <cstdint>

#include "ops/color/gray_level.h"

// Writes GrayLevel(red, green, blue) of each of width pixels (blue, green,
// red bytes from bgr) to gray, bit-identical to it. With q = 299 R + 587 G +
// 114 B, GrayLevel is q / 1000, except for 1,259 colors whose q is a multiple
// of 1000 and whose double sum falls just short of it: there it is one less.
// Of the colors with a given red and green at most one has such a q, so those
// exceptions are one bit per red and green.
class GrayLevelRows {
  public:
    GrayLevelRows();
    void operator()(const uint8_t* bgr, uint8_t* gray, int32_t width) const;

  private:
    GrayLevelTable table_;
    std::array<uint32_t, 65536 / 32> shortOfQuotient_{};  // bit red * 256 + green
    bool vectors_ = false;
};
