// One picture's pixels as the inspector reads them, the loaded image's or a
// result's: the packed image (info header, color table, rows ending where it
// ends, bottom-up). Pure C++: no platform calls.
#pragma once

#include <cstddef>
#include <cstdint>

#include "image/loaded_image.h"
#include "image/result_image.h"

struct PictureView {
    const uint8_t* Packed = nullptr;
    size_t Length = 0;
    int32_t Width = 0;
    int32_t Height = 0;
    int32_t RowBytes = 0;
    uint16_t BitCount = 0;
    uint32_t TableCount = 0;

    // Whether the pixels are read: 1, 4 and 8 bits as table indices, 24 bits
    // as blue, green, red; and the rows the header claims lie in the buffer.
    bool Readable() const;
    bool HasTable() const { return BitCount != 24; }
    // Row y, counted from the top of the picture.
    const uint8_t* Row(int32_t y) const { return Packed + RowOffset(Length, RowBytes, y); }
    // Entry i of the color table (blue, green, red, reserved): i < TableCount.
    const uint8_t* TableEntry(uint32_t i) const {
        return Packed + kInfoHeaderSize + kTableEntrySize * size_t(i);
    }
};

PictureView ViewOf(const LoadedImage& image);
// The view of a result whose packed image is still there.
PictureView ViewOf(const ResultImage& result);

// What is stored for one pixel: its table index and that entry's color for a
// table picture (black for an index past the table, as it is shown), its
// color for true color.
struct StoredValue {
    bool Inside = false;  // the position lies in the picture, and it is readable
    bool HasIndex = false;
    uint32_t Index = 0;
    uint8_t Red = 0;
    uint8_t Green = 0;
    uint8_t Blue = 0;
};

// (x, y) counted from the top-left.
StoredValue ValueAt(const PictureView& picture, int32_t x, int32_t y);

// The color of table index i: black past the table.
StoredValue IndexValue(const PictureView& picture, uint32_t index);
