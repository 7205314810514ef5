// The system's one way of reporting a failure: a modal warning box with an OK
// button, owned by the main window.
#pragma once

#include "platform/win32.h"

inline constexpr const char* kErrorCaption = "Error Message";
inline constexpr const char* kAllocFailed = "Error alloc memory!";

inline void ShowWarning(HWND owner, const char* text, const char* caption = kErrorCaption) {
    MessageBoxA(owner, text, caption, MB_OK | MB_ICONWARNING);
}
