// Running an operation of the table from the main window: its warnings in
// message boxes, its parameters from the InputBox, its result through
// PresentResult, on the loaded document.
#pragma once

#include "ops/operations.h"
#include "platform/win32.h"

// Returns 1 when the result (or the histogram) was shown, 0 after a warning;
// nothing has changed then.
int RunOperationCommand(HWND window, const OperationEntry& entry);
// The same for the entry of a menu command.
int RunOperationCommand(HWND window, int commandId);
