// The main window: its class, procedure, command dispatch and painting.
#pragma once

#include "platform/win32.h"

inline constexpr const char* kMainClassName = "wystral ip system";
inline constexpr const char* kMainTitle = "Color Operation";

LRESULT CALLBACK MainWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
