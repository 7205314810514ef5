/*
 * Puts an operation's result in place of the displayed picture and then writes it to disk, working
 * on the global Document.
 */
#include "image/present_result.h"

#include <string>

#include "image/display_objects.h"
#include "image/image_document.h"
#include "image/result_file.h"
#include "image/warning.h"

int PresentResult(HWND window, ResultImage& result, const std::function<void(ResultImage&)>& pixelPass) {
    const bool newPalette = !result.PaletteEntries.empty();
    if (newPalette) {
        if (Document.Palette) DeleteObject(Document.Palette);
        Document.Palette = CreatePaletteFromEntries(result.PaletteEntries);
    }

    HDC dc = GetDC(window);
    HPALETTE previous = newPalette ? RealizeForeground(dc, Document.Palette) : nullptr;
    if (pixelPass) pixelPass(result);

    // The bitmap is built from the packed image, so pixelPass must have filled its rows by now.
    if (Document.Bitmap) DeleteObject(Document.Bitmap);
    Document.Bitmap = CreateDeviceBitmap(dc, result.PackedImage.data(), result.TableCount);
    RestorePalette(dc, Document.Palette, previous);

    const bool written = WriteResultFile(result);
    ReleaseDC(window, dc);
    std::vector<uint8_t>().swap(result.PackedImage);

    // Hiding this would report a failure as success.
    if (!written) ShowWarning(window, WriteFailureMessage(result).c_str());
    // A failed write also returns 1: the display has already changed, and the warning is the only
    // sign.
    return 1;
}
