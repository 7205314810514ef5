/*
 * Hands the window to the shared RunOperationCommand under the 256-color command id.
 */
#include "ops/color/true_to_256_command.h"

#include "app/operation_command.h"
#include "resources/resource.h"

int ConvertTrueTo256(HWND window) { return RunOperationCommand(window, IDM_TRUE_TO_256); }
