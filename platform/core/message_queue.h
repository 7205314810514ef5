// The application's message queue: one FIFO for the process, fed by the
// menu and PostQuitMessage, with WM_PAINT made when it runs dry, as Win32
// does. GetMessageA (message_loop.h) takes from it and waits for the
// backend's input while it is empty. No window system.
#pragma once

#include "platform/win32.h"

// A WM_MOUSEMOVE right behind another one to the same window replaces it.
void PostToQueue(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The next message into msg: the oldest posted one, else a WM_PAINT for the
// first window (in creation order) that needs painting. False when there is
// neither: the backend waits for input then.
bool TakeNextMessage(MSG& msg);
