#pragma once

#include "platform/win32.h"

// "Histogram Equalization": asks for the number of output gray levels,
// remaps the loaded 256-entry image onto them, shows it and writes
// c:\equa.bmp. Returns 1, or 0 after a warning (nothing changed then).
int EqualizeHistogram(HWND window);
