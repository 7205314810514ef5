// Running one colorop-batch command through the workbench's own reader,
// operation cores and writer.
#pragma once

#include <ostream>

#include "image/loaded_image.h"
#include "image/result_image.h"
#include "tools/batch/batch_command.h"

// The result of command's operation on image, run as the workbench runs its
// table entry (RunOperation), the dialog answered by command.Texts. Returns
// the refusal the workbench shows ("Error alloc memory!" among them; result
// untouched then), or none. Not for the histogram.
const char* BuildBatchResult(const LoadedImage& image, const BatchCommand& command, ResultImage& result);

// Loads command.Input and builds its result as RunBatchCommand does, its
// output path command.Output, the file not written. Refusals go to err as
// there. Returns 0 with result built, or 1. Not for the histogram.
int LoadBatchResult(const BatchCommand& command, ResultImage& result, std::ostream& err);

// Loads command.Input as "Open" does, runs the operation as its menu command
// does with the dialog answered by command.Texts, and writes the result to
// command.Output, or prints the histogram to out. Whatever the workbench
// would show in a message box goes to err as "CAPTION: TEXT". Returns the
// exit status: 0 done, 1 refused.
int RunBatchCommand(const BatchCommand& command, std::ostream& out, std::ostream& err);
