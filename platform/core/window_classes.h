// Registered window classes (RegisterClassA), found by name ignoring case
// as Win32 does. No window system.
#pragma once

#include <string>

#include "platform/win32.h"

struct WindowClass {
    UINT style = 0;
    WNDPROC procedure = nullptr;
    HCURSOR cursor = nullptr;
    HBRUSH background = nullptr;
    std::string menuName;
};

// Names given as MAKEINTRESOURCEA numbers rather than text (null among them):
// classes, menus and templates are found by text only.
inline bool IsNumberName(LPCSTR name) { return reinterpret_cast<uintptr_t>(name) <= 0xFFFF; }

// The class RegisterClassA registered under name; null if none.
const WindowClass* FindWindowClass(LPCSTR name);
