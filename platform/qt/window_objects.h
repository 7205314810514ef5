// What window handles stand for: top-level windows of registered classes,
// dialogs and their controls.
#pragma once

#include <QMainWindow>
#include <QPointer>

#include "platform/core/top_window.h"
#include "platform/core/window_classes.h"
#include "platform/core/window_handle.h"
#include "platform/win32.h"

// Anything an HWND names, with the Qt widget that shows it.
class WindowBase : public WindowHandle {
  public:
    // The Qt widget: the top-level window for windows and dialogs.
    virtual QWidget* Widget() const = 0;

    static WindowBase* Live(HWND handle);  // null for a destroyed or foreign handle
};

class FrameWidget;
class ClientWidget;

class Window : public WindowBase, public TopWindow {
  public:
    Window(const WindowClass& windowClass, Window* owner, const char* title, CreateGeometry geometry);
    ~Window() override;

    LRESULT Receive(UINT message, WPARAM wParam, LPARAM lParam) override;
    QWidget* Widget() const override;
    static Window* LiveWindow(HWND handle);

    ClientWidget* Client() const { return client_; }

    bool Show(int command) override;
    void PaintNow() override;
    void Invalidate(bool erase) override;
    bool BeginPainting() override;
    void Destroy() override;
    Picture& Surface() override { return surface_; }
    void GrowTo(int64_t, int64_t) override {}  // the client area keeps its size; blits are clipped to it
    void Drawn() override;

    bool NeedsPaint() const override;
    void ResizeSurface(QSize size);
    void Exposed();
    void ApplyOuterGeometry();
    // At process end: the window and its Qt window go without any message.
    // Deletes this object.
    void Discard();

  private:
    WindowClass class_;
    QPointer<FrameWidget> frame_;
    ClientWidget* client_ = nullptr;
    Picture surface_;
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
    void keyPressEvent(QKeyEvent* event) override;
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
    void mouseMoveEvent(QMouseEvent* event) override;

  private:
    Window* window_;
};
