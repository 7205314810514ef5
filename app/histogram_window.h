// The histogram window: a bar chart of HistogramStats.
#pragma once

#include "platform/win32.h"

inline constexpr const char* kPopupClassName = "PopupWindowClass";
inline constexpr const char* kHistogramCaption = "Histogram Statistic Window";

// The procedure of kPopupClassName: paints the chart on WM_PAINT and hands
// every message, WM_PAINT included, to the default procedure.
LRESULT CALLBACK HistogramWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Registers kPopupClassName for this instance; 0 if it cannot be.
ATOM RegisterHistogramWindowClass(HINSTANCE instance);
