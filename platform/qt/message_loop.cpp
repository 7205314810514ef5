// Waiting for input on Qt: Qt's event loop runs until an event came.
#include "platform/core/message_loop.h"

#include <QCoreApplication>

#include "platform/qt/qt_bridge.h"

namespace {
bool waiting = false;
}

void WaitForInput() {
    waiting = true;
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    waiting = false;
    // Qt windows of destroyed windows go here, outside any of their handlers.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

bool WaitingForMessages() { return waiting; }

// The window is painted once the command returns to Qt's event loop.
void BeforeLongWork() {}
