#include "image/image_document.h"

#include <new>

#include "image/bmp_loader.h"
#include "image/display_objects.h"
#include "image/warning.h"

ImageDocument Document;

int LoadBitmapFile(HWND window, LPCSTR path) {
    HFILE file = _lopen(path, OF_READ);
    if (file == HFILE_ERROR) {
        // Names the fixed input file whatever path is.
        ShowWarning(window, "File c:\\test.bmp not found!");
        return 0;
    }

    // Header bytes a short file does not supply count as zero.
    uint8_t headers[kHeadersSize] = {};
    _lread(file, headers, kHeadersSize);
    switch (ReadBitmapHeaders(headers, Document)) {
        case LoadStatus::Loaded: break;
        case LoadStatus::InvalidColorNumbers:
            _lclose(file);
            ShowWarning(window, "Invalid color numbers!");
            return 0;
        case LoadStatus::InvalidBitmapSize:
            _lclose(file);
            ShowWarning(window, "Invalid bitmap size!");
            return 0;
    }

    const size_t packedLength = Document.FileHeader.bfSize - kFileHeaderSize;
    try {
        Document.DibMemory.assign(packedLength, 0);
    } catch (const std::bad_alloc&) {
        _lclose(file);
        ShowWarning(window, kAllocFailed, "ErrorMessage");
        return 0;
    }
    // Bytes the file does not supply stay zero.
    _llseek(file, kFileHeaderSize, FILE_BEGIN);
    _hread(file, Document.DibMemory.data(), LONG(packedLength));
    _lclose(file);

    if (Document.ColorCount != 0)
        Document.Palette = CreatePaletteFromEntries(
            TablePaletteEntries(Document.ColorTable(), Document.ColorCount));

    HDC dc = GetDC(window);
    HPALETTE previous = RealizeForeground(dc, Document.Palette);
    Document.Bitmap = CreateDeviceBitmap(dc, Document.DibMemory.data(), Document.ColorCount);
    RestorePalette(dc, Document.Palette, previous);
    ReleaseDC(window, dc);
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
    std::vector<uint8_t>().swap(Document.DibMemory);
}
