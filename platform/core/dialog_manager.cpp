/*
 * Runs modal dialogs on a backend's view. DialogBoxParamA keeps the DialogWindow on its own stack,
 * builds it from the template, sends WM_INITDIALOG and only then enters the modal run; EndDialog
 * leaves the result that it returns. The item calls go from the dialog's handle to a control,
 * whose index names it in the view.
 */
#include "platform/core/dialog_manager.h"

#include "platform/core/embedded_resources.h"
#include "platform/core/window_classes.h"

DialogWindow::~DialogWindow() {
    controls_.clear();  // their handles go before the view
    view_.reset();
}

DialogWindow* DialogWindow::Live(HWND handle) {
    // The cast also turns away a live handle of another kind, such as a control's.
    return dynamic_cast<DialogWindow*>(WindowHandle::Live(handle));
}

ControlWindow* DialogWindow::Build(const DialogResource& resource, WindowHandle* owner) {
    const DialogBaseUnits base = DialogFontUnits(resource.FontPointSize);
    // The template gives the client area, placed from the owner's client
    // area (no DS_ABSALIGN).
    view_ = MakeDialogView(*this, resource, owner,
                           ToPixels(base, resource.X, resource.Y, resource.Width, resource.Height));
    ControlWindow* firstTabStop = nullptr;
    for (const DialogControl& c : resource.Controls) {
        // Taken before the push, so the index is at once the place in controls_, in the template
        // and in the view.
        const int index = int(controls_.size());
        controls_.push_back(std::make_unique<ControlWindow>(*this, c.Id, index));
        ControlWindow* control = controls_.back().get();
        view_->AddControl(c, index, ToPixels(base, c.X, c.Y, c.Width, c.Height), control->Handle());
        if ((c.Style & rc::kTabStop) && !firstTabStop) firstTabStop = control;
    }
    return firstTabStop;
}

ControlWindow* DialogWindow::Control(int id) const {
    for (const auto& control : controls_)
        if (control->Id() == id) return control.get();
    return nullptr;
}

void DialogWindow::End(INT_PTR result) {
    // The flag stays set, so a dialog ended while still handling WM_INITDIALOG can be recognized
    // through Ended() once RunModal starts. view_ must already exist, and a later call replaces
    // the result.
    ended_ = true;
    result_ = result;
    view_->End();
}

namespace {

ControlWindow* Item(HWND dialog, int id) {
    DialogWindow* d = DialogWindow::Live(dialog);
    return d ? d->Control(id) : nullptr;
}

}  // namespace

INT_PTR WINAPI DialogBoxParamA(HINSTANCE, LPCSTR templateName, HWND owner, DLGPROC dialogProc,
                               LPARAM initParam) {
    // Templates are looked up by text name only; a numeric name fails with -1, as an unknown one
    // does.
    if (IsNumberName(templateName)) return -1;
    const DialogResource* resource = ApplicationResources().FindDialog(templateName);
    if (!resource) return -1;

    WindowHandle* ownerWindow = WindowHandle::Live(owner);
    DialogWindow window(dialogProc);
    ControlWindow* firstTabStop = window.Build(*resource, ownerWindow);
    const LRESULT focusDefault =
        window.Receive(WM_INITDIALOG, WPARAM(firstTabStop ? firstTabStop->Handle() : nullptr), initParam);
    // A nonzero answer to WM_INITDIALOG accepts the default focus, the first tab stop. Zero means
    // the procedure has dealt with the focus itself, so -1 is passed.
    window.View().RunModal(window, focusDefault && firstTabStop ? firstTabStop->Index() : -1, ownerWindow);
    return window.Result();
}

BOOL WINAPI EndDialog(HWND dialog, INT_PTR result) {
    DialogWindow* d = DialogWindow::Live(dialog);
    if (!d) return FALSE;
    d->End(result);
    return TRUE;
}

BOOL WINAPI SetDlgItemTextA(HWND dialog, int itemId, LPCSTR text) {
    ControlWindow* item = Item(dialog, itemId);
    if (!item) return FALSE;
    item->Parent().View().SetText(item->Index(), text ? text : "");
    return TRUE;
}

UINT WINAPI GetDlgItemTextA(HWND dialog, int itemId, LPSTR buffer, int bufferSize) {
    if (!buffer || bufferSize <= 0) return 0;
    // Terminated before the lookup, so that a missing dialog or item leaves an empty string in the
    // buffer.
    buffer[0] = '\0';
    ControlWindow* item = Item(dialog, itemId);
    if (!item) return 0;
    return UINT(item->Parent().View().Text(item->Index(), buffer, size_t(bufferSize)));
}
