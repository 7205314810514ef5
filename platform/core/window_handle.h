// What an HWND names, whatever backend shows it: a registry of live handles
// in creation order, the procedure messages go to, and the disabled state of
// an owner while a modal box or dialog runs. No window system.
#pragma once

#include <vector>

#include "platform/win32.h"

class WindowHandle {
  public:
    WindowHandle();  // registers the handle
    virtual ~WindowHandle();
    WindowHandle(const WindowHandle&) = delete;
    WindowHandle& operator=(const WindowHandle&) = delete;

    // What SendMessageA does: the window's (or dialog's) procedure.
    virtual LRESULT Receive(UINT message, WPARAM wParam, LPARAM lParam) = 0;
    // Invalid, visible and not being painted now: GetMessageA makes a
    // WM_PAINT for it when the queue is empty.
    virtual bool NeedsPaint() const { return false; }

    HWND Handle() { return reinterpret_cast<HWND>(this); }
    static WindowHandle* Live(HWND handle);          // null for a destroyed or foreign handle
    static const std::vector<WindowHandle*>& All();  // in creation order

    // Disabled, as Win32 disables the owner of a modal box or dialog: input
    // from the user (menu, close box) is dropped meanwhile.
    bool Enabled() const { return modalChildren_ == 0; }
    void BeginModalChild() { ++modalChildren_; }
    void EndModalChild() { --modalChildren_; }

  private:
    int modalChildren_ = 0;
};

// Keeps owner disabled for as long as it lives.
class ModalScope {
  public:
    explicit ModalScope(WindowHandle* owner);
    ~ModalScope();
    ModalScope(const ModalScope&) = delete;
    ModalScope& operator=(const ModalScope&) = delete;

  private:
    HWND owner_;
};
