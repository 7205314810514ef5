// The orientation tag of an EXIF block, read by our own code: every read
// inside the bytes given.
#pragma once

#include <cstdint>
#include <span>

// The orientation (1 to 8, as PictureInfo counts it) in the first IFD of an
// EXIF block ("Exif\0\0", then a TIFF header and its IFDs); 1 when there is
// none, it is out of range, or the block cannot be read.
int ExifOrientation(std::span<const uint8_t> exif);
