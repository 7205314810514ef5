/*
 * Translates a MessageBoxA call for the backend: null strings get defaults, and of the type flags
 * only the icon counts.
 */
#include "platform/core/message_box.h"

namespace {
constexpr UINT kIconBits = 0xF0;
}

int WINAPI MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    RunMessageBox(WindowHandle::Live(owner), {caption ? caption : "Error",  // Win32's caption for none
                                              text ? text : "", (type & kIconBits) == MB_ICONWARNING});
    return IDOK;
}
