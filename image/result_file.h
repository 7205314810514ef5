// Writing a result to its output file.
#pragma once

#include <string>
#include <string_view>

#include "common/refusal.h"
#include "image/result_image.h"

// Writes OutputHeader followed by the packed image to result.OutputPath,
// replacing the file there only once every byte is written. Returns false,
// the name left as it was, when the name is not a regular file (or is
// read-only) or not every byte can be written.
bool WriteResultFile(const ResultImage& result);

// The same in two steps, for many files with one sync of the disk between
// them (colorop-batch --out-dir): WriteResultTemporary writes the result to a
// temporary file next to result.OutputPath without waiting for the disk; once
// the caller has put that file's bytes on the disk, CommitResultFile moves it
// over the output name, or DiscardResultFile removes it. Until then it has
// no name where the system allows (Linux), so that nothing of it outlives the
// process, or stays watched, so that a signal that ends the process removes it.
struct PendingResultFile {
    std::string Temporary;
    std::string Output;
};

// False, nothing left behind and the name as it was, as WriteResultFile.
bool WriteResultTemporary(const ResultImage& result, PendingResultFile& pending);
// False, the temporary file removed, when it cannot replace the output name.
bool CommitResultFile(const PendingResultFile& pending);
void DiscardResultFile(const PendingResultFile& pending);

// What the user is told when a result cannot be written to the file shown
// as name: "Cannot write NAME!".
Refusal WriteRefusal(std::string_view name);
