#pragma once

#include "platform/win32.h"

// "Color to Grayscale": shows the loaded image in gray and writes c:\gray.bmp.
// Returns 1, or 0 when the result buffer cannot be had.
int ConvertToGrayscale(HWND window);
