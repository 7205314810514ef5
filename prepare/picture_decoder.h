// Decoding an everyday picture file into rows of 8-bit RGBA. Our own code
// reads run-length BMPs and binary PNM; every other format goes to a
// library's decoder (picture_library.h). Colors come out in sRGB: an
// embedded color profile is applied where the library reads it.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "prepare/decoded_picture.h"

// What the picture's header says, read without decoding its pixels; false
// with the reason when the file is not a picture read here or its header is
// refused.
bool ReadPictureInfo(std::span<const uint8_t> file, PictureInfo& info, std::string& reason);

// Decodes the whole picture into rows. 16-bit samples are reduced to the
// nearest 8-bit level, round(v x 255 / 65535). shrink (1, 2, 4 or 8) is a
// factor the decoder may divide each side by while decoding, rounding down
// (each side must stay at least 1), where it can do so cheaply (JPEG); the
// rows' size says what it did. False
// with the reason for a picture that cannot be decoded; throws
// std::bad_alloc when memory cannot be had.
bool DecodePicture(std::span<const uint8_t> file, int shrink, PictureRows& rows, std::string& reason);
