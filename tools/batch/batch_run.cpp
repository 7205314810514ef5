#include "tools/batch/batch_run.h"

#include <new>
#include <optional>
#include <string>

#include "image/bmp_file_reader.h"
#include "image/result_file.h"
#include "ops/histogram/histogram_stats.h"
#include "ops/messages.h"
#include "ops/operations.h"
#include "tools/batch/batch_messages.h"

namespace {

// The dialog answered by the command's texts; the result, pixel pass
// included, kept for the caller.
class BatchFrontEnd final : public OperationFrontEnd {
  public:
    BatchFrontEnd(const DialogTexts& texts, ResultImage& result) : texts_(texts), result_(result) {}

    const std::optional<Refusal>& Refused() const { return refusal_; }

    int Refuse(const Refusal& refusal) override {
        refusal_ = refusal;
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
    std::optional<Refusal> refusal_;
};

}  // namespace

std::optional<Refusal> BuildBatchResult(const LoadedImage& image, const BatchCommand& command,
                                        ResultImage& result) {
    BatchFrontEnd frontEnd(command.Texts, result);
    RunOperation(*command.Operation, image, frontEnd);
    return frontEnd.Refused();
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

std::optional<Refusal> LoadInput(const BatchCommand& command, LoadedImage& image, std::ostream& warnings) {
    size_t missingBytes = 0;
    const LoadStatus status = ReadBitmapFile(command.Input.c_str(), image, &missingBytes);
    if (missingBytes != 0) warnings << InputLine(command.Input, ShortFileWarning(missingBytes));
    if (status == LoadStatus::Loaded) return std::nullopt;
    // What happened to the name given, where the workbench names c:\test.bmp.
    if (status == LoadStatus::NotFound) return Refusal{"", UnopenableReason(command.Input)};
    return LoadRefusal(status);
}

}  // namespace

std::optional<Refusal> LoadBatchResult(const BatchCommand& command, ResultImage& result,
                                       std::ostream& warnings) {
    LoadedImage image;
    if (std::optional<Refusal> refusal = LoadInput(command, image, warnings)) return refusal;
    try {
        if (std::optional<Refusal> refusal = BuildBatchResult(image, command, result)) return refusal;
    } catch (const std::bad_alloc&) {
        return Refusal{kErrorCaption, kAllocFailed};
    }
    result.OutputPath = command.Output.c_str();
    return std::nullopt;
}

bool RefusedForMemory(const Refusal& refusal) { return refusal.Text == kAllocFailed; }

int RunBatchCommand(const BatchCommand& command, std::ostream& out, std::ostream& err) {
    std::optional<Refusal> refusal;
    if (command.Operation->Kind == OperationKind::Histogram) {
        LoadedImage image;
        refusal = LoadInput(command, image, err);
        if (!refusal) PrintHistogram(CountHistogram(image), out);
    } else {
        ResultImage result;
        refusal = LoadBatchResult(command, result, err);
        if (!refusal && !WriteResultFile(result)) refusal = WriteRefusal(QuotedName(command.Output));
    }
    if (!refusal) return 0;
    err << InputLine(command.Input, RefusalText(*refusal));
    return 1;
}
