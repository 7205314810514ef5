#include "tools/batch/batch_run.h"

#include <new>
#include <optional>
#include <string>
#include <string_view>

#include "image/result_file.h"
#include "ops/histogram/histogram_stats.h"
#include "ops/messages.h"
#include "ops/operations.h"
#include "tools/batch/band_reader.h"
#include "tools/batch/batch_messages.h"
#include "tools/batch/result_bands.h"

namespace {

// The dialog answered by the command's texts; the output, pixel pass
// included, and the parameters kept for the caller.
class BatchFrontEnd final : public OperationFrontEnd {
  public:
    BatchFrontEnd(const DialogTexts& texts, OperationOutput& output) : texts_(texts), output_(output) {}

    const std::optional<Refusal>& Refused() const { return refusal_; }
    const OperationParamsRecord& Params() const { return params_; }

    int Refuse(const Refusal& refusal) override {
        refusal_ = refusal;
        return 1;
    }

    OperationParamsRecord AskParams() override {
        params_ = ParseParamsTexts(texts_.FirstPoint, texts_.SecondPoint, texts_.Ratio, texts_.NewScale);
        return params_;
    }

    int Present(const OperationEntry& entry, const LoadedImage& image, OperationOutput& output) override {
        if (entry.Pass) entry.Pass(image, output.Table, output.Result);
        output_ = std::move(output);
        return 0;
    }

    int ShowHistogram(const LoadedImage&) override { return 0; }  // RunBatchCommand prints it

  private:
    const DialogTexts& texts_;
    OperationOutput& output_;
    OperationParamsRecord params_;
    std::optional<Refusal> refusal_;
};

}  // namespace

std::optional<Refusal> BuildBatchResult(const LoadedImage& image, const BatchCommand& command,
                                        ResultImage& result) {
    OperationOutput output;
    BatchFrontEnd frontEnd(command.Texts, output);
    RunOperation(*command.Operation, image, frontEnd);
    if (!frontEnd.Refused()) result = std::move(output.Result);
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

BatchOutcome Refuse(std::ostream& err, const BatchCommand& command, const std::bad_alloc&) {
    return Refuse(err, command, {kErrorCaption, kAllocFailed}, BatchOutcome::OutOfMemory);
}

// Opens the input as "Open" loads it, its pixel rows left to be read band by band.
BatchOutcome OpenInput(const BatchCommand& command, BandReader& reader, std::ostream& err) {
    size_t missingBytes = 0;
    const LoadStatus status = reader.Open(command.Input.c_str(), &missingBytes);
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

// The histogram's counts, summed over the bands.
BatchOutcome CountInBands(const BatchCommand& command, HistogramStatsRecord& stats, std::ostream& err) {
    BandReader reader;
    const BatchOutcome opened = OpenInput(command, reader, err);
    if (opened != BatchOutcome::Built) return opened;
    try {
        stats = CountHistogramInBands(reader, BandBytesFor(reader.Headers(), reader.Height()));
    } catch (const std::bad_alloc&) {
        // As a picture that cannot be loaded.
        return Refuse(err, command, LoadRefusal(LoadStatus::OutOfMemory), BatchOutcome::OutOfMemory);
    }
    return BatchOutcome::Built;
}

}  // namespace

BatchOutcome StreamBatchResult(const BatchCommand& command, bool flush, PendingResultFile& pending,
                               std::ostream& err, size_t bandBytes) {
    BandReader reader;
    const BatchOutcome opened = OpenInput(command, reader, err);
    if (opened != BatchOutcome::Built) return opened;
    // The checks, the dialog and the result's headers, on the picture without its rows.
    OperationOutput header;
    BatchFrontEnd frontEnd(command.Texts, header);
    RunOperation(*command.Operation, reader.Headers(), frontEnd);
    if (const std::optional<Refusal>& refusal = frontEnd.Refused())
        return Refuse(err, command, *refusal,
                      std::string_view(refusal->Text) == kAllocFailed ? BatchOutcome::OutOfMemory
                                                                      : BatchOutcome::Refused);
    try {
        if (bandBytes == 0) bandBytes = BandBytesFor(reader.Headers(), reader.Height());
        const ResultBands bands(*command.Operation, frontEnd.Params(), reader, header, bandBytes);
        ResultFileWriter writer;
        if (!writer.Open(command.Output.c_str())) return BatchOutcome::NotWritten;
        bands.WriteTo(writer);
        return writer.Finish(flush, pending) ? BatchOutcome::Built : BatchOutcome::NotWritten;
    } catch (const std::bad_alloc& failure) {
        return Refuse(err, command, failure);
    }
}

int RunBatchCommand(const BatchCommand& command, std::ostream& out, std::ostream& err) {
    if (command.Operation->Kind == OperationKind::Histogram) {
        HistogramStatsRecord stats;
        if (CountInBands(command, stats, err) != BatchOutcome::Built) return 1;
        PrintHistogram(stats, out);
        return 0;
    }
    PendingResultFile pending;
    const BatchOutcome outcome = StreamBatchResult(command, true, pending, err, 0);
    if (outcome == BatchOutcome::Built && CommitResultFile(pending)) return 0;
    if (outcome == BatchOutcome::Built || outcome == BatchOutcome::NotWritten)
        err << InputLine(command.Input, CannotWriteText(command.Output));
    return 1;
}
