// Writing a result to its output file.
#pragma once

#include <string>

#include "image/result_image.h"

// Writes OutputHeader followed by the packed image to result.OutputPath,
// replacing the file there only once every byte is written. Returns false,
// the name left as it was, when the name is not a regular file (or is
// read-only) or not every byte can be written.
bool WriteResultFile(const ResultImage& result);

// What the user is told when WriteResultFile fails.
std::string WriteFailureMessage(const ResultImage& result);
