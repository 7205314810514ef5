// Modal message boxes, as the page's alert dialogs.
#include "platform/web/input.h"
#include "platform/web/page.h"

namespace {
constexpr UINT kIconBits = 0xF0;
}

int WINAPI MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    // A token the page answers with; boxes may nest (a box over a dialog).
    static uintptr_t lastToken = 0;
    const HWND token = reinterpret_cast<HWND>(++lastToken);
    page::ShowMessageBox(token, caption ? caption : "Error",  // Win32's caption for none
                         text ? text : "", (type & kIconBits) == MB_ICONWARNING);
    {
        PageModalScope disabled(WindowHandle::Live(owner));
        while (LastAnsweredBox() != token) RunModalStep();
    }
    page::CloseMessageBox(token);
    return IDOK;
}
