// Validating the headers of an input file and filling a LoadedImage from it.
// Pure C++: the caller does the file reading and shows the messages.
#pragma once

#include <cstdint>
#include <span>

#include "common/refusal.h"
#include "image/loaded_image.h"

enum class LoadStatus {
    Loaded,
    NotFound,             // the file cannot be opened
    InvalidColorNumbers,  // no table to assume, or bfOffBits not just past the table
    InvalidBitmapSize,    // negative dimensions, or sizes beyond 32 bits
    Compressed,           // biCompression not 0: the rows are not plain rows
    OutOfMemory,          // the packed image cannot be allocated
};

// What the user is told for a failed load.
Refusal LoadRefusal(LoadStatus status);

// Reads the first 54 bytes of the file (bytes a short file does not supply
// must be zero) into image's headers and derived fields. On Loaded,
// image.FileHeader.bfSize - 14 is the packed length to allocate and read.
LoadStatus ReadBitmapHeaders(const uint8_t (&headers)[kHeadersSize], LoadedImage& image);

// The whole load from bytes in memory: headers, then the packed image from
// offset 14, with zeros for what the bytes do not supply. Throws
// std::bad_alloc when the packed image cannot be allocated.
LoadStatus LoadBitmapBytes(std::span<const uint8_t> file, LoadedImage& image);

// The palette entries of the loaded color table, red and blue swapped into
// PALETTEENTRY order.
std::vector<PaletteEntry> TablePaletteEntries(const uint8_t* table, uint32_t count);
