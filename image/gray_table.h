// The test before the point transforms and equalization open their dialog:
// the image must have exactly 256 color-table entries (whether they are gray
// is not tested; a 256-entry table on another bit count passes).
#pragma once

#include <cstdint>
#include <optional>

#include "common/refusal.h"
#include "image/loaded_image.h"

inline constexpr uint32_t kGrayTableCount = 256;

// "Must be a 256 grayscale bitmap!", or none.
inline std::optional<Refusal> GrayTableRefusal(const LoadedImage& image) {
    if (image.ColorCount != kGrayTableCount) return Refusal{kErrorCaption, "Must be a 256 grayscale bitmap!"};
    return std::nullopt;
}
