// A block of 32-bit pixels, each a word in the backend's order
// (platform/core/device_pixels.h): device bitmaps and window surfaces.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "common/pixel_blocks.h"

struct Picture {
    int Width = 0;
    int Height = 0;
    std::unique_ptr<uint32_t[], PixelBlockDeleter> Pixels;  // Width * Height, rows from the top

    bool Empty() const { return Width <= 0 || Height <= 0; }
    size_t Count() const { return size_t(Width) * size_t(Height); }
    uint32_t* Row(int y) { return Pixels.get() + size_t(y) * size_t(Width); }
    const uint32_t* Row(int y) const { return Pixels.get() + size_t(y) * size_t(Width); }
    // A new size filled with color, the old pixels kept at the top-left. When
    // the memory for it cannot be had, the picture stays as it was and false
    // is returned: a surface that cannot grow clips what is drawn on it,
    // since an exception would have to leave through the toolkit's events.
    bool Resize(int newWidth, int newHeight, uint32_t color);
    void Fill(uint32_t color);
    // Empty when the memory for the copy cannot be had.
    Picture Copy() const;
};
