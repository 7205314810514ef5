// The image as loaded from the input file: headers, derived sizes and the
// packed image (info header, color table, pixel rows exactly as in the file
// from offset 14). Pure data; the document adds the display objects.
#pragma once

#include <cstdint>
#include <vector>

#include "image/bmp_format.h"
#include "image/pixel_bytes.h"

struct PaletteEntry {  // same layout as PALETTEENTRY
    uint8_t peRed = 0;
    uint8_t peGreen = 0;
    uint8_t peBlue = 0;
    uint8_t peFlags = 0;
};

struct LoadedImage {
    BitmapFileHeader FileHeader;  // as read, with bfSize recomputed
    BitmapInfoHeader InfoHeader;  // as read
    int32_t Width = 0;
    int32_t Height = 0;
    int32_t RowBytes = 0;
    uint32_t ColorCount = 0;  // color-table entries; 0 for true color
    PixelBytes DibMemory;     // the packed image; empty when nothing is loaded

    bool IsLoaded() const { return !DibMemory.empty(); }
    // bfSize - 14: the loader guarantees it equals DibMemory.size().
    size_t PackedLength() const { return DibMemory.size(); }
    const uint8_t* ColorTable() const { return DibMemory.data() + kInfoHeaderSize; }
    // The rows a pixel pass walks: all Height of them, or none when a row is
    // 0 bytes long (Width 0, or bit count 0), so that a huge Height of empty
    // rows costs nothing.
    int32_t PixelRows() const { return RowBytes == 0 ? 0 : Height; }
    const uint8_t* Row(int32_t i) const { return DibMemory.data() + RowOffset(PackedLength(), RowBytes, i); }
};
