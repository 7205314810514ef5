/*
 * Allocates, fills and copies pixel blocks, turning a failed allocation into a false or empty
 * result instead of an exception.
 */
#include "platform/core/picture.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

// Null when the memory cannot be had.
uint32_t* AllocatePixels(size_t count) {
    try {
        return static_cast<uint32_t*>(AllocatePixelBlock(count * sizeof(uint32_t)));
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

}  // namespace

bool Picture::Resize(int newWidth, int newHeight, uint32_t color) {
    if (newWidth == Width && newHeight == Height) return true;
    // Built aside and moved in last, so a failed allocation leaves this picture untouched.
    Picture resized;
    resized.Width = newWidth;
    resized.Height = newHeight;
    resized.Pixels.reset(AllocatePixels(resized.Count()));
    if (!resized.Pixels) return false;
    resized.Fill(color);
    const int keepWidth = std::min(Width, newWidth), keepHeight = std::min(Height, newHeight);
    // Row by row, since the row lengths can differ: 4x3 made 6x2 keeps 4 pixels in each of 2 rows.
    for (int y = 0; y < keepHeight; ++y) std::memcpy(resized.Row(y), Row(y), size_t(keepWidth) * 4);
    *this = std::move(resized);
    return true;
}

void Picture::Fill(uint32_t color) { std::fill_n(Pixels.get(), Count(), color); }

Picture Picture::Copy() const {
    Picture copy;
    copy.Pixels.reset(AllocatePixels(Count()));
    if (!copy.Pixels) return Picture();
    copy.Width = Width;
    copy.Height = Height;
    std::copy_n(Pixels.get(), Count(), copy.Pixels.get());
    return copy;
}
