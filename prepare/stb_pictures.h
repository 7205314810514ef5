// stb_image's decoding, built the same for every host (stb_config.h): BMP
// of every kind but run-length ones. The contract is picture_decoder.h's.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "prepare/decoded_picture.h"

bool ReadStbPictureInfo(std::span<const uint8_t> file, PictureInfo& info, std::string& reason);
bool DecodeStbPicture(std::span<const uint8_t> file, PictureRows& rows, std::string& reason);
