/*
 * Hands the window to the shared RunOperationCommand under the invert command id.
 */
#include "ops/color/invert_command.h"

#include "app/operation_command.h"
#include "resources/resource.h"

int InvertImage(HWND window) { return RunOperationCommand(window, IDM_INVERT); }
