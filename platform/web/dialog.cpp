// Modal dialogs built from the resource script's templates, shown as the
// page's modal dialog elements.
#include <utility>
#include <vector>

#include "platform/core/dialog_manager.h"
#include "platform/web/input.h"
#include "platform/web/page.h"

namespace {

// The page's dialog element; the page knows its controls by template index.
class PageDialogView : public DialogView {
  public:
    PageDialogView(HWND dialog, std::vector<int> labels) : dialog_(dialog), labels_(std::move(labels)) {}

    void AddControl(const DialogControl& c, int index, PixelRect r, HWND) override {
        page::DialogControl(dialog_, int(c.Kind), c.Id, c.Text.c_str(), r.X, r.Y, r.Width, r.Height,
                            c.Style & rc::kTabStop, labels_[size_t(index)]);
    }

    void RunModal(const DialogWindow& window, int focusIndex, WindowHandle* owner) override {
        // As the dialog manager does for the edit field it focuses: all selected.
        page::ShowDialog(dialog_, focusIndex);
        {
            PageModalScope disabled(owner);
            while (!window.Ended()) RunModalStep();
        }
        page::DestroyDialog(dialog_);
    }

    void SetText(int index, const char* text) override { page::SetControlText(dialog_, index, text); }

    size_t Text(int index, char* buffer, size_t size) override {
        return size_t(page::ControlText(dialog_, index, buffer, int(size)));
    }

  private:
    HWND dialog_;
    std::vector<int> labels_;  // for each control, the label the page names an edit field by
};

}  // namespace

DialogBaseUnits DialogFontUnits(int pointSize) {
    int lettersWidth = 0, fontHeight = 0;
    page::DialogFontMetrics(pointSize, lettersWidth, fontHeight);
    return BaseUnitsOf(lettersWidth, fontHeight);
}

std::unique_ptr<DialogView> MakeDialogView(DialogWindow& window, const DialogResource& resource,
                                           WindowHandle* owner, PixelRect client) {
    page::CreateDialog(window.Handle(), owner ? owner->Handle() : nullptr, resource.Caption.c_str(),
                       resource.FontPointSize, client.X, client.Y, client.Width, client.Height);
    return std::make_unique<PageDialogView>(window.Handle(), EditLabels(resource));
}
