/*
 * Carries one parsed command from its input file to a written result or a printed histogram.
 * RunBatchCommand picks the path: a histogram is counted over the bands and printed, and other
 * operations go through StreamBatchResult to a pending file that gets the output's name only on
 * success. RunOperation is driven through a front end that answers the dialog from the command's
 * texts and records a refusal, so its callers ask Refused() once it returns. StreamBatchResult
 * runs the operation on the headers first, then gives the parameters kept from that run to the
 * bands that make the rows.
 */
#include "tools/batch/batch_run.h"

#include <new>
#include <optional>
#include <string>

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

    // Only records the refusal. The callers here ignore what RunOperation returns and go by
    // Refused() alone.
    int Refuse(const Refusal& refusal) override {
        refusal_ = refusal;
        return 1;
    }

    OperationParamsRecord AskParams() override {
        // Kept as well as returned: StreamBatchResult needs the same parameters for its bands
        // after RunOperation is over.
        params_ = ParseParamsTexts(texts_.FirstPoint, texts_.SecondPoint, texts_.Ratio, texts_.NewScale);
        return params_;
    }

    int Present(const OperationEntry& entry, const LoadedImage& image, OperationOutput& output) override {
        // The pass must come before the move, as it works on the table and result that the move
        // takes out of output. An entry may have no pass.
        if (entry.Pass) entry.Pass(image, output.Table, output.Result);
        output_ = std::move(output);
        return 0;
    }

    int ShowHistogram(const LoadedImage&) override { return 0; }  // RunBatchCommand prints it

  private:
    // Both are references, so the command's texts and the caller's output must outlive the front
    // end.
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
    // Gathered into one string and written at once, one line per level, such as "Counts[0] 12",
    // then the two extremes.
    std::string text;
    for (size_t v = 0; v < stats.Counts.size(); ++v)
        text += "Counts[" + std::to_string(v) + "] " + std::to_string(stats.Counts[v]) + '\n';
    text += "MaxCount " + std::to_string(stats.MaxCount) + '\n';
    text += "MinCount " + std::to_string(stats.MinCount) + '\n';
    out << text;
}

// Opens the input as "Open" loads it, its pixel rows left to be read band by band.
std::optional<Refusal> OpenInput(const BatchCommand& command, BandReader& reader, std::ostream& warnings) {
    size_t missingBytes = 0;
    const LoadStatus status = reader.Open(command.Input.c_str(), &missingBytes);
    // Told before the status is looked at, so a short file that is then refused gets both the
    // warning and the refusal.
    if (missingBytes != 0) warnings << InputLine(command.Input, ShortFileWarning(missingBytes));
    if (status == LoadStatus::Loaded) return std::nullopt;
    // What happened to the name given, where the workbench names c:\test.bmp.
    if (status == LoadStatus::NotFound) return Refusal{"", UnopenableReason(command.Input)};
    return LoadRefusal(status);
}

// The histogram's counts, summed over the bands.
std::optional<Refusal> CountInBands(const BatchCommand& command, HistogramStatsRecord& stats,
                                    std::ostream& warnings) {
    BandReader reader;
    if (std::optional<Refusal> refusal = OpenInput(command, reader, warnings)) return refusal;
    try {
        stats = CountHistogramInBands(reader, BandBytesFor(reader.Headers(), reader.Height()));
    } catch (const std::bad_alloc&) {
        return LoadRefusal(LoadStatus::OutOfMemory);  // as a picture that cannot be loaded
    }
    return std::nullopt;
}

}  // namespace

std::optional<Refusal> StreamBatchResult(const BatchCommand& command, bool flush, PendingResultFile& pending,
                                         std::ostream& warnings, size_t bandBytes) {
    BandReader reader;
    if (std::optional<Refusal> refusal = OpenInput(command, reader, warnings)) return refusal;
    // The checks, the dialog and the result's headers, on the picture without its rows.
    OperationOutput header;
    BatchFrontEnd frontEnd(command.Texts, header);
    RunOperation(*command.Operation, reader.Headers(), frontEnd);
    if (const std::optional<Refusal>& refusal = frontEnd.Refused()) return refusal;
    try {
        if (bandBytes == 0) bandBytes = BandBytesFor(reader.Headers(), reader.Height());
        const ResultBands bands(*command.Operation, frontEnd.Params(), reader, header, bandBytes);
        ResultFileWriter writer;
        if (writer.Open(command.Output.c_str())) {
            bands.WriteTo(writer);
            if (writer.Finish(flush, pending)) return std::nullopt;
        }
        // Reached when the file cannot be opened and when Finish fails, so both are told as the
        // same write refusal.
        return WriteRefusal(QuotedName(command.Output));
    } catch (const std::bad_alloc&) {
        return Refusal{kErrorCaption, kAllocFailed};
    }
}

// Compares the text alone, so the caption plays no part in the answer.
bool RefusedForMemory(const Refusal& refusal) { return refusal.Text == kAllocFailed; }

int RunBatchCommand(const BatchCommand& command, std::ostream& out, std::ostream& err) {
    std::optional<Refusal> refusal;
    if (command.Operation->Kind == OperationKind::Histogram) {
        HistogramStatsRecord stats;
        refusal = CountInBands(command, stats, err);
        if (!refusal) PrintHistogram(stats, out);
    } else {
        PendingResultFile pending;
        refusal = StreamBatchResult(command, true, pending, err, 0);
        // The commit is tried only after a complete write; if it fails, that is told as a write
        // failure and the exit status is 1.
        if (!refusal && !CommitResultFile(pending)) refusal = WriteRefusal(QuotedName(command.Output));
    }
    if (!refusal) return 0;
    err << InputLine(command.Input, RefusalText(*refusal));
    return 1;
}
