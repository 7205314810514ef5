#include "app/operation_command.h"

#include "app/histogram_command.h"
#include "app/image_document.h"
#include "app/present_result.h"
#include "app/warning.h"
#include "app/input_box.h"

namespace {

class WindowFrontEnd final : public OperationFrontEnd {
  public:
    explicit WindowFrontEnd(HWND window) : window_(window) {}

    int Refuse(const char* message) override {
        ShowWarning(window_, message);
        return 0;
    }

    OperationParamsRecord AskParams() override {
        RunInputBox(window_);
        return OperationParams;
    }

    int Present(const OperationEntry& entry, const LoadedImage& image, OperationOutput& output) override {
        if (!entry.Pass) return PresentResult(window_, output.Result);
        return PresentResult(window_, output.Result,
                             [&](ResultImage& result) { entry.Pass(image, output.Table, result); });
    }

    int ShowHistogram(const LoadedImage&) override { return ::ShowHistogram(window_); }

  private:
    HWND window_;
};

}  // namespace

int RunOperationCommand(HWND window, const OperationEntry& entry) {
    WindowFrontEnd frontEnd(window);
    return RunOperation(entry, Document, frontEnd);
}

int RunOperationCommand(HWND window, int commandId) {
    return RunOperationCommand(window, *FindOperation(commandId));
}
