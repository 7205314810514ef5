/*
 * Turns image data held in memory into GDI palettes and bitmaps, and brackets drawing with a
 * palette switch. For an image with a palette, RealizeForeground comes before CreateDeviceBitmap,
 * because the bitmap's colors are matched through the palette dc holds at that moment;
 * RestorePalette then takes the handle RealizeForeground returned. Failure to make an object comes
 * back as a null handle, and the caller owns, and must delete, what is made.
 */
#include "app/display_objects.h"

#include <cstring>
#include <new>

#include "platform/packed_blocks.h"

HPALETTE CreatePaletteFromEntries(const std::vector<PaletteEntry>& entries) {
    // CreatePalette reads palNumEntries entries, so the scratch block holds
    // just those: a huge color table costs no more than 64 Ki entries here.
    const WORD count = WORD(entries.size());
    std::vector<uint8_t> scratch;
    try {
        // LOGPALETTE already has room for one entry, so 256 entries take 8 + 4 * 256 = 1032 bytes,
        // one entry to spare.
        scratch.assign(sizeof(LOGPALETTE) + sizeof(PALETTEENTRY) * count, 0);
    } catch (const std::bad_alloc&) {
        return nullptr;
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

// Dividing the room after the header avoids a product that a huge tableCount could wrap where
// size_t has 32 bits.
HBITMAP CreateDeviceBitmap(HDC dc, std::span<const uint8_t> packed, uint32_t tableCount) {
    // The bits begin past the table, which must fit in the block.
    if (packed.size() < kInfoHeaderSize || (packed.size() - kInfoHeaderSize) / kTableEntrySize < tableCount)
        return nullptr;
    const auto* info = reinterpret_cast<const BITMAPINFO*>(packed.data());
    const uint8_t* bits = packed.data() + kInfoHeaderSize + size_t(kTableEntrySize) * tableCount;
    const PackedBlock block(packed.data(), packed.size());
    return CreateDIBitmap(dc, &info->bmiHeader, CBM_INIT, bits, info, DIB_RGB_COLORS);
}

bool PictureExpected(std::span<const uint8_t> packed) {
    if (packed.size() < kInfoHeaderSize) return false;
    switch (ParseInfoHeader(packed.data()).biBitCount) {
        case 1:
        case 4:
        case 8:
        case 24: return true;
        default: return false;
    }
}
