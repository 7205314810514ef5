// The message queue: one FIFO for the process, fed by the menu and
// PostQuitMessage, with WM_PAINT made when it runs dry, as Win32 does.
#include <QCoreApplication>
#include <deque>

#include "platform/qt/window_objects.h"

namespace {

std::deque<MSG>& Queue() {
    static std::deque<MSG> queue;
    return queue;
}

bool waiting = false;

Window* FirstNeedingPaint() {
    for (WindowBase* w : WindowBase::All())
        if (auto* window = dynamic_cast<Window*>(w); window && window->NeedsPaint()) return window;
    return nullptr;
}

}  // namespace

void PostToQueue(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    MSG msg = {};
    msg.hwnd = window;
    msg.message = message;
    msg.wParam = wParam;
    msg.lParam = lParam;
    Queue().push_back(msg);
}

// The application asks for every message, so the filters play no part.
BOOL WINAPI GetMessageA(LPMSG msg, HWND, UINT, UINT) {
    for (;;) {
        if (!Queue().empty()) {
            *msg = Queue().front();
            Queue().pop_front();
            return msg->message != WM_QUIT;
        }
        if (Window* window = FirstNeedingPaint()) {
            *msg = MSG{};
            msg->hwnd = window->Handle();
            msg->message = WM_PAINT;
            return TRUE;
        }
        waiting = true;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        waiting = false;
        // Qt windows of destroyed windows go here, outside any of their handlers.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

bool WaitingForMessages() { return waiting; }

BOOL WINAPI TranslateMessage(const MSG*) { return FALSE; }

LRESULT WINAPI DispatchMessageA(const MSG* msg) {
    WindowBase* window = msg ? WindowBase::Live(msg->hwnd) : nullptr;
    return window ? window->Receive(msg->message, msg->wParam, msg->lParam) : 0;
}

void WINAPI PostQuitMessage(int exitCode) { PostToQueue(nullptr, WM_QUIT, WPARAM(exitCode), 0); }

LRESULT WINAPI SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    WindowBase* target = WindowBase::Live(window);
    return target ? target->Receive(message, wParam, lParam) : 0;
}
