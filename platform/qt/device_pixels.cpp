// Qt's surfaces are QImage::Format_RGB32: 0xFFRRGGBB words, as the decoder
// makes them.
#include "platform/core/device_pixels.h"

#include <QColor>

uint32_t DevicePixel(COLORREF color) { return qRgb(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF); }

const DibPixelOrder kDevicePixelOrder = DibPixelOrder::Rgb;
