// Top-level windows of registered classes in the browser: the first one
// without an owner is the page's main window (menu bar and client canvas
// filling the page); owned ones float inside the page.
#pragma once

#include <string>

#include "platform/core/window_classes.h"
#include "platform/core/window_handle.h"
#include "platform/web/picture.h"

struct CreateGeometry {
    int x, y, width, height;  // outer geometry; CW_USEDEFAULT where not given
};

class Window : public WindowHandle {
  public:
    Window(const WindowClass& windowClass, Window* owner, const char* title, CreateGeometry geometry);
    ~Window() override;

    LRESULT Receive(UINT message, WPARAM wParam, LPARAM lParam) override;
    bool NeedsPaint() const override;  // invalid and shown, and not being painted now
    static Window* LiveWindow(HWND handle);

    Window* Owner() const { return owner_; }
    Picture& Surface() { return surface_; }

    void Invalidate(bool erase);
    void PaintNow();  // sends WM_PAINT when it needs painting
    // The start of painting: erases if asked (unless the class has no
    // brush: then the caller must, and this returns true), validates.
    bool BeginPainting();
    // Drawing changed the surface: the page shows it before it next waits.
    void Drawn() { changed_ = true; }
    // The client area stretches to what is blitted into it, up to what a
    // canvas holds, so that a picture larger than the page scrolls.
    void GrowTo(int64_t width, int64_t height);
    // The page resized the client area.
    void ClientResized(int width, int height);
    void Show();
    bool Shown() const { return shown_; }
    void PresentIfChanged();
    // DestroyWindow: owned windows first, WM_DESTROY, then the page's window.
    // Deletes this object.
    void Destroy();
    // At program end: the window and its page element go without any
    // message. Deletes this object.
    void Discard();

  private:
    WindowClass class_;
    Window* owner_;
    Picture surface_;
    int clientWidth_ = 0, clientHeight_ = 0;  // what the page gives it
    int extentWidth_ = 0, extentHeight_ = 0;  // the client area and what was blitted beyond it
    bool shown_ = false;
    bool invalid_ = false;
    bool erase_ = false;
    bool changed_ = false;
    bool inPaintMessage_ = false;
    bool destroying_ = false;
};

// Sends WM_PAINT to every window that needs it and shows every changed
// surface: what modal loops do before they wait.
void PaintAndPresentAll();
