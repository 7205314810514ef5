// The order of a pixel's bytes is the toolkit's: each backend defines these
// two for the surfaces it shows.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/dib/dib_decode.h"
#include "platform/win32.h"

// The word a surface holds for color, opaque.
uint32_t DevicePixel(COLORREF color);

// The order device bitmaps are decoded in: the surface's, with no second pass.
extern const DibPixelOrder kDevicePixelOrder;
