#include "tools/batch/batch_run.h"

#include <new>
#include <string>

#include "ops/histogram/histogram_stats.h"
#include "image/bmp_file_reader.h"
#include "image/result_file.h"
#include "app/warning.h"
#include "ops/operations.h"

namespace {

int Refuse(std::ostream& err, const char* caption, const std::string& text) {
    err << caption << ": " << text << '\n';
    return 1;
}

// The dialog answered by the command's texts; the result, pixel pass
// included, kept for the caller.
class BatchFrontEnd final : public OperationFrontEnd {
  public:
    BatchFrontEnd(const DialogTexts& texts, ResultImage& result) : texts_(texts), result_(result) {}

    const char* Refusal() const { return refusal_; }

    int Refuse(const char* message) override {
        refusal_ = message;
        return 1;
    }

    OperationParamsRecord AskParams() override {
        return ParseParamsTexts(texts_.FirstPoint, texts_.SecondPoint, texts_.Ratio, texts_.NewScale);
    }

    int Present(const OperationEntry& entry, const LoadedImage& image, OperationOutput& output) override {
        if (entry.Pass) entry.Pass(image, output.Table, output.Result);
        result_ = std::move(output.Result);
        return 0;
    }

    int ShowHistogram(const LoadedImage&) override { return 0; }  // RunBatchCommand prints it

  private:
    const DialogTexts& texts_;
    ResultImage& result_;
    const char* refusal_ = nullptr;
};

}  // namespace

const char* BuildBatchResult(const LoadedImage& image, const BatchCommand& command, ResultImage& result) {
    BatchFrontEnd frontEnd(command.Texts, result);
    RunOperation(*FindOperation(CommandOf(command.Operation)), image, frontEnd);
    return frontEnd.Refusal();
}

namespace {

void PrintHistogram(const HistogramStatsRecord& stats, std::ostream& out) {
    std::string text;
    for (size_t v = 0; v < stats.Counts.size(); ++v)
        text += "Counts[" + std::to_string(v) + "] " + std::to_string(stats.Counts[v]) + '\n';
    text += "MaxCount " + std::to_string(stats.MaxCount) + '\n';
    text += "MinCount " + std::to_string(stats.MinCount) + '\n';
    out << text;
}

int LoadInput(const BatchCommand& command, LoadedImage& image, std::ostream& err) {
    const LoadStatus status = ReadBitmapFile(command.Input.c_str(), image);
    if (status == LoadStatus::Loaded) return 0;
    // As in the workbench, the not-found message names c:\test.bmp.
    const LoadMessage message = LoadFailureMessage(status);
    return Refuse(err, message.Caption, message.Text);
}

}  // namespace

int LoadBatchResult(const BatchCommand& command, ResultImage& result, std::ostream& err) {
    LoadedImage image;
    if (LoadInput(command, image, err) != 0) return 1;
    try {
        if (const char* refusal = BuildBatchResult(image, command, result))
            return Refuse(err, kErrorCaption, refusal);
    } catch (const std::bad_alloc&) {
        return Refuse(err, kErrorCaption, kAllocFailed);
    }
    result.OutputPath = command.Output.c_str();
    return 0;
}

int RunBatchCommand(const BatchCommand& command, std::ostream& out, std::ostream& err) {
    if (command.Operation == BatchOperation::Histogram) {
        LoadedImage image;
        if (LoadInput(command, image, err) != 0) return 1;
        PrintHistogram(CountHistogram(image), out);
        return 0;
    }
    ResultImage result;
    if (LoadBatchResult(command, result, err) != 0) return 1;
    if (!WriteResultFile(result)) return Refuse(err, kErrorCaption, WriteFailureMessage(result));
    return 0;
}
