// A top-level window of a registered class, as the window and drawing calls
// see it; each backend's window binds it to its toolkit.
#pragma once

#include <cstdint>
#include <utility>

#include "platform/core/picture.h"
#include "platform/core/window_handle.h"
#include "platform/core/window_classes.h"
#include "platform/win32.h"

struct CreateGeometry {
    int X, Y, Width, Height;  // outer geometry; CW_USEDEFAULT where not given
};

class TopWindow : public WindowHandle {
  public:
    explicit TopWindow(TopWindow* owner = nullptr, WindowClass windowClass = {})
        : owner_(owner), class_(std::move(windowClass)) {}
    ~TopWindow() override;  // no device context draws on it any more

    static TopWindow* Live(HWND handle);  // null for a destroyed or foreign handle
    TopWindow* Owner() const { return owner_; }
    const WindowClass& Class() const { return class_; }

    // The class's window procedure.
    LRESULT Receive(UINT message, WPARAM wParam, LPARAM lParam) override;

    // ShowWindow; whether the window was visible before.
    virtual bool Show(int command) = 0;
    // Sends WM_PAINT when the window needs painting.
    virtual void PaintNow() {
        if (NeedsPaint()) SendPaint();
    }
    virtual void Invalidate(bool erase) = 0;
    // The start of painting: erases if asked (unless the class has no
    // brush: then the caller must, and this returns true), validates.
    virtual bool BeginPainting() = 0;
    // DestroyWindow: owned windows first, WM_DESTROY, then the toolkit's
    // window. Deletes this object.
    virtual void Destroy() = 0;

    // The client area's pixels, which its device contexts draw on.
    Picture& Surface() { return surface_; }
    // The client area's point the surface's top-left pixel shows: a backend
    // may keep only the part of a larger, scrolled client area in view.
    POINT SurfaceOrigin() const { return surfaceOrigin_; }
    // A blit reaches (right, bottom) of the client area: the backend may
    // grow the surface before the blit is clipped to it.
    virtual void GrowTo(int64_t right, int64_t bottom) = 0;
    // Drawing through a device context ended: the toolkit shows the surface.
    virtual void Drawn() = 0;

  protected:
    // Fills the surface with the class's brush; true, with nothing done,
    // when the class has none: then the caller must erase.
    bool EraseBackground();
    // The paint state both backends keep: invalid (and whether to erase)
    // until painting begins, and no second WM_PAINT while one runs.
    void MarkInvalid(bool erase) {
        invalid_ = true;
        erase_ = erase_ || erase;
    }
    bool PaintPending() const { return invalid_ && !inPaintMessage_; }
    // Validates: whether an erase was asked for.
    void MoveSurfaceOrigin(POINT origin) { surfaceOrigin_ = origin; }
    bool Validate() {
        const bool erase = erase_;
        invalid_ = false;
        erase_ = false;
        return erase;
    }
    // WM_PAINT to this window, which may destroy it.
    void SendPaint() {
        inPaintMessage_ = true;
        const HWND handle = Handle();
        Receive(WM_PAINT, 0, 0);
        if (WindowHandle::Live(handle)) inPaintMessage_ = false;
    }
    // The start of Destroy, as DestroyWindow orders it: the windows this one
    // owns are destroyed, then this window gets WM_DESTROY. False, with
    // nothing done, when the window is being destroyed already; else the
    // backend removes its toolkit's window and deletes the object.
    bool BeginDestroy();

  private:
    TopWindow* owner_;
    WindowClass class_;
    Picture surface_;
    POINT surfaceOrigin_ = {0, 0};
    bool destroying_ = false;
    bool invalid_ = false;
    bool erase_ = false;
    bool inPaintMessage_ = false;
};

// CreateWindowExA's window, made by the backend: its handle.
HWND CreateTopWindow(const WindowClass& windowClass, HWND owner, const char* title, CreateGeometry geometry);
