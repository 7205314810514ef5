// The InputBox dialog and the parameters it fills.
#pragma once

#include <cstdint>

#include "platform/win32.h"

struct OperationParamsRecord {
    int32_t FirstPoint = 0;
    int32_t SecondPoint = 255;
    float StretchRatio = 2.0f;
    int32_t NewScale = 0;
};

// As last read from the InputBox; only the dialog writes it.
extern OperationParamsRecord OperationParams;

INT_PTR CALLBACK InputBoxDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// Runs the InputBox modally, owned by window. Its result is not looked at:
// the caller reads OperationParams once it returns.
void RunInputBox(HWND window);
