#pragma once

#include "platform/win32.h"

// "Invert": shows the negative of the loaded image and writes c:\invert.bmp.
// Returns 1, or 0 when the result buffer cannot be had.
int InvertImage(HWND window);
