// The library behind prepare's decoding of everything but run-length BMPs
// and binary PNM: natively libjpeg-turbo for JPEG and libvips for the rest
// (native_pictures.cpp); in the browser's build, which has neither, none: the
// page decodes them itself (page_library.cpp). The contract is
// picture_decoder.h's.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "prepare/decoded_picture.h"

// The formats it reads, as FormatBySignature names them ("PNG", "WebP", ...),
// in the order messages list them.
extern const std::span<const std::string_view> kLibraryFormats;

bool ReadLibraryPictureInfo(std::span<const uint8_t> file, PictureInfo& info, std::string& reason);
bool DecodeLibraryPicture(std::span<const uint8_t> file, int shrink, PictureRows& rows, std::string& reason);
