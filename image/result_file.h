// Writing a result to its output file.
#pragma once

#include <string>

#include "image/result_image.h"

// Creates (or truncates) result.OutputPath and writes OutputHeader followed
// by the packed image. Returns false when the file cannot be created or not
// every byte is written.
bool WriteResultFile(const ResultImage& result);

// What the user is told when WriteResultFile fails.
std::string WriteFailureMessage(const ResultImage& result);
