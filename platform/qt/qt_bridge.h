// From handles of the Win32 subset to the Qt objects behind them, for the
// program's main() and for tests. Not part of win32.h.
#pragma once

#include <QImage>
#include <QWidget>
#include <vector>

#include "platform/win32.h"

// The handle WinMain gets as its instance.
HINSTANCE ApplicationInstance();

// The Qt top-level of a window or dialog (a control's widget for a
// control); null for a handle that is not alive.
QWidget* WidgetOf(HWND window);
// A window's client area widget; null if window is not a top-level window.
QWidget* ClientWidgetOf(HWND window);
// The retained client surface the window paints on and shows.
QImage ClientSurfaceOf(HWND window);
// False while a modal message box or dialog that the window owns runs.
bool WindowEnabled(HWND window);
// Windows and dialogs alive, in creation order.
std::vector<HWND> TopLevelWindows();
// True while GetMessageA waits for input: the application has handled every
// message and is idle.
bool WaitingForMessages();
// Sends WM_PAINT to every visible window with an invalid client area.
void PaintPendingWindows();

QImage BitmapPictureOf(HBITMAP bitmap);
std::vector<PALETTEENTRY> PaletteEntriesOf(HPALETTE palette);

// A dialog control's item id (0 if widget is none), and the control of a
// dialog's Qt widget by id (null if none).
int DialogItemId(const QWidget* widget);
QWidget* DialogItem(QWidget* dialog, int id);

// At process end, before the QApplication goes: every Qt window is deleted,
// without messages to the application.
void DestroyAllWindows();
