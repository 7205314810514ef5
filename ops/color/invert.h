// The negative of an image: 255 - v for every color value.
#pragma once

#include "image/result_image.h"

inline constexpr const char* kInvertPath = "c:\\invert.bmp";

// ~v, the int -(v + 1), kept to its low byte: 255 - v.
inline uint8_t InvertByte(uint8_t v) { return uint8_t(~v); }

// A copy of the whole packed image with the color table inverted (any image
// with a table; rgbReserved written 0, pixel indices kept) or, for true color,
// the first 3 * Width bytes of every row inverted (fill bytes kept). Throws
// std::bad_alloc when the result buffer cannot be had.
ResultImage BuildInvertResult(const LoadedImage& image);
