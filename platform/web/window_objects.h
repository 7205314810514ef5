// Top-level windows of registered classes in the browser: the first one
// without an owner is the page's main window (menu bar and client canvas
// filling the page); owned ones float inside the page.
#pragma once

#include <string>

#include "platform/core/top_window.h"
#include "platform/core/window_classes.h"
#include "platform/core/window_handle.h"

class Window : public TopWindow {
  public:
    Window(const WindowClass& windowClass, Window* owner, const char* title, CreateGeometry geometry);

    bool NeedsPaint() const override;  // invalid and shown, and not being painted now
    static Window* LiveWindow(HWND handle);

    bool Show(int command) override;
    void Invalidate(bool erase) override;
    bool BeginPainting() override;
    void Destroy() override;
    // The client area stretches to what is blitted into it, so that a
    // picture larger than the page scrolls; the surface keeps only what the
    // page shows of it, at the point it is scrolled to.
    void GrowTo(int64_t width, int64_t height) override;
    // Drawing changed the surface: the page shows it before it next waits.
    void Drawn() override { changed_ = true; }

    // The page resized the client area, or scrolled it to (left, top).
    void ClientResized(int width, int height);
    void ClientScrolled(int left, int top);
    void PresentIfChanged();
    // At program end: the window and its page element go without any
    // message. Deletes this object.
    void Discard();

  private:
    int clientWidth_ = 0, clientHeight_ = 0;  // what the page gives it
    int extentWidth_ = 0, extentHeight_ = 0;  // the client area and what was blitted beyond it
    bool shown_ = false;
    bool changed_ = false;
};

// Sends WM_PAINT to every window that needs it and shows every changed
// surface: what modal loops do before they wait.
void PaintAndPresentAll();
