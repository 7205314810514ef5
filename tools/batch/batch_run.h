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

// Loads command.Input and builds its result as RunBatchCommand does, its
// output path command.Output, the file not written. Returns the refusal
// (none: result built): the workbench's, or for an input that cannot be
// opened a reason without a caption ("not found"). The warning for a short
// file goes to warnings as there.
std::optional<Refusal> LoadBatchResult(const BatchCommand& command, ResultImage& result,
                                       std::ostream& warnings);

// Refused with "Error alloc memory!", by the loader or the operation: it may
// do with more memory.
bool RefusedForMemory(const Refusal& refusal);

// Loads command.Input as "Open" does, runs the operation as its menu command
// does with the dialog answered by command.Texts, and writes the result to
// command.Output, or prints the histogram to out. Every line to err starts
// with the input's name (QuotedName): its refusal as RefusalText words it,
// "INPUT: CAPTION: TEXT" for whatever the workbench would show in a message
// box, "INPUT: not found" (and the like) for an input that cannot be opened,
// and the warning of a file shorter than its headers declare, which is read
// with zeros as the workbench reads it and changes no exit status. Returns
// the exit status: 0 done, 1 refused.
int RunBatchCommand(const BatchCommand& command, std::ostream& out, std::ostream& err);
