// libvips natively, for what is not read by code of our own or libjpeg-turbo
// directly: PNG through libpng, GIF, WebP, HEIC and AVIF through libheif,
// TIFF, and CMYK and YCCK JPEGs. The library and its hundred shared
// libraries are loaded on the first picture that needs them, not at the
// program's start. The contract is picture_decoder.h's.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "prepare/decoded_picture.h"

bool ReadVipsPictureInfo(std::span<const uint8_t> file, PictureInfo& info, std::string& reason);
bool DecodeVipsPicture(std::span<const uint8_t> file, int shrink, PictureRows& rows, std::string& reason);
