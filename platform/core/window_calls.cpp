// The window calls: creation, showing, painting, device contexts of
// windows, icons and cursors, on any backend's top-level windows.
#include <vector>

#include "platform/core/gdi_objects.h"
#include "platform/core/top_window.h"
#include "platform/core/window_classes.h"
#include "platform/core/window_handle.h"

namespace {

HICON__ applicationIcon;
HICON__ arrowCursor;

}  // namespace

TopWindow* TopWindow::Live(HWND handle) { return dynamic_cast<TopWindow*>(WindowHandle::Live(handle)); }

TopWindow::~TopWindow() { ForgetWindowInDeviceContexts(this); }

LRESULT TopWindow::Receive(UINT message, WPARAM wParam, LPARAM lParam) {
    return class_.Procedure ? class_.Procedure(Handle(), message, wParam, lParam) : 0;
}

bool TopWindow::EraseBackground() {
    if (!class_.Background) return true;
    surface_.Fill(BrushPixel(class_.Background));
    return false;
}

bool TopWindow::BeginDestroy() {
    if (destroying_) return false;
    destroying_ = true;
    // Destroying one changes the list of windows and may take others with
    // it: all are found first, and each is destroyed only while it lives.
    std::vector<HWND> owned;
    for (WindowHandle* handle : WindowHandle::All())
        if (auto* window = dynamic_cast<TopWindow*>(handle); window && window->Owner() == this)
            owned.push_back(handle->Handle());
    for (HWND handle : owned)
        if (TopWindow* window = Live(handle)) window->Destroy();
    Receive(WM_DESTROY, 0, 0);
    return true;
}

HWND WINAPI CreateWindowExA(DWORD, LPCSTR className, LPCSTR windowName, DWORD, int x, int y, int width,
                            int height, HWND parent, HMENU, HINSTANCE, LPVOID) {
    const WindowClass* windowClass = FindWindowClass(className);
    if (!windowClass) return nullptr;
    // Win32 ignores y and height when x and width are CW_USEDEFAULT.
    const CreateGeometry geometry{x, x == CW_USEDEFAULT ? 0 : y, width, width == CW_USEDEFAULT ? 0 : height};
    return CreateTopWindow(*windowClass, parent, windowName, geometry);
}

BOOL WINAPI ShowWindow(HWND window, int showCommand) {
    TopWindow* w = TopWindow::Live(window);
    return w && w->Show(showCommand);
}

BOOL WINAPI UpdateWindow(HWND window) {
    TopWindow* w = TopWindow::Live(window);
    if (!w) return FALSE;
    w->PaintNow();
    return TRUE;
}

LRESULT WINAPI DefWindowProcA(HWND window, UINT message, WPARAM, LPARAM) {
    TopWindow* w = TopWindow::Live(window);
    if (!w) return 0;
    switch (message) {
        case WM_CLOSE: w->Destroy(); return 0;
        case WM_PAINT: {
            PAINTSTRUCT paint;
            BeginPaint(window, &paint);
            EndPaint(window, &paint);
            return 0;
        }
    }
    return 0;
}

BOOL WINAPI InvalidateRect(HWND window, const RECT*, BOOL erase) {
    // The application invalidates whole client areas only, so a rectangle
    // counts as the whole client too.
    TopWindow* w = TopWindow::Live(window);
    if (!w) return FALSE;
    w->Invalidate(erase != FALSE);
    return TRUE;
}

HDC WINAPI BeginPaint(HWND window, LPPAINTSTRUCT paint) {
    TopWindow* w = TopWindow::Live(window);
    if (!w || !paint) return nullptr;
    *paint = PAINTSTRUCT{};
    paint->fErase = w->BeginPainting();
    const POINT origin = w->SurfaceOrigin();
    paint->rcPaint = {origin.x, origin.y, origin.x + w->Surface().Width, origin.y + w->Surface().Height};
    paint->hdc = NewDeviceContext(w, false);
    return paint->hdc;
}

BOOL WINAPI EndPaint(HWND window, const PAINTSTRUCT* paint) {
    if (paint) delete LiveDeviceContext(paint->hdc);
    TopWindow* w = TopWindow::Live(window);
    if (!w) return FALSE;
    w->Drawn();
    return TRUE;
}

HDC WINAPI GetDC(HWND window) { return NewDeviceContext(TopWindow::Live(window), false); }

// The client area is the surface its device contexts draw on.
BOOL WINAPI GetClientRect(HWND window, RECT* rect) {
    TopWindow* w = TopWindow::Live(window);
    if (!w || !rect) return FALSE;
    *rect = {0, 0, w->Surface().Width, w->Surface().Height};
    return TRUE;
}

int WINAPI ReleaseDC(HWND window, HDC dc) {
    DeviceContext* context = LiveDeviceContext(dc);
    if (!context) return 0;
    delete context;
    if (TopWindow* w = TopWindow::Live(window)) w->Drawn();
    return 1;
}

HICON WINAPI LoadIconA(HINSTANCE, LPCSTR name) {
    return name == IDI_APPLICATION ? &applicationIcon : nullptr;
}

HCURSOR WINAPI LoadCursorA(HINSTANCE, LPCSTR name) { return name == IDC_ARROW ? &arrowCursor : nullptr; }
