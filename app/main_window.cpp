#include "app/main_window.h"

#include <new>

#include "app/image_document.h"
#include "app/inspector_window.h"
#include "app/operation_command.h"
#include "app/warning.h"
#include "ops/messages.h"
#include "resources/resource.h"

namespace {

int OpenImage(HWND window) {
    InspectorForgetPicture();
    ReleaseImage();
    const int loaded = LoadBitmapFile(window, kInputPath);
    InspectorPictureLoaded();
    return loaded;
}

void RunCommand(HWND window, WPARAM id) {
    int presented = 0;
    if (id == IDM_OPEN) {
        presented = OpenImage(window);
    } else if (id == IDM_EXIT) {
        SendMessageA(window, WM_DESTROY, 0, 0);
    } else {
        const OperationEntry* operation = FindOperation(int(id));
        if (!operation) return;
        if (!Document.IsLoaded()) {
            ShowWarning(window, {kErrorCaption, "File not loaded yet!"});
            return;
        }
        presented = RunOperationCommand(window, *operation);
    }
    if (presented) InvalidateRect(window, nullptr, TRUE);
}

// What ends a command that ran out of memory where nothing caught it: the
// window repaints from what the document holds, and the user is told.
void ReportAllocationFailure(HWND window) {
    InvalidateRect(window, nullptr, TRUE);
    try {
        ShowWarning(window, {kErrorCaption, kAllocFailed});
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
        // Beside the menu: the inspector, and the pixel under the pointer in it.
        case WM_KEYDOWN:
            if (wParam == VK_F2) OpenInspector(window);
            break;
        case WM_MOUSEMOVE: InspectorPointAt(int16_t(LOWORD(lParam)), int16_t(HIWORD(lParam))); break;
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
