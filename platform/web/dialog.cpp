// Modal dialogs built from the resource script's templates, shown as the
// page's modal dialog elements.
#include <algorithm>
#include <cstring>
#include <memory>

#include "platform/core/dialog_layout.h"
#include "platform/core/embedded_resources.h"
#include "platform/core/window_classes.h"
#include "platform/web/input.h"
#include "platform/web/page.h"

namespace {

// A control's handle: the window handle of a dialog item.
class ControlWindow : public WindowHandle {
  public:
    ControlWindow(int id, int index) : id_(id), index_(index) {}
    LRESULT Receive(UINT, WPARAM, LPARAM) override { return 0; }
    int Id() const { return id_; }
    int Index() const { return index_; }  // in template order, as the page knows it

  private:
    int id_;
    int index_;
};

class DialogWindow : public WindowHandle {
  public:
    explicit DialogWindow(DLGPROC procedure) : procedure_(procedure) {}

    LRESULT Receive(UINT message, WPARAM wParam, LPARAM lParam) override {
        return procedure_ ? procedure_(Handle(), message, wParam, lParam) : 0;
    }

    ControlWindow* AddControl(int id) {
        controls_.push_back(std::make_unique<ControlWindow>(id, int(controls_.size())));
        return controls_.back().get();
    }
    // The first control of the id, as Win32 finds dialog items.
    ControlWindow* Control(int id) const {
        for (const auto& control : controls_)
            if (control->Id() == id) return control.get();
        return nullptr;
    }

    void End(INT_PTR result) {
        ended_ = true;
        result_ = result;
    }
    bool Ended() const { return ended_; }
    INT_PTR Result() const { return result_; }

  private:
    DLGPROC procedure_;
    std::vector<std::unique_ptr<ControlWindow>> controls_;
    bool ended_ = false;
    INT_PTR result_ = 0;
};

DialogWindow* LiveDialog(HWND dialog) { return dynamic_cast<DialogWindow*>(WindowHandle::Live(dialog)); }

// Builds the page's dialog; the first tab stop, if any.
ControlWindow* Build(const DialogResource& resource, DialogWindow& window, HWND owner) {
    int lettersWidth = 0, fontHeight = 0;
    page::DialogFontMetrics(resource.FontPointSize, lettersWidth, fontHeight);
    const DialogBaseUnits base = BaseUnitsOf(lettersWidth, fontHeight);
    // The template gives the client area, placed from the owner's client area.
    const PixelRect client = ToPixels(base, resource.X, resource.Y, resource.Width, resource.Height);
    page::CreateDialog(window.Handle(), owner, resource.Caption.c_str(), resource.FontPointSize, client.X,
                       client.Y, client.Width, client.Height);
    const std::vector<int> labels = EditLabels(resource);
    ControlWindow* firstTabStop = nullptr;
    for (size_t i = 0; i < resource.Controls.size(); ++i) {
        const DialogControl& c = resource.Controls[i];
        const PixelRect r = ToPixels(base, c.X, c.Y, c.Width, c.Height);
        const bool tabStop = c.Style & rc::kTabStop;
        page::DialogControl(window.Handle(), int(c.Kind), c.Id, c.Text.c_str(), r.X, r.Y, r.Width, r.Height,
                            tabStop, labels[i]);
        ControlWindow* control = window.AddControl(c.Id);
        if (tabStop && !firstTabStop) firstTabStop = control;
    }
    return firstTabStop;
}

ControlWindow* Item(HWND dialog, int id) {
    DialogWindow* d = LiveDialog(dialog);
    return d ? d->Control(id) : nullptr;
}

}  // namespace

INT_PTR WINAPI DialogBoxParamA(HINSTANCE, LPCSTR templateName, HWND owner, DLGPROC dialogProc,
                               LPARAM initParam) {
    if (IsNumberName(templateName)) return -1;
    const DialogResource* resource = ApplicationResources().FindDialog(templateName);
    if (!resource) return -1;

    WindowHandle* ownerWindow = WindowHandle::Live(owner);
    DialogWindow window(dialogProc);
    ControlWindow* firstTabStop = Build(*resource, window, ownerWindow ? owner : nullptr);
    const LRESULT focusDefault =
        window.Receive(WM_INITDIALOG, WPARAM(firstTabStop ? firstTabStop->Handle() : nullptr), initParam);
    // As the dialog manager does for the edit field it focuses: all selected.
    page::ShowDialog(window.Handle(), focusDefault && firstTabStop ? firstTabStop->Index() : -1);
    {
        PageModalScope disabled(ownerWindow);
        while (!window.Ended()) RunModalStep();
    }
    page::DestroyDialog(window.Handle());
    return window.Result();
}

BOOL WINAPI EndDialog(HWND dialog, INT_PTR result) {
    DialogWindow* d = LiveDialog(dialog);
    if (!d) return FALSE;
    d->End(result);
    return TRUE;
}

BOOL WINAPI SetDlgItemTextA(HWND dialog, int itemId, LPCSTR text) {
    ControlWindow* item = Item(dialog, itemId);
    if (!item) return FALSE;
    page::SetControlText(dialog, item->Index(), text ? text : "");
    return TRUE;
}

UINT WINAPI GetDlgItemTextA(HWND dialog, int itemId, LPSTR buffer, int bufferSize) {
    if (!buffer || bufferSize <= 0) return 0;
    buffer[0] = '\0';
    ControlWindow* item = Item(dialog, itemId);
    if (!item) return 0;
    return UINT(page::ControlText(dialog, item->Index(), buffer, bufferSize));
}
