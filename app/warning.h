// The system's one way of reporting a failure: a modal warning box with an OK
// button, owned by the main window.
#pragma once

#include "ops/messages.h"
#include "platform/win32.h"

inline void ShowWarning(HWND owner, const char* text, const char* caption = kErrorCaption) {
    MessageBoxA(owner, text, caption, MB_OK | MB_ICONWARNING);
}
