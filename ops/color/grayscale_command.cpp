/*
 * Hands the window to the shared RunOperationCommand under the grayscale command id.
 */
#include "ops/color/grayscale_command.h"

#include "app/operation_command.h"
#include "resources/resource.h"

int ConvertToGrayscale(HWND window) { return RunOperationCommand(window, IDM_GRAYSCALE); }
