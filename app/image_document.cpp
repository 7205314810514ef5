#include "app/image_document.h"

#include <new>

#include "app/display_objects.h"
#include "app/warning.h"
#include "image/bmp_file_reader.h"
#include "ops/messages.h"

ImageDocument Document;

namespace {

// The palette of the loaded color table; none when it cannot be made.
HPALETTE TablePalette(const LoadedImage& image) {
    try {
        return CreatePaletteFromEntries(TablePaletteEntries(image.ColorTable(), image.ColorCount));
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

}  // namespace

int LoadBitmapFile(HWND window, LPCSTR path) {
    const LoadStatus status = ReadBitmapFile(path, Document);
    if (status != LoadStatus::Loaded) {
        // The not-found message names the fixed input file whatever path is.
        ShowWarning(window, LoadRefusal(status));
        return 0;
    }

    bool shown = true;
    if (Document.ColorCount != 0) {
        Document.Palette = TablePalette(Document);
        shown = Document.Palette != nullptr;
    }

    HDC dc = GetDC(window);
    HPALETTE previous = RealizeForeground(dc, Document.Palette);
    Document.Bitmap = CreateDeviceBitmap(dc, Document.DibMemory, Document.ColorCount);
    shown = shown && (Document.Bitmap || !PictureExpected(Document.DibMemory));
    RestorePalette(dc, Document.Palette, previous);
    ReleaseDC(window, dc);
    // The image stays loaded, and operations start from it; the window
    // paints what it has.
    if (!shown) ShowWarning(window, {kErrorCaption, kAllocFailed});
    return 1;
}

void ReleaseImage() {
    if (Document.Bitmap) {
        DeleteObject(Document.Bitmap);
        Document.Bitmap = nullptr;
    }
    if (Document.Palette) {
        DeleteObject(Document.Palette);
        Document.Palette = nullptr;
    }
    PixelBytes().swap(Document.DibMemory);
}
