// The window calls: creation, showing, painting, device contexts of
// windows, icons and cursors.
#include "platform/core/window_classes.h"
#include "platform/qt/gdi_objects.h"
#include "platform/qt/window_objects.h"

namespace {

// Only the addresses of these two count: they serve as the handles LoadIconA and LoadCursorA
// return.
HICON__ applicationIcon;
HICON__ arrowCursor;

}  // namespace

HWND WINAPI CreateWindowExA(DWORD, LPCSTR className, LPCSTR windowName, DWORD, int x, int y, int width,
                            int height, HWND parent, HMENU, HINSTANCE, LPVOID) {
    const WindowClass* windowClass = FindWindowClass(className);
    if (!windowClass) return nullptr;
    // Win32 ignores y and height when x and width are CW_USEDEFAULT.
    const CreateGeometry geometry{x, x == CW_USEDEFAULT ? 0 : y, width, width == CW_USEDEFAULT ? 0 : height};
    // The window deletes itself, in Destroy() or Discard(), so the pointer is not kept here. A
    // parent that is not a live window gives a window without an owner.
    return (new Window(*windowClass, Window::LiveWindow(parent), windowName, geometry))->Handle();
}

BOOL WINAPI ShowWindow(HWND window, int showCommand) {
    Window* w = Window::LiveWindow(window);
    // The result tells whether the window was visible before, so a successful first show returns
    // FALSE.
    return w && w->Show(showCommand);
}

BOOL WINAPI UpdateWindow(HWND window) {
    Window* w = Window::LiveWindow(window);
    if (!w) return FALSE;
    w->PaintNow();
    return TRUE;
}

LRESULT WINAPI DefWindowProcA(HWND window, UINT message, WPARAM, LPARAM) {
    Window* w = Window::LiveWindow(window);
    if (!w) return 0;
    switch (message) {
        // Destroy() may delete the window, so w must not be used after it.
        case WM_CLOSE: w->Destroy(); return 0;
        // The empty paint marks the client area valid; otherwise GetMessageA would make WM_PAINT
        // for this window again and again.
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
    Window* w = Window::LiveWindow(window);
    if (!w) return FALSE;
    w->Invalidate(erase != FALSE);
    return TRUE;
}

HDC WINAPI BeginPaint(HWND window, LPPAINTSTRUCT paint) {
    Window* w = Window::LiveWindow(window);
    if (!w || !paint) return nullptr;
    *paint = PAINTSTRUCT{};
    paint->fErase = w->BeginPainting();
    paint->rcPaint = {0, 0, w->Surface().width(), w->Surface().height()};
    paint->hdc = NewDeviceContext(w, false);
    return paint->hdc;
}

BOOL WINAPI EndPaint(HWND window, const PAINTSTRUCT* paint) {
    // Done before the window is looked up, so the context from BeginPaint is freed even if the
    // window was destroyed while painting.
    if (paint) delete LiveDeviceContext(paint->hdc);
    Window* w = Window::LiveWindow(window);
    if (!w) return FALSE;
    // Drawing reaches only the retained surface; this schedules the paintEvent that copies it to
    // the screen.
    w->Client()->update();
    return TRUE;
}

HDC WINAPI GetDC(HWND window) { return NewDeviceContext(Window::LiveWindow(window), false); }

int WINAPI ReleaseDC(HWND window, HDC dc) {
    DeviceContext* context = LiveDeviceContext(dc);
    if (!context) return 0;
    // The context goes, and the call succeeds, even when the window no longer exists.
    delete context;
    if (Window* w = Window::LiveWindow(window)) w->Client()->update();
    return 1;
}

HICON WINAPI LoadIconA(HINSTANCE, LPCSTR name) {
    // Predefined names are small integers cast to pointers, so they are compared as pointers and
    // never read as strings.
    return name == IDI_APPLICATION ? &applicationIcon : nullptr;
}

HCURSOR WINAPI LoadCursorA(HINSTANCE, LPCSTR name) { return name == IDC_ARROW ? &arrowCursor : nullptr; }
