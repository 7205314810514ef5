/*
 * Keeps the process's posted messages in one deque and carries them to windows. PostToQueue adds
 * at the back, TakeNextMessage removes from the front and makes up a WM_PAINT only when nothing is
 * posted, and DispatchMessageA hands the result to the window's Receive. SendMessageA skips the
 * queue and calls Receive directly.
 */
#include "platform/core/message_queue.h"

#include <deque>

#include "platform/core/window_handle.h"

namespace {

std::deque<MSG>& Queue() {
    static std::deque<MSG> queue;
    return queue;
}

WindowHandle* FirstNeedingPaint() {
    for (WindowHandle* window : WindowHandle::All())
        if (window->NeedsPaint()) return window;
    return nullptr;
}

}  // namespace

void PostToQueue(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    MSG msg = {};
    msg.hwnd = window;
    msg.message = message;
    msg.wParam = wParam;
    msg.lParam = lParam;
    // As in Win32, moves not yet taken merge into the latest: a busy window
    // catches up with the pointer instead of replaying its path.
    if (message == WM_MOUSEMOVE && !Queue().empty() && Queue().back().message == WM_MOUSEMOVE &&
        Queue().back().hwnd == window) {
        // Only the last entry is looked at, so moves on either side of another message stay
        // separate and in order.
        Queue().back() = msg;
        return;
    }
    Queue().push_back(msg);
}

bool TakeNextMessage(MSG& msg) {
    if (!Queue().empty()) {
        msg = Queue().front();
        Queue().pop_front();
        return true;
    }
    if (WindowHandle* window = FirstNeedingPaint()) {
        msg = MSG{};
        msg.hwnd = window->Handle();
        msg.message = WM_PAINT;
        return true;
    }
    return false;
}

BOOL WINAPI TranslateMessage(const MSG*) { return FALSE; }

LRESULT WINAPI DispatchMessageA(const MSG* msg) {
    // Looked up again here because the window may have been destroyed while its message waited.
    WindowHandle* window = msg ? WindowHandle::Live(msg->hwnd) : nullptr;
    return window ? window->Receive(msg->message, msg->wParam, msg->lParam) : 0;
}

void WINAPI PostQuitMessage(int exitCode) { PostToQueue(nullptr, WM_QUIT, WPARAM(exitCode), 0); }

LRESULT WINAPI SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    WindowHandle* target = WindowHandle::Live(window);
    return target ? target->Receive(message, wParam, lParam) : 0;
}
