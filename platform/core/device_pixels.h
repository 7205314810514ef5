// The order of a pixel's bytes is the toolkit's: each backend defines these
// two for the surfaces it shows.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/win32.h"

// The word a surface holds for color, opaque.
uint32_t DevicePixel(COLORREF color);

// The decoder's 0xFFRRGGBB words (platform/dib/dib_decode.h) turned into
// the surface's, in place.
void ToDevicePixels(uint32_t* pixels, size_t count);
