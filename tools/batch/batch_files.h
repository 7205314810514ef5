// colorop-batch OP --out-dir DIR FILE...: one operation on many files.
#pragma once

#include <ostream>

#include "tools/batch/batch_command.h"

// Runs command.Each on every input as RunBatchCommand runs one, several
// files at once over the cores, writing DIR/NAME for each. A refused file is
// told on err as "INPUT: CAPTION: TEXT" and the others go on. With progress,
// a line on err shows the files done, of how many, and the rate. Returns 0
// when every file was written, 1 when any was refused.
int RunBatchFiles(const BatchFilesCommand& command, std::ostream& err, bool progress);
