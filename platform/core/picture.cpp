#include "platform/core/picture.h"

#include <algorithm>
#include <cstring>
#include <new>

bool Picture::Resize(int newWidth, int newHeight, uint32_t color) {
    if (newWidth == Width && newHeight == Height) return true;
    Picture resized;
    resized.Width = newWidth;
    resized.Height = newHeight;
    resized.Pixels.reset(new (std::nothrow) uint32_t[resized.Count()]);
    if (!resized.Pixels && resized.Count() != 0) return false;
    resized.Fill(color);
    const int keepWidth = std::min(Width, newWidth), keepHeight = std::min(Height, newHeight);
    for (int y = 0; y < keepHeight; ++y) std::memcpy(resized.Row(y), Row(y), size_t(keepWidth) * 4);
    *this = std::move(resized);
    return true;
}

void Picture::Fill(uint32_t color) { std::fill_n(Pixels.get(), Count(), color); }

Picture Picture::Copy() const {
    Picture copy;
    copy.Pixels.reset(new (std::nothrow) uint32_t[Count()]);
    if (!copy.Pixels) return Picture();
    copy.Width = Width;
    copy.Height = Height;
    std::copy_n(Pixels.get(), Count(), copy.Pixels.get());
    return copy;
}
