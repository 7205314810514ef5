// Histogram equalization of a 256-entry gray image: every pixel is remapped
// through the image's cumulative gray-level distribution onto NewScale evenly
// spaced grays. Pure C++: no platform calls.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "common/refusal.h"
#include "image/gray_table.h"
#include "image/result_image.h"

// The refusals, each what the operation shows, or none: the image's
// (GrayTableRefusal, checked before the dialog), then a newScale above 255
// (255 itself is taken).
std::optional<Refusal> NewScaleRefusal(int32_t newScale);

using LevelCounts = std::array<uint32_t, 256>;
using ShareTable = std::array<float, 256>;
using LevelMapTable = std::array<int32_t, 256>;

// How many pixels hold each byte value. Each row is read from its start, one
// byte per pixel, at most min(Width, RowBytes) bytes: a 256-entry image of
// another bit count has rows shorter than Width bytes.
LevelCounts CountLevels(const LoadedImage& image);

// Cumulative shares: share[k] = count[k] / (width * height) in double, stored
// as float; then share[k] = share[k - 1] + share[k], summed in double and
// stored as float again. Without pixels every share is 0.
ShareTable CumulativeShares(const LevelCounts& counts, int32_t width, int32_t height);

// LevelMap[k] = cumulative[k] * (newScale - 1) in double, truncated toward
// zero. A newScale of 1 or less maps every level to 0.
LevelMapTable BuildLevelMap(const ShareTable& cumulative, int32_t newScale);

// The level map of a picture of width x height pixels with these counts.
LevelMapTable EqualizationLevelMap(const LevelCounts& counts, int32_t width, int32_t height,
                                   int32_t newScale);

struct EqualizePlan {
    ResultImage Result;  // headers and color table set, pixel rows not yet written
    LevelMapTable LevelMap;
};

// Everything but the pixel rows, for an image with ColorCount 256 and a
// newScale of at most 255 (the operation refuses larger ones): the result
// buffer with the loaded info header and color table, the grays of the output
// levels written to the color table and to the 256 palette entries (black
// from newScale on, where the color table keeps the loaded entries), and the
// level map. Throws std::bad_alloc when the result buffer cannot be had.
EqualizePlan PlanEqualization(const LoadedImage& image, int32_t newScale);

// The pixel pass: every pixel byte of the loaded image written to the same
// place of the result as LevelMap[byte] (its low 8 bits), the bytes after a
// row's pixels 0.
void RemapPixels(const LoadedImage& image, const LevelMapTable& levelMap, ResultImage& result);
