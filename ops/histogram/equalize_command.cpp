/*
 * Hands the equalization's command ID and the window to the operation runner.
 */
#include "ops/histogram/equalize_command.h"

#include "app/operation_command.h"
#include "resources/resource.h"

int EqualizeHistogram(HWND window) { return RunOperationCommand(window, IDM_EQUALIZE); }
