// The shared opening and closing of every image operation.
#pragma once

#include <functional>

#include "image/result_image.h"
#include "platform/win32.h"

// Runs the operation's allocation of its result buffer. When the memory
// cannot be had, shows "Error alloc memory!" and returns false; nothing has
// changed then.
bool SharedOpening(HWND window, const std::function<void()>& allocate);

// Replaces the document's palette (when the result brings entries) and
// bitmap with ones made from the result, writes the output file, frees the
// result buffer and returns 1. pixelPass, when given, computes the pixel rows
// after the new palette is realized and before the bitmap is made. Once the
// file is written, a palette or bitmap that cannot be made is reported
// ("Error alloc memory!"; the slot stays none), then a file that cannot be
// written.
int PresentResult(HWND window, ResultImage& result, const std::function<void(ResultImage&)>& pixelPass = {});
