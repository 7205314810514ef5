// Decoding a packed device-independent bitmap (1, 4, 8 or 24 bits per pixel,
// rows bottom-up) into 0xFFRRGGBB pixels, top row first. No window system.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

#include "common/pixel_blocks.h"

struct DibHeader {
    int32_t width = 0;
    int32_t height = 0;
    uint16_t bitCount = 0;
    uint32_t clrUsed = 0;
};

// One color-table entry as stored: blue, green, red, reserved.
struct DibTableEntry {
    uint8_t blue, green, red, reserved;
};

struct DibInput {
    DibHeader header;
    const DibTableEntry* table = nullptr;
    uint32_t tableEntries = 0;  // how many entries table holds
    const uint8_t* bits = nullptr;
    uint64_t bitsLength = 0;
};

struct DibPicture {
    int32_t width = 0;
    int32_t height = 0;
    std::unique_ptr<uint32_t[], PixelBlockDeleter> pixels;  // width * height, row after row from the top
};

// The entries a header implies: biClrUsed when non-zero, else 2^bits for
// 1, 4 and 8 bits, else none.
uint32_t DibTableCount(const DibHeader& header);

// Bytes of pixel rows the header implies: height * ((width * bits + 31) / 32) * 4;
// none if a dimension is negative, the bit count is not 1, 4, 8 or 24, or a
// size leaves the 32-bit range.
std::optional<uint64_t> DibPixelBytes(const DibHeader& header);

// The picture, or none when DibPixelBytes refuses the header or bitsLength is
// shorter than the rows. Indices with no entry in the table (beyond
// tableEntries, or beyond DibTableCount) are black; 24 bits ignores the table.
std::optional<DibPicture> DecodeDib(const DibInput& input);
