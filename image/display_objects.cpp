#include "image/display_objects.h"

#include <cstring>
#include <new>

HPALETTE CreatePaletteFromEntries(const std::vector<PaletteEntry>& entries) {
    // CreatePalette reads palNumEntries entries, so the scratch block holds
    // just those: a huge color table costs no more than 64 Ki entries here.
    const WORD count = WORD(entries.size());
    std::vector<uint8_t> scratch;
    try {
        scratch.assign(sizeof(LOGPALETTE) + sizeof(PALETTEENTRY) * count, 0);
    } catch (const std::bad_alloc&) {
        return nullptr;  // nothing is reported for the scratch block
    }
    auto* logPalette = reinterpret_cast<LOGPALETTE*>(scratch.data());
    logPalette->palVersion = 0x300;
    logPalette->palNumEntries = count;
    static_assert(sizeof(PaletteEntry) == sizeof(PALETTEENTRY));
    std::memcpy(logPalette->palPalEntry, entries.data(), sizeof(PALETTEENTRY) * count);
    return CreatePalette(logPalette);
}

HPALETTE RealizeForeground(HDC dc, HPALETTE palette) {
    if (!palette) return nullptr;
    HPALETTE previous = SelectPalette(dc, palette, FALSE);
    RealizePalette(dc);
    return previous;
}

void RestorePalette(HDC dc, HPALETTE palette, HPALETTE previous) {
    if (!palette || !previous) return;
    SelectPalette(dc, previous, FALSE);
    RealizePalette(dc);
}

HBITMAP CreateDeviceBitmap(HDC dc, const uint8_t* packed, uint32_t tableCount) {
    const auto* info = reinterpret_cast<const BITMAPINFO*>(packed);
    const uint8_t* bits = packed + kInfoHeaderSize + size_t(kTableEntrySize) * tableCount;
    return CreateDIBitmap(dc, &info->bmiHeader, CBM_INIT, bits, info, DIB_RGB_COLORS);
}
