// Making the display objects a packed image is shown with.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "image/loaded_image.h"
#include "platform/win32.h"

// A logical palette of the entries (palVersion 0x300, palNumEntries the low
// 16 bits of their number), or none if it cannot be made (no memory for it
// or its scratch block).
HPALETTE CreatePaletteFromEntries(const std::vector<PaletteEntry>& entries);

// Selects palette (if any) into dc as the foreground palette and realizes it;
// returns the palette dc held before, or none.
HPALETTE RealizeForeground(HDC dc, HPALETTE palette);

// Puts back what RealizeForeground displaced, when both exist.
void RestorePalette(HDC dc, HPALETTE palette, HPALETTE previous);

// A device bitmap of the packed image whose pixel rows follow tableCount
// color-table entries, or none if it cannot be made. No byte outside packed
// is read, whatever its info header claims.
HBITMAP CreateDeviceBitmap(HDC dc, std::span<const uint8_t> packed, uint32_t tableCount);

// Whether a missing device bitmap of the packed image means that memory ran
// out. Every platform draws 1, 4, 8 and 24 bits a pixel; the loader also
// takes other bit counts when biClrUsed names a table (0, 2, 16, 32, ...),
// which may have no picture to show, and that is no allocation failure.
bool PictureExpected(std::span<const uint8_t> packed);
