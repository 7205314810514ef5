// The Qt widgets of a top-level window: its frame and its client area.
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

#include "platform/core/message_queue.h"
#include "platform/qt/picture_image.h"
#include "platform/qt/window_objects.h"

FrameWidget::FrameWidget(Window* window, QWidget* owner) : QMainWindow(owner, Qt::Window), window_(window) {}

void FrameWidget::closeEvent(QCloseEvent* event) {
    // The window procedure decides: DefWindowProcA destroys the window.
    event->ignore();
    if (window_ && window_->Enabled()) SendMessageA(window_->Handle(), WM_CLOSE, 0, 0);
}

// The keys the application reads; a disabled window, as under a modal
// dialog, gets none.
void FrameWidget::keyPressEvent(QKeyEvent* event) {
    if (window_ && window_->Enabled() && event->key() == Qt::Key_F2 && !event->isAutoRepeat()) {
        PostToQueue(window_->Handle(), WM_KEYDOWN, VK_F2, 0);
        return;
    }
    QMainWindow::keyPressEvent(event);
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

// The pointer's position in client coordinates, with or without a button held.
void ClientWidget::mouseMoveEvent(QMouseEvent* event) {
    if (!window_ || !window_->Enabled()) return;
    const QPoint at = event->position().toPoint();
    PostToQueue(window_->Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(at.x(), at.y()));
}
