#include "app/main_window.h"

#include <new>

#include "histogram/equalize_histogram.h"
#include "histogram/show_histogram.h"
#include "image/image_document.h"
#include "image/warning.h"
#include "ops/color/convert_to_grayscale.h"
#include "ops/color/convert_true_to_256.h"
#include "ops/color/invert_image.h"
#include "ops/gray/point_transforms.h"
#include "resources/resource.h"

namespace {

struct ImageCommand {
    WPARAM id;
    int (*action)(HWND);
};

// Every command that needs a loaded image, with its operation.
constexpr ImageCommand kImageCommands[] = {
    {IDM_GRAYSCALE, ConvertToGrayscale},
    {IDM_INVERT, InvertImage},
    {IDM_TRUE_TO_256, ConvertTrueTo256},
    {IDM_HISTOGRAM, ShowHistogram},
    {IDM_STRETCH, StretchContrast},
    {IDM_CLIP, ClipGrayLevels},
    {IDM_THRESHOLD, ThresholdGrayLevels},
    {IDM_SLICE, [](HWND window) { return SliceGrayLevels(window, 0); }},
    {IDM_SLICE_BACKGROUND, [](HWND window) { return SliceGrayLevels(window, 1); }},
    {IDM_EQUALIZE, EqualizeHistogram},
};

int OpenImage(HWND window) {
    ReleaseImage();
    return LoadBitmapFile(window, kInputPath);
}

void RunCommand(HWND window, WPARAM id) {
    int presented = 0;
    if (id == IDM_OPEN) {
        presented = OpenImage(window);
    } else if (id == IDM_EXIT) {
        SendMessageA(window, WM_DESTROY, 0, 0);
    } else {
        for (const ImageCommand& command : kImageCommands) {
            if (command.id != id) continue;
            if (!Document.IsLoaded()) {
                ShowWarning(window, "File not loaded yet!");
                return;
            }
            presented = command.action(window);
        }
    }
    if (presented) InvalidateRect(window, nullptr, TRUE);
}

// What ends a command that ran out of memory where nothing caught it: the
// window repaints from what the document holds, and the user is told.
void ReportAllocationFailure(HWND window) {
    InvalidateRect(window, nullptr, TRUE);
    try {
        ShowWarning(window, kAllocFailed);
    } catch (const std::bad_alloc&) {
        // Not even the message box could be made: nothing is left to tell with.
    }
}

// Draws the document's bitmap unscaled at the top-left, its palette realized.
void Paint(HWND window) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    if (Document.Bitmap) {
        HDC memory = CreateCompatibleDC(dc);
        if (Document.Palette) {
            SelectPalette(dc, Document.Palette, FALSE);
            SelectPalette(memory, Document.Palette, FALSE);
            RealizePalette(dc);
        }
        SelectObject(memory, Document.Bitmap);
        BitBlt(dc, 0, 0, Document.Width, Document.Height, memory, 0, 0, SRCCOPY);
        DeleteDC(memory);
    }
    EndPaint(window, &paint);
}

}  // namespace

LRESULT CALLBACK MainWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_DESTROY:
            ReleaseImage();
            PostQuitMessage(0);
            return 0;
        case WM_PAINT: Paint(window); break;
        case WM_COMMAND:
            // The command's edge: no allocation failure goes further.
            try {
                RunCommand(window, wParam);
            } catch (const std::bad_alloc&) {
                ReportAllocationFailure(window);
            }
            break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}
