// The system's one way of reporting a failure: a modal warning box with an OK
// button, owned by the main window, showing the refusal as given.
#pragma once

#include "common/refusal.h"
#include "platform/win32.h"

inline void ShowWarning(HWND owner, const Refusal& refusal) {
    MessageBoxA(owner, refusal.Text.c_str(), refusal.Caption.c_str(), MB_OK | MB_ICONWARNING);
}
