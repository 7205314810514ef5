// The inspector's captions and pixel readout as lines of text: the same for
// the desktop's window and the browser's panel. Pure C++: no platform calls.
#pragma once

#include <string>
#include <vector>

#include "inspect/inspection.h"

// "Loaded c:\test.bmp (317 x 223, 24 bits)".
std::string PictureCaption(const char* label, const char* path, const PictureView& view);

// The picture's pixel (x, y): its position, its stored value as loaded and
// in last's result (when there is one), and last's arithmetic for it; no
// lines outside the picture.
std::vector<std::string> ReadoutLines(const Inspection* last, const LoadedImage& image, int32_t x, int32_t y);
