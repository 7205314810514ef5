// The page's canvases take R, G, B and A bytes in memory order: 0xAABBGGRR
// as a little-endian word, which is a COLORREF with an opaque alpha.
#include "platform/core/device_pixels.h"

uint32_t DevicePixel(COLORREF color) { return 0xFF000000u | (color & 0x00FFFFFFu); }

const DibPixelOrder kDevicePixelOrder = DibPixelOrder::Bgr;
