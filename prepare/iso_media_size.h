// The size a HEIF or AVIF file claims for its primary image, read from its
// boxes (ISO base media file format) without decoding: the 'ispe' property
// of the item 'pitm' names, and how its 'irot' and 'imir' properties turn it.
// Bounded by the file's bytes: lengths past the end, huge counts and
// missing boxes end the reading, never read outside the file.
#pragma once

#include <cstdint>
#include <span>

#include "prepare/decoded_picture.h"

// False when the file's boxes give no such size.
bool ReadIsoMediaInfo(std::span<const uint8_t> file, PictureInfo& info);
