#include "app/operation_command.h"

#include "app/histogram_command.h"
#include "app/image_document.h"
#include "app/input_box.h"
#include "app/inspector_window.h"
#include "app/present_result.h"
#include "app/warning.h"

namespace {

class WindowFrontEnd final : public OperationFrontEnd {
  public:
    explicit WindowFrontEnd(HWND window) : window_(window) {}

    int Refuse(const Refusal& refusal) override {
        // Refused after ResultComing, the result's buffer could not be had.
        // The inspector let its last result go to make room for it: it shows
        // the loaded picture alone rather than hold two results at once.
        if (resultComing_) InspectorResultRefused();
        ShowWarning(window_, refusal);
        return 0;
    }

    void ResultComing() override {
        InspectorResultComing();
        resultComing_ = true;
    }

    OperationParamsRecord AskParams() override {
        RunInputBox(window_);
        params_ = OperationParams;
        return params_;
    }

    int Present(const OperationEntry& entry, const LoadedImage& image, OperationOutput& output) override {
        std::function<void(ResultImage&)> pass, keep;
        if (entry.Pass) pass = [&](ResultImage& result) { entry.Pass(image, output.Table, result); };
        // Only an open inspector keeps the result; otherwise it is freed at once.
        if (InspectorOpen()) keep = [&](ResultImage&) { InspectorCommandEnded(entry, params_, output); };
        return PresentResult(window_, output.Result, pass, keep);
    }

    int ShowHistogram(const LoadedImage&) override { return ::ShowHistogram(window_); }

  private:
    HWND window_;
    OperationParamsRecord params_;  // what the dialog gave, for an operation that asks
    bool resultComing_ = false;
};

}  // namespace

int RunOperationCommand(HWND window, const OperationEntry& entry) {
    WindowFrontEnd frontEnd(window);
    return RunOperation(entry, Document, frontEnd);
}

int RunOperationCommand(HWND window, int commandId) {
    return RunOperationCommand(window, *FindOperation(commandId));
}
