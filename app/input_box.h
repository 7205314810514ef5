// The InputBox dialog and the parameters it fills.
#pragma once

#include "ops/gray/params_text.h"
#include "platform/win32.h"

// As last read from the InputBox; only the dialog writes it.
extern OperationParamsRecord OperationParams;

INT_PTR CALLBACK InputBoxDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// Runs the InputBox modally, owned by window. Its result is not looked at:
// the caller reads OperationParams once it returns.
void RunInputBox(HWND window);
