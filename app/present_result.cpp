/*
 * Swaps a finished result into the global Document's palette and bitmap slots, writes it out and
 * releases it. One window DC serves the palette, the pixel pass and the bitmap. Failures are only
 * noted in two flags on the way, so the later steps still run.
 */
#include "app/present_result.h"

#include "app/display_objects.h"
#include "app/image_document.h"
#include "app/warning.h"
#include "image/result_file.h"
#include "ops/messages.h"

int PresentResult(HWND window, ResultImage& result, const std::function<void(ResultImage&)>& pixelPass,
                  const std::function<void(ResultImage&)>& keep) {
    bool shown = true;
    const bool newPalette = !result.PaletteEntries.empty();
    if (newPalette) {
        if (Document.Palette) DeleteObject(Document.Palette);
        Document.Palette = CreatePaletteFromEntries(result.PaletteEntries);
        shown = Document.Palette != nullptr;
    }

    HDC dc = GetDC(window);
    HPALETTE previous = newPalette ? RealizeForeground(dc, Document.Palette) : nullptr;
    if (pixelPass) pixelPass(result);

    if (Document.Bitmap) DeleteObject(Document.Bitmap);
    Document.Bitmap = CreateDeviceBitmap(dc, result.PackedImage, result.TableCount);
    // A null bitmap counts as a failure only where PictureExpected wants one; an earlier palette
    // failure stays recorded.
    shown = shown && (Document.Bitmap || !PictureExpected(result.PackedImage));
    RestorePalette(dc, Document.Palette, previous);

    const bool written = WriteResultFile(result);
    ReleaseDC(window, dc);
    if (keep) keep(result);
    // The empty temporary takes over whatever buffer keep left and frees it when this statement
    // ends.
    PixelBytes().swap(result.PackedImage);

    // Told once the file is written: a result that cannot be shown is
    // still the user's. Hiding either would report a failure as success.
    if (!shown) ShowWarning(window, {kErrorCaption, kAllocFailed});
    if (!written) ShowWarning(window, WriteRefusal(result.OutputPath));
    return 1;
}
