// The library behind prepare's decoding of everything but run-length BMPs
// and binary PNM: libvips natively (vips_pictures.cpp), stb_image in the
// browser's build (stb_pictures.cpp), which has no libvips. The contract is
// picture_decoder.h's.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "prepare/decoded_picture.h"

// The formats it reads, as FormatBySignature names them, for messages.
extern const char* const kLibraryFormats;
// Whether it reads the format of that name ("PNG", "WebP", ...).
bool LibraryReads(std::string_view format);

bool ReadLibraryPictureInfo(std::span<const uint8_t> file, PictureInfo& info, std::string& reason);
bool DecodeLibraryPicture(std::span<const uint8_t> file, int shrink, PictureRows& rows, std::string& reason);
