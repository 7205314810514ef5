// Windows: classes, creation, showing, painting, destruction.
#include <QApplication>
#include <QCloseEvent>
#include <QMenuBar>
#include <QPainter>
#include <QWindow>
#include <algorithm>
#include <cctype>
#include <map>

#include "platform/qt/embedded_resources.h"
#include "platform/qt/gdi_objects.h"
#include "platform/qt/window_objects.h"

namespace {

std::vector<WindowBase*>& LiveWindows() {
    static std::vector<WindowBase*> windows;
    return windows;
}

// Class names ignore case.
std::string Key(const char* name) {
    std::string key(name);
    for (char& c : key) c = char(std::tolower(static_cast<unsigned char>(c)));
    return key;
}

std::map<std::string, WindowClass>& Classes() {
    static std::map<std::string, WindowClass> classes;
    return classes;
}

constexpr QSize kDefaultSize(800, 600);

HICON__ applicationIcon;
HICON__ arrowCursor;

QColor BrushColor(HBRUSH brush) {
    const Brush* b = LiveAs<Brush>(brush, GdiObject::Kind::Brush);
    return b ? QColor(ColorOf(b->color)) : QColor(Qt::white);
}

void BuildMenu(QMenuBar* bar, HWND window, const MenuResource& menu) {
    for (const MenuPopup& popup : menu.popups) {
        QMenu* qMenu = bar->addMenu(QString::fromLatin1(popup.text));
        for (const MenuItem& item : popup.items) {
            if (item.separator) {
                qMenu->addSeparator();
                continue;
            }
            QAction* action = qMenu->addAction(QString::fromLatin1(item.text));
            const WPARAM id = WPARAM(item.id);
            QObject::connect(action, &QAction::triggered, [window, id] {
                WindowBase* target = WindowBase::Live(window);
                if (target && target->Enabled()) PostToQueue(window, WM_COMMAND, id, 0);
            });
        }
    }
}

}  // namespace

// ---- handles ---------------------------------------------------------------

WindowBase::WindowBase() { LiveWindows().push_back(this); }

WindowBase::~WindowBase() {
    auto& all = LiveWindows();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

WindowBase* WindowBase::Live(HWND handle) {
    auto* candidate = reinterpret_cast<WindowBase*>(handle);
    const auto& all = LiveWindows();
    return handle && std::find(all.begin(), all.end(), candidate) != all.end() ? candidate : nullptr;
}

const std::vector<WindowBase*>& WindowBase::All() { return LiveWindows(); }

ModalScope::ModalScope(WindowBase* owner) : owner_(owner ? owner->Handle() : nullptr) {
    if (owner) owner->BeginModalChild();
}

ModalScope::~ModalScope() {
    // The owner may have gone while the modal loop ran.
    if (WindowBase* owner = WindowBase::Live(owner_)) owner->EndModalChild();
}

// ---- the Qt side -----------------------------------------------------------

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
    painter.drawImage(0, 0, window_->Surface());
}

void ClientWidget::resizeEvent(QResizeEvent*) {
    if (window_) window_->ResizeSurface(size());
}

// ---- Window ----------------------------------------------------------------

Window::Window(const WindowClass& windowClass, Window* owner, const char* title, CreateGeometry geometry)
    : class_(windowClass), owner_(owner), geometry_(geometry) {
    QGuiApplication::setQuitOnLastWindowClosed(false);  // WM_QUIT ends the program
    frame_ = new FrameWidget(this, owner ? owner->Widget() : nullptr);
    frame_->setWindowTitle(QString::fromLatin1(title ? title : ""));
    client_ = new ClientWidget(this);
    frame_->setCentralWidget(client_);
    if (!class_.menuName.empty())
        if (const MenuResource* menu = ApplicationResources().FindMenu(class_.menuName))
            BuildMenu(frame_->menuBar(), Handle(), *menu);
    if (class_.cursor) client_->setCursor(Qt::ArrowCursor);
    if (geometry.width == CW_USEDEFAULT) frame_->resize(kDefaultSize);
    ApplyOuterGeometry();
    ResizeSurface(client_->size());
}

Window::~Window() { ForgetWindowInDeviceContexts(this); }

Window* Window::LiveWindow(HWND handle) { return dynamic_cast<Window*>(WindowBase::Live(handle)); }

LRESULT Window::Receive(UINT message, WPARAM wParam, LPARAM lParam) {
    return class_.procedure ? class_.procedure(Handle(), message, wParam, lParam) : 0;
}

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
    if (geometry_.x != CW_USEDEFAULT) frame_->move(geometry_.x, geometry_.y);
    if (geometry_.width != CW_USEDEFAULT)
        frame_->resize(geometry_.width - margins.left() - margins.right(),
                       geometry_.height - margins.top() - margins.bottom());
}

void Window::Invalidate(bool erase) {
    invalid_ = true;
    erase_ = erase_ || erase;
    if (client_) client_->update();
}

bool Window::NeedsPaint() const { return invalid_ && !inPaintMessage_ && frame_ && frame_->isVisible(); }

void Window::PaintNow() {
    if (!NeedsPaint()) return;
    inPaintMessage_ = true;
    const HWND handle = Handle();
    Receive(WM_PAINT, 0, 0);
    if (WindowBase::Live(handle)) inPaintMessage_ = false;
}

bool Window::BeginPainting() {
    bool callerErases = false;
    if (erase_) {
        if (class_.background)
            surface_.fill(BrushColor(class_.background));
        else
            callerErases = true;
    }
    invalid_ = false;
    erase_ = false;
    return callerErases;
}

void Window::ResizeSurface(QSize size) {
    if (size == surface_.size()) return;
    QImage resized(size, QImage::Format_RGB32);
    resized.fill(BrushColor(class_.background));
    if (!surface_.isNull()) QPainter(&resized).drawImage(0, 0, surface_);
    surface_ = resized;
    // Classes that redraw on resize get the whole client invalid; others
    // keep what they drew and paint the new part.
    Invalidate((class_.style & (CS_HREDRAW | CS_VREDRAW)) != 0);
}

// Uncovered: Win32 has the window repaint what was hidden. The surface is
// retained, so only classes that redraw whole have to. Showing invalidates
// already, so the exposure that follows it brings no second paint.
void Window::Exposed() {
    if (awaitingFirstExposure_) {
        awaitingFirstExposure_ = false;
        return;
    }
    if (class_.style & (CS_HREDRAW | CS_VREDRAW)) Invalidate(true);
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
    if (destroying_) return;
    destroying_ = true;
    std::vector<HWND> owned;
    for (WindowBase* w : WindowBase::All())
        if (auto* window = dynamic_cast<Window*>(w); window && window->Owner() == this)
            owned.push_back(window->Handle());
    for (HWND handle : owned)
        if (Window* window = LiveWindow(handle)) window->Destroy();
    Receive(WM_DESTROY, 0, 0);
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

// ---- the calls -------------------------------------------------------------

ATOM WINAPI RegisterClassA(const WNDCLASSA* wndClass) {
    static ATOM nextAtom = 0xC000;
    if (!wndClass || IsNumberName(wndClass->lpszClassName)) return 0;
    const std::string key = Key(wndClass->lpszClassName);
    if (Classes().count(key)) return 0;
    WindowClass& c = Classes()[key];
    c.style = wndClass->style;
    c.procedure = wndClass->lpfnWndProc;
    c.cursor = wndClass->hCursor;
    c.background = wndClass->hbrBackground;
    if (!IsNumberName(wndClass->lpszMenuName)) c.menuName = wndClass->lpszMenuName;
    return nextAtom++;
}

HWND WINAPI CreateWindowExA(DWORD, LPCSTR className, LPCSTR windowName, DWORD, int x, int y, int width,
                            int height, HWND parent, HMENU, HINSTANCE, LPVOID) {
    if (IsNumberName(className)) return nullptr;
    const auto found = Classes().find(Key(className));
    if (found == Classes().end()) return nullptr;
    // Win32 ignores y and height when x and width are CW_USEDEFAULT.
    const CreateGeometry geometry{x, x == CW_USEDEFAULT ? 0 : y, width, width == CW_USEDEFAULT ? 0 : height};
    return (new Window(found->second, Window::LiveWindow(parent), windowName, geometry))->Handle();
}

BOOL WINAPI ShowWindow(HWND window, int showCommand) {
    Window* w = Window::LiveWindow(window);
    return w && w->Show(showCommand);
}

BOOL WINAPI UpdateWindow(HWND window) {
    Window* w = Window::LiveWindow(window);
    if (!w) return FALSE;
    w->PaintNow();
    return TRUE;
}

LRESULT WINAPI DefWindowProcA(HWND window, UINT message, WPARAM, LPARAM) {
    Window* w = Window::LiveWindow(window);
    if (!w) return 0;
    switch (message) {
        case WM_CLOSE: w->Destroy(); return 0;
        case WM_PAINT: {
            PAINTSTRUCT paint;
            BeginPaint(window, &paint);
            EndPaint(window, &paint);
            return 0;
        }
    }
    return 0;
}

BOOL WINAPI InvalidateRect(HWND window, const RECT*, BOOL erase) {
    // The application invalidates whole client areas only, so a rectangle
    // counts as the whole client too.
    Window* w = Window::LiveWindow(window);
    if (!w) return FALSE;
    w->Invalidate(erase != FALSE);
    return TRUE;
}

HDC WINAPI BeginPaint(HWND window, LPPAINTSTRUCT paint) {
    Window* w = Window::LiveWindow(window);
    if (!w || !paint) return nullptr;
    *paint = PAINTSTRUCT{};
    paint->fErase = w->BeginPainting();
    paint->rcPaint = {0, 0, w->Surface().width(), w->Surface().height()};
    paint->hdc = NewDeviceContext(w, false);
    return paint->hdc;
}

BOOL WINAPI EndPaint(HWND window, const PAINTSTRUCT* paint) {
    if (paint) delete LiveDeviceContext(paint->hdc);
    Window* w = Window::LiveWindow(window);
    if (!w) return FALSE;
    w->Client()->update();
    return TRUE;
}

HDC WINAPI GetDC(HWND window) { return NewDeviceContext(Window::LiveWindow(window), false); }

int WINAPI ReleaseDC(HWND window, HDC dc) {
    DeviceContext* context = LiveDeviceContext(dc);
    if (!context) return 0;
    delete context;
    if (Window* w = Window::LiveWindow(window)) w->Client()->update();
    return 1;
}

HICON WINAPI LoadIconA(HINSTANCE, LPCSTR name) {
    return name == IDI_APPLICATION ? &applicationIcon : nullptr;
}

HCURSOR WINAPI LoadCursorA(HINSTANCE, LPCSTR name) { return name == IDC_ARROW ? &arrowCursor : nullptr; }
