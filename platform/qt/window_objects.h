// What window handles stand for: top-level windows of registered classes,
// dialogs and their controls.
#pragma once

#include <QMainWindow>
#include <QPointer>

#include "platform/core/top_window.h"
#include "platform/core/window_classes.h"
#include "platform/core/window_handle.h"
#include "platform/win32.h"

// The Qt widget that shows what a handle names: the top-level window for
// windows and dialogs, a control's widget for a control; null for none.
QWidget* WidgetOfHandle(WindowHandle* handle);
// The same for dialogs and their controls (dialog.cpp).
QWidget* DialogWidgetOf(WindowHandle* handle);

class FrameWidget;
class ClientWidget;

class Window : public TopWindow {
  public:
    Window(const WindowClass& windowClass, Window* owner, const char* title, CreateGeometry geometry);

    QWidget* Widget() const;
    static Window* LiveWindow(HWND handle);

    ClientWidget* Client() const { return client_; }

    bool Show(int command) override;
    void Invalidate(bool erase) override;
    bool BeginPainting() override;
    void Destroy() override;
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
    QPointer<FrameWidget> frame_;
    ClientWidget* client_ = nullptr;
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
