// An operation named as its menu item names it, with the parameters it
// used, in the dialog's words: "Contrast Stretching: first point 50, second
// point 200, ratio 1.5". Pure C++: no platform calls.
#pragma once

#include <string>
#include <vector>

#include "ops/operations.h"

std::string DescribeOperation(const OperationEntry& entry, const OperationParamsRecord& params);

// The levels the operation's parameters name (first and second point where
// it uses them), to mark on a level map's axes.
std::vector<int32_t> MarkedLevels(const OperationEntry& entry, const OperationParamsRecord& params);

// A float as its shortest decimal form that reads back the same, and the
// same for a double: the numbers the readouts show.
std::string FloatText(float v);
std::string DoubleText(double v);
