/*
 * Loads a bitmap file into the one global Document and makes the palette and device bitmap that
 * display it, while ReleaseImage gives all of that back.
 */
#include "image/image_document.h"

#include "image/bmp_file_reader.h"
#include "image/display_objects.h"
#include "image/warning.h"

ImageDocument Document;

int LoadBitmapFile(HWND window, LPCSTR path) {
    const LoadStatus status = ReadBitmapFile(path, Document);
    if (status != LoadStatus::Loaded) {
        // The not-found message names the fixed input file whatever path is.
        const LoadMessage message = LoadFailureMessage(status);
        ShowWarning(window, message.text, message.caption);
        return 0;
    }

    if (Document.ColorCount != 0)
        Document.Palette =
            CreatePaletteFromEntries(TablePaletteEntries(Document.ColorTable(), Document.ColorCount));

    HDC dc = GetDC(window);
    // The bitmap is created while the palette is realized in dc, so this must come after the
    // palette is made and before RestorePalette.
    HPALETTE previous = RealizeForeground(dc, Document.Palette);
    Document.Bitmap = CreateDeviceBitmap(dc, Document.DibMemory.data(), Document.ColorCount);
    RestorePalette(dc, Document.Palette, previous);
    ReleaseDC(window, dc);
    return 1;
}

// Each handle is cleared once deleted, so calling this twice is harmless.
void ReleaseImage() {
    if (Document.Bitmap) {
        DeleteObject(Document.Bitmap);
        Document.Bitmap = nullptr;
    }
    if (Document.Palette) {
        DeleteObject(Document.Palette);
        Document.Palette = nullptr;
    }
    std::vector<uint8_t>().swap(Document.DibMemory);
}
