// What window handles stand for: top-level windows of registered classes,
// dialogs and their controls.
#pragma once

#include <QImage>
#include <QMainWindow>
#include <QPointer>
#include <string>
#include <vector>

#include "platform/win32.h"

// Anything an HWND names.
class WindowBase {
  public:
    WindowBase();  // registers the handle
    virtual ~WindowBase();
    WindowBase(const WindowBase&) = delete;
    WindowBase& operator=(const WindowBase&) = delete;

    // What SendMessageA does: the window's (or dialog's) procedure.
    virtual LRESULT Receive(UINT message, WPARAM wParam, LPARAM lParam) = 0;
    // The Qt widget: the top-level window for windows and dialogs.
    virtual QWidget* Widget() const = 0;

    HWND Handle() { return reinterpret_cast<HWND>(this); }
    static WindowBase* Live(HWND handle);          // null for a destroyed or foreign handle
    static const std::vector<WindowBase*>& All();  // in creation order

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
    explicit ModalScope(WindowBase* owner);
    ~ModalScope();
    ModalScope(const ModalScope&) = delete;
    ModalScope& operator=(const ModalScope&) = delete;

  private:
    HWND owner_;
};

struct WindowClass {
    UINT style = 0;
    WNDPROC procedure = nullptr;
    HCURSOR cursor = nullptr;
    HBRUSH background = nullptr;
    std::string menuName;
};

class FrameWidget;
class ClientWidget;

struct CreateGeometry {
    int x, y, width, height;  // outer geometry; CW_USEDEFAULT where not given
};

class Window : public WindowBase {
  public:
    Window(const WindowClass& windowClass, Window* owner, const char* title, CreateGeometry geometry);
    ~Window() override;

    LRESULT Receive(UINT message, WPARAM wParam, LPARAM lParam) override;
    QWidget* Widget() const override;
    static Window* LiveWindow(HWND handle);

    Window* Owner() const { return owner_; }
    ClientWidget* Client() const { return client_; }
    QImage& Surface() { return surface_; }

    void Invalidate(bool erase);
    bool NeedsPaint() const;  // invalid and visible, and not being painted now
    void PaintNow();          // sends WM_PAINT when it needs painting
    // The start of painting: erases if asked (unless the class has no
    // brush: then the caller must, and this returns true), validates.
    bool BeginPainting();
    void ResizeSurface(QSize size);
    void Exposed();
    void ApplyOuterGeometry();
    bool Show(int command);  // whether the window was visible before
    // DestroyWindow: owned windows first, WM_DESTROY, then the Qt window.
    // Deletes this object.
    void Destroy();
    // At process end: the window and its Qt window go without any message.
    // Deletes this object.
    void Discard();

  private:
    WindowClass class_;
    Window* owner_;
    QPointer<FrameWidget> frame_;
    ClientWidget* client_ = nullptr;
    QImage surface_;
    bool invalid_ = false;
    bool erase_ = false;
    bool inPaintMessage_ = false;
    bool destroying_ = false;
    bool awaitingFirstExposure_ = false;
    CreateGeometry geometry_;
    QMargins appliedMargins_;
    bool outerGeometrySettled_ = false;
};

class FrameWidget : public QMainWindow {
  public:
    FrameWidget(Window* window, QWidget* owner);
    void Detach() { window_ = nullptr; }

  protected:
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;  // the native window's exposures

  private:
    Window* window_;
    bool watchingExposures_ = false;
};

class ClientWidget : public QWidget {
  public:
    explicit ClientWidget(Window* window) : window_(window) {}
    void Detach() { window_ = nullptr; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    Window* window_;
};

// Names given as MAKEINTRESOURCEA numbers rather than text (null among them):
// classes, menus and templates are found by text only.
inline bool IsNumberName(LPCSTR name) { return reinterpret_cast<uintptr_t>(name) <= 0xFFFF; }

// The application's queue (message_queue.cpp).
void PostToQueue(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
