// The message of a result that cannot be had, for every front end: the
// window shows it in a warning box, colorop-batch prints it.
#pragma once

inline constexpr const char* kAllocFailed = "Error alloc memory!";
