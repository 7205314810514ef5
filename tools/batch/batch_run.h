// Running one colorop-batch command through the workbench's own reader,
// operation cores and writer.
#pragma once

#include <optional>
#include <ostream>

#include "common/refusal.h"
#include "image/loaded_image.h"
#include "image/result_image.h"
#include "tools/batch/batch_command.h"

// The result of command's operation on image, run as the workbench runs its
// table entry (RunOperation), the dialog answered by command.Texts. Returns
// the refusal the workbench shows ("Error alloc memory!" among them; result
// untouched then), or none. Not for the histogram.
std::optional<Refusal> BuildBatchResult(const LoadedImage& image, const BatchCommand& command,
                                        ResultImage& result);

enum class BatchOutcome {
    Built,
    Refused,
    OutOfMemory,  // refused with "Error alloc memory!": it may do with more memory
};

// Loads command.Input and builds its result as RunBatchCommand does, its
// output path command.Output, the file not written. Refusals and the warning
// for a short file go to err as there.
BatchOutcome LoadBatchResult(const BatchCommand& command, ResultImage& result, std::ostream& err);

// Loads command.Input as "Open" does, runs the operation as its menu command
// does with the dialog answered by command.Texts, and writes the result to
// command.Output, or prints the histogram to out. Every line to err starts
// with the input's name (QuotedName): "INPUT: CAPTION: TEXT" for whatever
// the workbench would show in a message box, "INPUT: not found" (and the
// like) for an input that cannot be opened, and the warning of a file
// shorter than its headers declare, which is read with zeros as the
// workbench reads it and changes no exit status. Returns the exit status: 0
// done, 1 refused.
int RunBatchCommand(const BatchCommand& command, std::ostream& out, std::ostream& err);
