// Decoding a packed device-independent bitmap (1, 4, 8 or 24 bits per pixel,
// rows bottom-up) into opaque 32-bit pixels, top row first, in the order the
// surface that shows them takes. No window system.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "common/pixel_blocks.h"

struct DibHeader {
    int32_t Width = 0;
    int32_t Height = 0;
    uint16_t BitCount = 0;
    uint32_t ClrUsed = 0;
};

// One color-table entry as stored: blue, green, red, reserved.
struct DibTableEntry {
    uint8_t Blue, Green, Red, Reserved;
};

struct DibInput {
    DibHeader Header;
    const DibTableEntry* Table = nullptr;
    uint32_t TableEntries = 0;  // how many entries Table holds
    const uint8_t* Bits = nullptr;
    uint64_t BitsLength = 0;
};

// The words a picture is decoded into: 0xFFRRGGBB, or 0xFFBBGGRR (red,
// green, blue and alpha bytes in memory order on a little-endian machine).
enum class DibPixelOrder { Rgb, Bgr };

struct DibPicture {
    int32_t Width = 0;
    int32_t Height = 0;
    std::unique_ptr<uint32_t[], PixelBlockDeleter> Pixels;  // Width * Height, row after row from the top
};

// The entries a header implies: biClrUsed when non-zero, else 2^bits for
// 1, 4 and 8 bits, else none.
uint32_t DibTableCount(const DibHeader& header);

// Bytes of pixel rows the header implies: height * ((width * bits + 31) / 32) * 4;
// none if a dimension is negative, the bit count is not 1, 4, 8 or 24, or a
// size leaves the 32-bit range.
std::optional<uint64_t> DibPixelBytes(const DibHeader& header);

// The picture, or none when DibPixelBytes refuses the header or BitsLength is
// shorter than the rows. Indices with no entry in the table (beyond
// TableEntries, or beyond DibTableCount) are black; 24 bits ignores the table.
// turn, if given, runs on the calling thread between stretches of about
// 16 MiB of the picture (the browser's page gets a turn there).
std::optional<DibPicture> DecodeDib(const DibInput& input, DibPixelOrder order = DibPixelOrder::Rgb,
                                    const std::function<void()>& turn = {});
