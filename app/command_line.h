// The workbench's command line: WinMain's, the arguments after the program's
// name. Only --inspector is read; anything else is left alone, so that an
// unknown argument never keeps the workbench from starting.
#pragma once

inline constexpr const char* kInspectorOption = "--inspector";

// Whether one of the command line's arguments (separated by blanks, a quoted
// one whole) is --inspector.
bool AsksForInspector(const char* commandLine);
