#include "tools/batch/batch_run.h"

#include <new>
#include <optional>
#include <string>
#include <string_view>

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

// "INPUT: CAPTION: TEXT", the workbench's message after the input's name.
BatchOutcome Refuse(std::ostream& err, const BatchCommand& command, const Refusal& refusal,
                    BatchOutcome outcome = BatchOutcome::Refused) {
    err << InputLine(command.Input, std::string(refusal.Caption) + ": " + refusal.Text);
    return outcome;
}

BatchOutcome LoadInput(const BatchCommand& command, LoadedImage& image, std::ostream& err) {
    size_t missingBytes = 0;
    const LoadStatus status = ReadBitmapFile(command.Input.c_str(), image, &missingBytes);
    if (missingBytes != 0) err << InputLine(command.Input, ShortFileWarning(missingBytes));
    if (status == LoadStatus::Loaded) return BatchOutcome::Built;
    // What happened to the name given, where the workbench names c:\test.bmp.
    if (status == LoadStatus::NotFound) {
        err << InputLine(command.Input, UnopenableReason(command.Input));
        return BatchOutcome::Refused;
    }
    const Refusal refusal = LoadRefusal(status);
    return Refuse(err, command, refusal,
                  status == LoadStatus::OutOfMemory ? BatchOutcome::OutOfMemory : BatchOutcome::Refused);
}

}  // namespace

BatchOutcome LoadBatchResult(const BatchCommand& command, ResultImage& result, std::ostream& err) {
    LoadedImage image;
    const BatchOutcome loaded = LoadInput(command, image, err);
    if (loaded != BatchOutcome::Built) return loaded;
    try {
        if (const std::optional<Refusal> refusal = BuildBatchResult(image, command, result))
            return Refuse(err, command, *refusal,
                          std::string_view(refusal->Text) == kAllocFailed ? BatchOutcome::OutOfMemory
                                                                          : BatchOutcome::Refused);
    } catch (const std::bad_alloc&) {
        return Refuse(err, command, {kErrorCaption, kAllocFailed}, BatchOutcome::OutOfMemory);
    }
    result.OutputPath = command.Output.c_str();
    return BatchOutcome::Built;
}

int RunBatchCommand(const BatchCommand& command, std::ostream& out, std::ostream& err) {
    if (command.Operation->Kind == OperationKind::Histogram) {
        LoadedImage image;
        if (LoadInput(command, image, err) != BatchOutcome::Built) return 1;
        PrintHistogram(CountHistogram(image), out);
        return 0;
    }
    ResultImage result;
    if (LoadBatchResult(command, result, err) != BatchOutcome::Built) return 1;
    if (!WriteResultFile(result)) {
        err << InputLine(command.Input, CannotWriteText(command.Output));
        return 1;
    }
    return 0;
}
