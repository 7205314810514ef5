// The page's canvases take R, G, B and A bytes in memory order: 0xAABBGGRR
// as a little-endian word, which is a COLORREF with an opaque alpha.
#include "platform/core/device_pixels.h"

uint32_t DevicePixel(COLORREF color) { return 0xFF000000u | (color & 0x00FFFFFFu); }

void ToDevicePixels(uint32_t* pixels, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        const uint32_t p = pixels[i];
        pixels[i] = (p & 0xFF00FF00u) | ((p >> 16) & 0xFFu) | ((p & 0xFFu) << 16);
    }
}
