// Running one colorop-batch command through the workbench's own reader,
// operation cores and writer.
#pragma once

#include <cstddef>
#include <optional>
#include <ostream>

#include "common/refusal.h"
#include "image/loaded_image.h"
#include "image/result_file.h"
#include "image/result_image.h"
#include "tools/batch/batch_command.h"

// The result of command's operation on image, run as the workbench runs its
// table entry (RunOperation), the dialog answered by command.Texts. Returns
// the refusal the workbench shows ("Error alloc memory!" among them; result
// untouched then), or none. Not for the histogram.
std::optional<Refusal> BuildBatchResult(const LoadedImage& image, const BatchCommand& command,
                                        ResultImage& result);

// Loads command.Input as "Open" does and runs the operation as its menu
// command does, a band of rows of about bandBytes at a time (0: as many as
// BandBytesFor the picture, tools/batch/result_bands.h), each band of the
// result written as soon as it is made: to a temporary file beside
// command.Output, put on the disk with flush, which pending then names
// (CommitResultFile gives it the output's name). Returns the refusal (none:
// written): the workbench's, for an input that cannot be opened a reason
// without a caption ("not found"), or the writer's when the file cannot be
// written, nothing left behind. The warning for a short file goes to
// warnings. Not for the histogram.
std::optional<Refusal> StreamBatchResult(const BatchCommand& command, bool flush, PendingResultFile& pending,
                                         std::ostream& warnings, size_t bandBytes);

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
