// Registered window classes (RegisterClassA), found by name ignoring case
// as Win32 does. No window system.
#pragma once

#include <string>

#include "platform/win32.h"

struct WindowClass {
    UINT Style = 0;
    WNDPROC Procedure = nullptr;
    HCURSOR Cursor = nullptr;
    HBRUSH Background = nullptr;
    std::string MenuName;
};

// Names given as MAKEINTRESOURCEA numbers rather than text (null among them):
// classes, menus and templates are found by text only.
inline bool IsNumberName(LPCSTR name) { return reinterpret_cast<uintptr_t>(name) <= 0xFFFF; }

// The class RegisterClassA registered under name; null if none.
const WindowClass* FindWindowClass(LPCSTR name);
