// Run-length compressed BMPs (8-bit RLE8 and 4-bit RLE4), which the general
// decoder does not read. Pure C++: bytes in, pixels out, every read inside
// the bytes given.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "prepare/decoded_picture.h"

// A "BM" file with an info header of 40 bytes or more whose rows are
// run-length compressed.
bool IsRunLengthBmp(std::span<const uint8_t> file);

// The size the headers claim; false with the reason when they cannot be
// decoded (top-down rows, which run-length files may not have, no pixels, a
// side beyond 2^24, a color table or rows starting past the end).
bool ReadRunLengthBmpSize(std::span<const uint8_t> file, PictureSize& size, std::string& reason);

// Decodes the runs through the color table. Pixels no run sets (skipped by a
// delta or an early end of line or picture) are transparent, like those of
// the other formats' transparent pixels; an index past the table is black.
// Runs reaching past the right edge or the top are cut off there. Data that
// ends before the end-of-picture mark is refused as truncated. Throws
// std::bad_alloc when the pixels cannot be had.
bool DecodeRunLengthBmp(std::span<const uint8_t> file, DecodedPicture& picture, std::string& reason);
