// Binary PNM (P5 gray, P6 color), 8 or 16 bits a sample, any maxval. Pure
// C++: bytes in, rows out, every read inside the bytes given.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "prepare/decoded_picture.h"

// A file that starts with "P5" or "P6".
bool IsBinaryPnm(std::span<const uint8_t> file);

// The size the header declares; false with the reason when the header
// cannot be read, a side is beyond 2^24 or maxval is 0.
bool ReadBinaryPnmInfo(std::span<const uint8_t> file, PictureInfo& info, std::string& reason);

// Each sample v becomes round(v x 255 / maxval), values above maxval taken
// as maxval. A file with fewer pixel bytes than its header declares (width x
// height x channels, 2 bytes a sample, the most significant first, when
// maxval is above 255) is refused before any row, never read with zeros for
// the missing pixels. Throws std::bad_alloc when a row cannot be had.
bool DecodeBinaryPnm(std::span<const uint8_t> file, PictureRows& rows, std::string& reason);
