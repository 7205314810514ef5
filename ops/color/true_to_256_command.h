#pragma once

#include "platform/win32.h"

// "True to 256": shows the loaded true-color image reduced to 256 colors and
// writes c:\256.bmp. Returns 1, or 0 after a warning (not a true-color image,
// or no result buffer), with nothing changed.
int ConvertTrueTo256(HWND window);
