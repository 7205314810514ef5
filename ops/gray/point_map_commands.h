// The palette point transforms: each rewrites the 256-entry color table of
// the loaded gray image by a gray-level map set in the InputBox, shows the
// result and writes it to its own file. Each returns 1, or 0 after showing
// why it refused.
#pragma once

#include "ops/gray/point_maps.h"  // the output paths
#include "platform/win32.h"

// "Contrast Stretching...": c:\stretch.bmp.
int StretchContrast(HWND window);

// "Cliping...": c:\cliping.bmp.
int ClipGrayLevels(HWND window);

// "Thresholding...": c:\threshold.bmp.
int ThresholdGrayLevels(HWND window);

// "Slicing without Background..." (background 0, c:\slice.bmp) and
// "Slicing with Background..." (any other background, c:\sliceb.bmp).
int SliceGrayLevels(HWND window, int background);
