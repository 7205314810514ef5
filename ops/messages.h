// The caption of every warning, and the message of a result that cannot be
// had, for every front end: the window shows them in a warning box,
// colorop-batch prints them.
#pragma once

inline constexpr const char* kErrorCaption = "Error Message";
inline constexpr const char* kAllocFailed = "Error alloc memory!";
