// GetMessageA on Qt: takes from the shared queue and runs Qt's event loop
// while it is empty.
#include <QCoreApplication>

#include "platform/core/message_queue.h"
#include "platform/qt/qt_bridge.h"

namespace {
bool waiting = false;
}

// The application asks for every message, so the filters play no part.
BOOL WINAPI GetMessageA(LPMSG msg, HWND, UINT, UINT) {
    for (;;) {
        if (TakeNextMessage(*msg)) return msg->message != WM_QUIT;
        waiting = true;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        waiting = false;
        // Qt windows of destroyed windows go here, outside any of their handlers.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

bool WaitingForMessages() { return waiting; }
