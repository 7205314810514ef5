// The shared closing of every image operation (the shared opening, which
// refuses a result buffer that cannot be had, is RunOperation's: ops/operations.h).
#pragma once

#include <functional>

#include "image/result_image.h"
#include "platform/win32.h"

// Replaces the document's palette (when the result brings entries) and
// bitmap with ones made from the result, writes the output file, frees the
// result buffer and returns 1. pixelPass, when given, computes the pixel rows
// after the new palette is realized and before the bitmap is made; keep, when
// given, may take the result once its file is written, before it would be
// freed. Once the file is written, a palette or bitmap that cannot be made is
// reported ("Error alloc memory!"; the slot stays none), then a file that
// cannot be written.
int PresentResult(HWND window, ResultImage& result, const std::function<void(ResultImage&)>& pixelPass = {},
                  const std::function<void(ResultImage&)>& keep = {});
