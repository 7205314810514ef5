/*
 * Forwards each gray-level operation to RunOperationCommand under its own command id; for slicing,
 * only whether background is zero matters, not its value.
 */
#include "ops/gray/point_map_commands.h"

#include "app/operation_command.h"
#include "resources/resource.h"

int StretchContrast(HWND window) { return RunOperationCommand(window, IDM_STRETCH); }

int ClipGrayLevels(HWND window) { return RunOperationCommand(window, IDM_CLIP); }

int ThresholdGrayLevels(HWND window) { return RunOperationCommand(window, IDM_THRESHOLD); }

int SliceGrayLevels(HWND window, int background) {
    return RunOperationCommand(window, background == 0 ? IDM_SLICE : IDM_SLICE_BACKGROUND);
}
