// Decoding an everyday picture file: PNG (any bit depth, palette, alpha),
// JPEG (baseline and progressive), GIF (its first frame), BMP of every kind
// (run-length ones included) and binary 8-bit PNM (P5, P6). Pure C++: bytes in,
// pixels out, the same on every host. Colors are taken as stored: no color
// profile, gamma or orientation tag is applied.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "prepare/decoded_picture.h"

// The size the picture's header claims, read without decoding its pixels;
// false with the reason when the file is not a picture read here or its
// header is refused.
bool ReadPictureSize(std::span<const uint8_t> file, PictureSize& size, std::string& reason);

// Decodes the whole picture. 16-bit samples are reduced to the nearest 8-bit
// level, round(v x 255 / 65535). False with the reason for a picture that
// cannot be decoded (the decoder's own out-of-memory among them); throws
// std::bad_alloc when the pixels cannot be had otherwise.
bool DecodePicture(std::span<const uint8_t> file, DecodedPicture& picture, std::string& reason);
