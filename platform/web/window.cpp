// Windows: creation, showing, painting and destruction on the page.
#include <algorithm>
#include <climits>

#include "platform/core/embedded_resources.h"
#include "platform/core/gdi_objects.h"
#include "platform/web/page.h"
#include "platform/web/window_objects.h"

namespace {

// Items and separators name only the window, not their popup, so the order of the calls is all
// that ties them to the popup opened just before.
void BuildMenu(HWND window, const MenuResource& menu) {
    for (const MenuPopup& popup : menu.Popups) {
        page::MenuPopup(window, popup.Text.c_str());
        for (const MenuItem& item : popup.Items) {
            if (item.Separator)
                page::MenuSeparator(window);
            else
                page::MenuItem(window, item.Id, item.Text.c_str());
        }
    }
}

// self is passed over because a window still under construction may already be in the list.
bool HasMainWindowBesides(const Window* self) {
    for (WindowHandle* handle : WindowHandle::All())
        if (auto* window = dynamic_cast<Window*>(handle); window && window != self && !window->Owner())
            return true;
    return false;
}

}  // namespace

Window::Window(const WindowClass& windowClass, Window* owner, const char* title, CreateGeometry geometry)
    : TopWindow(owner, windowClass) {
    // An unowned window opened while another one lives is not the main window.
    const bool main = !owner && !HasMainWindowBesides(this);
    page::CreateWindow(Handle(), title ? title : "", main, geometry.X, geometry.Y, geometry.Width,
                       geometry.Height);
    if (!Class().MenuName.empty())
        if (const MenuResource* menu = ApplicationResources().FindMenu(Class().MenuName))
            BuildMenu(Handle(), *menu);
    // Measured only now, after the menu is built, so that the size is that of the finished window.
    page::ClientSize(Handle(), clientWidth_, clientHeight_);
    extentWidth_ = clientWidth_;
    extentHeight_ = clientHeight_;
    Surface().Resize(clientWidth_, clientHeight_, BrushPixel(Class().Background));
}

// Null for a handle that is no longer live and for one that belongs to something else, such as a
// dialog.
Window* Window::LiveWindow(HWND handle) { return dynamic_cast<Window*>(WindowHandle::Live(handle)); }

bool Window::NeedsPaint() const { return PaintPending() && shown_; }

void Window::Invalidate(bool erase) { MarkInvalid(erase); }

bool Window::BeginPainting() {
    if (!Validate()) return false;
    // Erasing starts from the page's client area again; blits grow it.
    extentWidth_ = clientWidth_;
    extentHeight_ = clientHeight_;
    // Set even if the painting draws nothing, so that the reset extent still reaches the page.
    changed_ = true;
    return EraseBackground();
}

void Window::GrowTo(int64_t width, int64_t height) {
    // The current extent is the lower bound, so this only grows: from 800, a width of 500 leaves
    // 800, 1200 gives 1200, and 3,000,000,000 stops at INT_MAX.
    extentWidth_ = int(std::clamp<int64_t>(width, extentWidth_, INT_MAX));
    extentHeight_ = int(std::clamp<int64_t>(height, extentHeight_, INT_MAX));
}

void Window::ClientResized(int width, int height) {
    if (width == clientWidth_ && height == clientHeight_) return;
    // Compared before the old size is overwritten. From 800 x 600 with an extent of 1200 x 900, a
    // resize to 1000 x 700 counts as grown, keeps the extent and makes the surface 1000 x 700.
    const bool grown = width > clientWidth_ || height > clientHeight_;
    clientWidth_ = width;
    clientHeight_ = height;
    // Never smaller than what was drawn: the picture stays until the next erase.
    extentWidth_ = std::max(width, extentWidth_);
    extentHeight_ = std::max(height, extentHeight_);
    Surface().Resize(width, height, BrushPixel(Class().Background));
    changed_ = true;
    // What comes into view was never kept: it is painted, as on a resize
    // that the class redraws for.
    if (grown || (Class().Style & (CS_HREDRAW | CS_VREDRAW))) Invalidate(true);
}

void Window::ClientScrolled(int left, int top) {
    const POINT origin = SurfaceOrigin();
    if (left == origin.x && top == origin.y) return;
    MoveSurfaceOrigin({left, top});
    Invalidate(true);
}

// Every show command shows: the page has no minimized or hidden state.
bool Window::Show(int) {
    // The result is the earlier visibility, as ShowWindow reports it: false the first time, true
    // afterwards.
    if (shown_) return true;
    shown_ = true;
    page::ShowWindow(Handle());
    Invalidate(true);
    return false;
}

void Window::PresentIfChanged() {
    // A hidden window keeps changed_ set, so what was drawn before Show is presented once it is
    // shown.
    if (!changed_ || !shown_) return;
    changed_ = false;
    page::Present(Handle(), Surface().Pixels.get(), Surface().Width, Surface().Height, extentWidth_,
                  extentHeight_);
}

void Window::Destroy() {
    if (!BeginDestroy()) return;
    // Handle() is read from this object, so the page's element goes before the delete; callers
    // must not touch the window afterwards.
    page::DestroyWindow(Handle());
    delete this;
}

void Window::Discard() {
    page::DestroyWindow(Handle());
    delete this;
}

void PaintAndPresentAll() {
    // Each paint restarts the scan from a fresh list, and the loop ends when a whole pass finds
    // nothing to paint. Presenting comes after that, so a window painted several times is sent
    // once.
    for (bool painted = true; painted;) {
        painted = false;
        for (WindowHandle* handle : WindowHandle::All())
            if (auto* window = dynamic_cast<Window*>(handle); window && window->NeedsPaint()) {
                window->PaintNow();
                painted = true;
                break;  // painting may create or destroy windows
            }
    }
    for (WindowHandle* handle : WindowHandle::All())
        if (auto* window = dynamic_cast<Window*>(handle)) window->PresentIfChanged();
}

HWND CreateTopWindow(const WindowClass& windowClass, HWND owner, const char* title, CreateGeometry geometry) {
    // The window owns itself until Destroy or Discard deletes it. An owner that is not a live
    // Window counts as none.
    return (new Window(windowClass, Window::LiveWindow(owner), title, geometry))->Handle();
}
