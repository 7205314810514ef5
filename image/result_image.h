// One operation's output: what PresentResult shows and writes.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "common/row_bands.h"
#include "image/loaded_image.h"

struct ResultImage {
    BitmapFileHeader OutputHeader;  // written first to the output file
    PixelBytes PackedImage;         // info header, TableCount entries, pixel rows
    uint32_t TableCount = 0;
    std::vector<PaletteEntry> PaletteEntries;  // empty: no new palette
    const char* OutputPath = "";

    uint32_t PackedLength() const { return uint32_t(PackedImage.size()); }
    // Where the pixel rows start: past the info header and the color table.
    size_t PixelOffset() const { return kInfoHeaderSize + kTableEntrySize * size_t(TableCount); }
    uint8_t* Pixels() { return PackedImage.data() + PixelOffset(); }

    // Entry i of the color table (blue, green, red, 0) and the palette entry
    // of the same color, written together. PaletteEntries must hold entry i.
    void SetTableEntry(uint32_t i, uint8_t red, uint8_t green, uint8_t blue) {
        uint8_t* quad = PackedImage.data() + kInfoHeaderSize + kTableEntrySize * size_t(i);
        quad[0] = blue;
        quad[1] = green;
        quad[2] = red;
        quad[3] = 0;
        PaletteEntries[i] = {red, green, blue, 0};
    }
};

// The shared opening's allocation for a core that writes every byte of the
// packed image itself: none is written here. Throws std::bad_alloc when the
// buffer cannot be had.
inline ResultImage OpenUnwrittenResult(const LoadedImage& image, size_t packedLength, uint32_t tableCount) {
    ResultImage result;
    result.OutputHeader = image.FileHeader;
    result.PackedImage.resize(packedLength);
    result.TableCount = tableCount;
    return result;
}

// The shared opening of a result that starts as a copy of the first
// packedLength bytes of the packed image, zeros past its end: copied at once
// in bands, not zero-filled first and then copied over. Throws
// std::bad_alloc when the buffer cannot be had.
inline ResultImage OpenCopiedResult(const LoadedImage& image, size_t packedLength, uint32_t tableCount) {
    ResultImage result = OpenUnwrittenResult(image, packedLength, tableCount);
    const size_t copied = std::min(packedLength, image.PackedLength());
    CopyInBands(result.PackedImage.data(), image.DibMemory.data(), copied);
    std::fill(result.PackedImage.begin() + ptrdiff_t(copied), result.PackedImage.end(), 0);
    return result;
}
