#include "platform/core/picture.h"

#include <algorithm>
#include <cstring>
#include <new>

bool Picture::Resize(int newWidth, int newHeight, uint32_t color) {
    if (newWidth == width && newHeight == height) return true;
    Picture resized;
    resized.width = newWidth;
    resized.height = newHeight;
    resized.pixels.reset(new (std::nothrow) uint32_t[resized.Count()]);
    if (!resized.pixels && resized.Count() != 0) return false;
    resized.Fill(color);
    const int keepWidth = std::min(width, newWidth), keepHeight = std::min(height, newHeight);
    for (int y = 0; y < keepHeight; ++y) std::memcpy(resized.Row(y), Row(y), size_t(keepWidth) * 4);
    *this = std::move(resized);
    return true;
}

void Picture::Fill(uint32_t color) { std::fill_n(pixels.get(), Count(), color); }

Picture Picture::Copy() const {
    Picture copy;
    copy.pixels.reset(new (std::nothrow) uint32_t[Count()]);
    if (!copy.pixels) return Picture();
    copy.width = width;
    copy.height = height;
    std::copy_n(pixels.get(), Count(), copy.pixels.get());
    return copy;
}
