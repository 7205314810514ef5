// The dialog manager every backend shares: DialogBoxParamA's order (the
// template, its controls, WM_INITDIALOG, the focus, the modal run),
// EndDialog and the items' texts, on the view of a dialog that a backend
// makes (its widgets, or the page's element).
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "platform/core/dialog_layout.h"
#include "platform/core/resource_script.h"
#include "platform/core/window_handle.h"

class DialogWindow;

// A dialog as a backend shows it; its controls are named by their index in
// the template.
class DialogView {
  public:
    virtual ~DialogView() = default;
    // The template's index-th control, at r in the client area; control is
    // its handle.
    virtual void AddControl(const DialogControl& c, int index, PixelRect r, HWND control) = 0;
    // Shows the dialog with the focusIndex-th control focused and its text
    // selected (none for -1), and runs it, owner disabled, until it ends.
    virtual void RunModal(const DialogWindow& dialog, int focusIndex, WindowHandle* owner) = 0;
    // EndDialog was called: the modal run is to return.
    virtual void End() {}
    virtual void SetText(int index, const char* text) = 0;
    // Up to size - 1 bytes of the text and a zero (size > 0): the count.
    virtual size_t Text(int index, char* buffer, size_t size) = 0;
};

// Defined by the backend: the dialog units of the template's font, and the
// view of the dialog of resource whose client area is client (in pixels,
// from owner's client area; owner may be null).
DialogBaseUnits DialogFontUnits(int pointSize);
std::unique_ptr<DialogView> MakeDialogView(DialogWindow& dialog, const DialogResource& resource,
                                           WindowHandle* owner, PixelRect client);

class ControlWindow : public WindowHandle {
  public:
    ControlWindow(DialogWindow& parent, int id, int index) : parent_(parent), id_(id), index_(index) {}
    LRESULT Receive(UINT, WPARAM, LPARAM) override { return 0; }
    DialogWindow& Parent() const { return parent_; }
    int Id() const { return id_; }
    int Index() const { return index_; }  // in template order

  private:
    DialogWindow& parent_;
    int id_;
    int index_;
};

class DialogWindow : public WindowHandle {
  public:
    explicit DialogWindow(DLGPROC procedure) : procedure_(procedure) {}
    ~DialogWindow() override;

    LRESULT Receive(UINT message, WPARAM wParam, LPARAM lParam) override {
        return procedure_ ? procedure_(Handle(), message, wParam, lParam) : 0;
    }
    static DialogWindow* Live(HWND handle);  // null unless a live dialog

    // Makes the view and its controls: the first tab stop, if any.
    ControlWindow* Build(const DialogResource& resource, WindowHandle* owner);
    DialogView& View() const { return *view_; }
    // The first control of the id, as Win32 finds dialog items.
    ControlWindow* Control(int id) const;

    void End(INT_PTR result);
    bool Ended() const { return ended_; }
    INT_PTR Result() const { return result_; }

  private:
    DLGPROC procedure_;
    std::unique_ptr<DialogView> view_;
    std::vector<std::unique_ptr<ControlWindow>> controls_;
    bool ended_ = false;
    INT_PTR result_ = 0;
};
