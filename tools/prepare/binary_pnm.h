// The header of a binary PNM (P5 gray, P6 color), read to learn how many
// bytes its pixels take. Pure C++: every read inside the bytes given.
#pragma once

#include <cstdint>
#include <span>
#include <string>

// A file that starts with "P5" or "P6".
bool IsBinaryPnm(std::span<const uint8_t> file);

// False with the reason when the file holds fewer pixel bytes than its
// header declares (width x height x channels, 2 bytes a sample when maxval
// is above 255), or when the header cannot be read: a cut file is refused,
// never read with zeros for the missing pixels.
bool BinaryPnmIsWhole(std::span<const uint8_t> file, std::string& reason);
