/*
 * Turns handles into Qt widgets, or into copies of pixels and palette entries that stay valid when
 * the object behind them changes or goes. Handles are looked up afresh on each call, so a stale
 * one gives null, false or an empty result.
 */
#include "platform/qt/qt_bridge.h"

#include <QCoreApplication>

#include "platform/core/gdi_objects.h"
#include "platform/qt/picture_image.h"
#include "platform/qt/window_objects.h"

HINSTANCE ApplicationInstance() {
    static HINSTANCE__ instance;
    return &instance;
}

QWidget* WidgetOf(HWND window) { return WidgetOfHandle(WindowHandle::Live(window)); }

QWidget* ClientWidgetOf(HWND window) {
    Window* w = Window::LiveWindow(window);
    return w ? w->Client() : nullptr;
}

QImage ClientSurfaceOf(HWND window) {
    Window* w = Window::LiveWindow(window);
    // ImageOf() only shares the picture's pixels, which a resize replaces; copy() lets the image
    // outlive that.
    return w ? ImageOf(w->Surface()).copy() : QImage();
}

bool WindowEnabled(HWND window) {
    WindowHandle* w = WindowHandle::Live(window);
    return w && w->Enabled();
}

std::vector<HWND> TopLevelWindows() {
    std::vector<HWND> windows;
    for (WindowHandle* handle : WindowHandle::All())
        if (QWidget* widget = WidgetOfHandle(handle); widget && widget->isWindow())
            windows.push_back(handle->Handle());
    return windows;
}

void PaintPendingWindows() {
    // Painting runs application code that may destroy windows, so each handle is looked up again
    // just before use.
    for (HWND handle : TopLevelWindows())
        if (Window* w = Window::LiveWindow(handle)) w->PaintNow();
}

QImage BitmapPictureOf(HBITMAP bitmap) {
    Bitmap* b = LiveAs<Bitmap>(bitmap, GdiObject::ObjectKind::Bitmap);
    return b ? ImageOf(b->Bits).copy() : QImage();
}

std::vector<PALETTEENTRY> PaletteEntriesOf(HPALETTE palette) {
    const Palette* p = LiveAs<Palette>(palette, GdiObject::ObjectKind::Palette);
    return p ? p->Entries : std::vector<PALETTEENTRY>();
}

void DestroyAllWindows() {
    // Frames that Destroy() left to deleteLater() go now, since no event loop runs after this.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Owned windows are Qt children of their owners: they go first.
    std::vector<HWND> windows = TopLevelWindows();
    for (auto it = windows.rbegin(); it != windows.rend(); ++it)
        if (Window* w = Window::LiveWindow(*it)) w->Discard();
}
