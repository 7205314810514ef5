// The inspector: a window beside the workbench's, opened by F2, showing what
// the last command did (both pictures, the level map or palette, both
// histograms with their statistics, one pixel's arithmetic). While it is
// closed it costs nothing: no result is kept and nothing is counted.
#pragma once

#include <cstdint>

#include "ops/operations.h"
#include "platform/win32.h"

inline constexpr const char* kInspectorClassName = "InspectorWindowClass";
inline constexpr const char* kInspectorCaption = "Inspector";

// Registers kInspectorClassName for this instance; 0 if it cannot be.
ATOM RegisterInspectorWindowClass(HINSTANCE instance);

// Opens the inspector, owned by owner, or brings the open one up.
void OpenInspector(HWND owner);
bool InspectorOpen();

// Before the document's picture is released, and once the new one is
// loaded (or the load failed).
void InspectorForgetPicture();
void InspectorPictureLoaded();

// A command's result is made next (RunOperation's ResultComing): the last
// one is let go first, so that the two are never held at once. The panes
// keep their pixels until the command ends; readouts no longer find the
// last result.
void InspectorResultComing();
// The result that was coming could not be had: with its last result gone,
// the inspector shows the loaded picture alone.
void InspectorResultRefused();

// A command's result, shown and written: the inspector takes it from output.
void InspectorCommandEnded(const OperationEntry& entry, const OperationParamsRecord& params,
                           OperationOutput& output);

// The pointer at (x, y) of the main window's client area, where the result
// is shown 1:1.
void InspectorPointAt(int32_t x, int32_t y);
