// "Color to Grayscale": every color replaced by its GrayLevel.
#pragma once

#include "image/result_image.h"

// Everything of the result but the true-color pixel rows. A color-table image
// keeps its bit count, rows and pixel bytes, and its ColorCount entries turn
// gray; a true-color image becomes 8-bit with the table (i, i, i, 0). The
// result holds what a copy of the first PackedLength bytes of the loaded packed
// image (zeros past its end) would, with its own info header and table: a
// color-table image's is that copy, a true-color image's rows are left to
// the pixel pass.
// Throws std::bad_alloc when the result buffer cannot be had.
ResultImage BuildGrayscaleResult(const LoadedImage& image);

// The true-color path's pixel pass: one gray byte per pixel at the start of
// each 8-bit result row, and after them the loaded packed image's bytes at the
// same offsets (zeros past its end), as a copy would have put there.
// Does nothing for an image with a color table, whose rows stay as copied.
void ConvertPixelsToGray(const LoadedImage& image, ResultImage& result);
