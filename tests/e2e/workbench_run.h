// The workbench itself, WinMain and all, run in this process on Qt's
// offscreen platform and driven through its menu bar.
#pragma once

#include <QString>
#include <functional>
#include <vector>

#include "platform/win32.h"

using Step = std::function<void()>;

// Runs WinMain with commandLine; each step runs once the workbench has
// handled everything before it and waits for input. The last step must end
// the program.
int RunWorkbench(const std::vector<Step>& steps, const char* commandLine = "");

HWND MainWindow();

// Triggers the item of the main window's menu, as a click on it would.
void Choose(const QString& menuTitle, const QString& itemText);
