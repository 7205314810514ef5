// The Qt widgets of a top-level window: its frame and its client area.
#include <QCloseEvent>
#include <QPainter>
#include <QWindow>

#include "platform/qt/picture_image.h"
#include "platform/qt/window_objects.h"

FrameWidget::FrameWidget(Window* window, QWidget* owner) : QMainWindow(owner, Qt::Window), window_(window) {}

void FrameWidget::closeEvent(QCloseEvent* event) {
    // The window procedure decides: DefWindowProcA destroys the window.
    event->ignore();
    if (window_ && window_->Enabled()) SendMessageA(window_->Handle(), WM_CLOSE, 0, 0);
}

bool FrameWidget::event(QEvent* event) {
    // Handling it deletes this widget: nothing of it may be touched after.
    if (event->type() == QEvent::DeferredDelete) return QMainWindow::event(event);
    const bool handled = QMainWindow::event(event);
    if (!watchingExposures_ && windowHandle()) {
        windowHandle()->installEventFilter(this);
        watchingExposures_ = true;
    }
    // A window manager tells the frame's size only once the window is up.
    if (window_ &&
        (event->type() == QEvent::Move || event->type() == QEvent::Resize || event->type() == QEvent::Show))
        window_->ApplyOuterGeometry();
    return handled;
}

bool FrameWidget::eventFilter(QObject* watched, QEvent* event) {
    if (window_ && watched == windowHandle() && event->type() == QEvent::Expose &&
        windowHandle()->isExposed())
        window_->Exposed();
    return false;
}

void ClientWidget::paintEvent(QPaintEvent*) {
    if (!window_) return;
    // As modal loops dispatch paint messages on Win32: the application
    // paints before the surface is shown, also under a modal box.
    window_->PaintNow();
    QPainter painter(this);
    painter.drawImage(0, 0, ImageOf(window_->Surface()));
}

void ClientWidget::resizeEvent(QResizeEvent*) {
    if (window_) window_->ResizeSurface(size());
}
