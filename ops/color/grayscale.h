// "Color to Grayscale": every color replaced by its GrayLevel.
#pragma once

#include "image/result_image.h"

inline constexpr const char* kGrayPath = "c:\\gray.bmp";

// Everything of the result but the true-color pixel rows. A color-table image
// keeps its bit count, rows and pixel bytes, and its TableCount entries turn
// gray; a true-color image becomes 8-bit with the table (i, i, i, 0). The
// result starts as a copy of the first PackedLength bytes of the loaded packed
// image (all of it when shorter), then gets its own info header and table.
// Throws std::bad_alloc when the result buffer cannot be had.
ResultImage BuildGrayscaleResult(const LoadedImage& image);

// The true-color path's pixel pass: one gray byte per pixel at the start of
// each 8-bit result row; the bytes after them keep what the copy put there.
// Does nothing for an image with a color table, whose rows stay as copied.
void ConvertPixelsToGray(const LoadedImage& image, ResultImage& result);
