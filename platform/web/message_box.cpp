// Modal message boxes, as the page's alert dialogs.
#include "platform/core/message_box.h"

#include "platform/web/input.h"
#include "platform/web/page.h"

void RunMessageBox(WindowHandle* owner, const MessageBoxContent& content) {
    // A token the page answers with; boxes may nest (a box over a dialog).
    static uintptr_t lastToken = 0;
    const HWND token = reinterpret_cast<HWND>(++lastToken);
    page::ShowMessageBox(token, content.Caption, content.Text, content.Warning);
    {
        PageModalScope disabled(owner);
        while (LastAnsweredBox() != token) RunModalStep();
    }
    page::CloseMessageBox(token);
}
