#include "platform/core/message_loop.h"

#include "platform/core/message_queue.h"

// The application asks for every message, so the filters play no part.
BOOL WINAPI GetMessageA(LPMSG msg, HWND, UINT, UINT) {
    for (;;) {
        if (TakeNextMessage(*msg)) return msg->message != WM_QUIT;
        WaitForInput();
    }
}
