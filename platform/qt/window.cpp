// Top-level windows of registered classes on Qt: creation, geometry,
// painting state, showing and destruction.
#include <QGuiApplication>
#include <QMenuBar>
#include <QWindow>

#include "platform/core/embedded_resources.h"
#include "platform/core/gdi_objects.h"
#include "platform/core/message_queue.h"
#include "platform/qt/window_objects.h"

namespace {

constexpr QSize kDefaultSize(800, 600);

void BuildMenu(QMenuBar* bar, HWND window, const MenuResource& menu) {
    for (const MenuPopup& popup : menu.Popups) {
        QMenu* qMenu = bar->addMenu(QString::fromLatin1(popup.Text));
        for (const MenuItem& item : popup.Items) {
            if (item.Separator) {
                qMenu->addSeparator();
                continue;
            }
            QAction* action = qMenu->addAction(QString::fromLatin1(item.Text));
            const WPARAM id = WPARAM(item.Id);
            QObject::connect(action, &QAction::triggered, [window, id] {
                WindowHandle* target = WindowHandle::Live(window);
                if (target && target->Enabled()) PostToQueue(window, WM_COMMAND, id, 0);
            });
        }
    }
}

}  // namespace

QWidget* WidgetOfHandle(WindowHandle* handle) {
    if (auto* window = dynamic_cast<Window*>(handle)) return window->Widget();
    return DialogWidgetOf(handle);
}

Window::Window(const WindowClass& windowClass, Window* owner, const char* title, CreateGeometry geometry)
    : TopWindow(owner, windowClass), geometry_(geometry) {
    QGuiApplication::setQuitOnLastWindowClosed(false);  // WM_QUIT ends the program
    frame_ = new FrameWidget(this, owner ? owner->Widget() : nullptr);
    frame_->setWindowTitle(QString::fromLatin1(title ? title : ""));
    client_ = new ClientWidget(this);
    client_->setMouseTracking(true);  // WM_MOUSEMOVE comes without a button held too
    frame_->setCentralWidget(client_);
    if (!Class().MenuName.empty())
        if (const MenuResource* menu = ApplicationResources().FindMenu(Class().MenuName))
            BuildMenu(frame_->menuBar(), Handle(), *menu);
    if (Class().Cursor) client_->setCursor(Qt::ArrowCursor);
    if (geometry.Width == CW_USEDEFAULT) frame_->resize(kDefaultSize);
    // The smallest size the window procedure allows, taken as the frame's
    // inside: the frame's margins are known only once it is shown.
    MINMAXINFO limits{};
    Receive(WM_GETMINMAXINFO, 0, LPARAM(&limits));
    if (limits.ptMinTrackSize.x > 0 || limits.ptMinTrackSize.y > 0)
        frame_->setMinimumSize(limits.ptMinTrackSize.x, limits.ptMinTrackSize.y);
    ApplyOuterGeometry();
    ResizeSurface(client_->size());
}

Window* Window::LiveWindow(HWND handle) { return dynamic_cast<Window*>(WindowHandle::Live(handle)); }

QWidget* Window::Widget() const { return frame_; }

// Until the frame is known (a window manager tells it once the window is
// up), placing is done again whenever the margins change; after that the
// geometry belongs to the user.
void Window::ApplyOuterGeometry() {
    if (!frame_ || outerGeometrySettled_) return;
    const QMargins margins = frame_->windowHandle() ? frame_->windowHandle()->frameMargins() : QMargins();
    if (margins == appliedMargins_ && frame_->testAttribute(Qt::WA_WState_Created)) return;
    appliedMargins_ = margins;
    outerGeometrySettled_ = !margins.isNull();
    // Win32 gives the outer rectangle; Qt sizes the inside and places the frame.
    if (geometry_.X != CW_USEDEFAULT) frame_->move(geometry_.X, geometry_.Y);
    if (geometry_.Width != CW_USEDEFAULT)
        frame_->resize(geometry_.Width - margins.left() - margins.right(),
                       geometry_.Height - margins.top() - margins.bottom());
}

void Window::Invalidate(bool erase) {
    MarkInvalid(erase);
    if (client_) client_->update();
}

bool Window::NeedsPaint() const { return PaintPending() && frame_ && frame_->isVisible(); }

bool Window::BeginPainting() {
    if (!Validate()) return false;
    return EraseBackground();
}

void Window::Drawn() { client_->update(); }

void Window::ResizeSurface(QSize size) {
    if (size.width() == Surface().Width && size.height() == Surface().Height) return;
    Surface().Resize(size.width(), size.height(), BrushPixel(Class().Background));
    // Classes that redraw on resize get the whole client invalid; others
    // keep what they drew and paint the new part.
    Invalidate((Class().Style & (CS_HREDRAW | CS_VREDRAW)) != 0);
    Receive(WM_SIZE, SIZE_RESTORED, MAKELPARAM(size.width(), size.height()));
}

// Uncovered: Win32 has the window repaint what was hidden. The surface is
// retained, so only classes that redraw whole have to. Showing invalidates
// already, so the exposure that follows it brings no second paint.
void Window::Exposed() {
    if (awaitingFirstExposure_) {
        awaitingFirstExposure_ = false;
        return;
    }
    if (Class().Style & (CS_HREDRAW | CS_VREDRAW)) Invalidate(true);
}

bool Window::Show(int command) {
    const bool wasVisible = frame_->isVisible();
    if (command == SW_SHOWMAXIMIZED)
        frame_->showMaximized();
    else
        frame_->show();
    if (!wasVisible) {
        awaitingFirstExposure_ = true;
        Invalidate(true);
    }
    return wasVisible;
}

void Window::Destroy() {
    if (!BeginDestroy()) return;
    if (frame_) {
        frame_->Detach();
        client_->Detach();
        frame_->hide();
        frame_->deleteLater();  // this may run inside the frame's own close event
    }
    delete this;
}

void Window::Discard() {
    if (frame_) {
        frame_->Detach();
        client_->Detach();
        delete frame_.data();
    }
    delete this;
}

HWND CreateTopWindow(const WindowClass& windowClass, HWND owner, const char* title, CreateGeometry geometry) {
    return (new Window(windowClass, Window::LiveWindow(owner), title, geometry))->Handle();
}
