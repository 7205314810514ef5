// JPEG natively, through libjpeg-turbo directly: without libvips' start-up,
// and shrunk while decoding (its DCT scaling). Gray, YCbCr and RGB JPEGs are
// read here; CMYK and YCCK ones go to the library (picture_library.h), which
// holds the CMYK profile they are converted with. The EXIF orientation and an
// embedded color profile are read here too. The contract is
// picture_decoder.h's.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "prepare/decoded_picture.h"

// A file that starts as a JPEG does.
bool IsJpeg(std::span<const uint8_t> file);

// A JPEG whose header reads and whose colors are four channels (CMYK or
// YCCK).
bool IsFourChannelJpeg(std::span<const uint8_t> file);

bool ReadJpegInfo(std::span<const uint8_t> file, PictureInfo& info, std::string& reason);

// Data damaged or cut short, even where libjpeg would only warn and fill in
// the rest (gray), is refused.
bool DecodeJpeg(std::span<const uint8_t> file, int shrink, PictureRows& rows, std::string& reason);

// Whether every row of a JPEG decodes (at 1/shrink of its size) without
// damaged or missing data, else false with the reason: for the four-channel
// JPEGs the library decodes, which takes those as no more than warnings.
bool JpegDataIsWhole(std::span<const uint8_t> file, int shrink, std::string& reason);
