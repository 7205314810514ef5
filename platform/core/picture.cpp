#include "platform/core/picture.h"

#include <algorithm>
#include <cstring>

void Picture::Resize(int newWidth, int newHeight, uint32_t color) {
    if (newWidth == width && newHeight == height) return;
    Picture resized;
    resized.width = newWidth;
    resized.height = newHeight;
    resized.pixels.reset(new uint32_t[resized.Count()]);
    resized.Fill(color);
    const int keepWidth = std::min(width, newWidth), keepHeight = std::min(height, newHeight);
    for (int y = 0; y < keepHeight; ++y) std::memcpy(resized.Row(y), Row(y), size_t(keepWidth) * 4);
    *this = std::move(resized);
}

void Picture::Fill(uint32_t color) { std::fill_n(pixels.get(), Count(), color); }

Picture Picture::Copy() const {
    Picture copy;
    copy.width = width;
    copy.height = height;
    copy.pixels.reset(new uint32_t[Count()]);
    std::copy_n(pixels.get(), Count(), copy.pixels.get());
    return copy;
}
