// A block of pixels as the page's canvases take them: R, G, B and A bytes in
// memory order, that is 0xAABBGGRR as a little-endian word, which is a
// COLORREF with an opaque alpha.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/win32.h"

inline uint32_t PixelOf(COLORREF color) { return 0xFF000000u | (color & 0x00FFFFFFu); }

struct Picture {
    int width = 0;
    int height = 0;
    std::unique_ptr<uint32_t[]> pixels;  // width * height, rows from the top

    bool Empty() const { return width <= 0 || height <= 0; }
    size_t Count() const { return size_t(width) * size_t(height); }
    uint32_t* Row(int y) { return pixels.get() + size_t(y) * size_t(width); }
    const uint32_t* Row(int y) const { return pixels.get() + size_t(y) * size_t(width); }
    // A new size filled with color, the old pixels kept at the top-left.
    void Resize(int newWidth, int newHeight, uint32_t color);
    void Fill(uint32_t color);
    Picture Copy() const;
};
