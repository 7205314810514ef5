#include "app/input_box.h"

#include <string>

#include "app/app_instance.h"
#include "resources/resource.h"

OperationParamsRecord OperationParams;

namespace {

// Set on every opening, so nothing typed before is shown again.
void SetDefaultTexts(HWND dialog) {
    SetDlgItemTextA(dialog, IDC_FIRST_POINT, kFirstPointDefaultText);
    SetDlgItemTextA(dialog, IDC_SECOND_POINT, kSecondPointDefaultText);
    SetDlgItemTextA(dialog, IDC_RATIO, kRatioDefaultText);
    SetDlgItemTextA(dialog, IDC_NEW_SCALE, kNewScaleDefaultText);
}

std::string ReadField(HWND dialog, int id, char (&buffer)[kFieldBufferSize]) {
    buffer[0] = '\0';  // a failed read gives an empty text, not the previous field's
    GetDlgItemTextA(dialog, id, buffer, int(kFieldBufferSize));
    return buffer;
}

void ReadParams(HWND dialog) {
    char buffer[kFieldBufferSize];
    const std::string first = ReadField(dialog, IDC_FIRST_POINT, buffer);
    const std::string second = ReadField(dialog, IDC_SECOND_POINT, buffer);
    const std::string ratio = ReadField(dialog, IDC_RATIO, buffer);
    const std::string newScale = ReadField(dialog, IDC_NEW_SCALE, buffer);
    OperationParams = ParseParamsTexts(first, second, ratio, newScale);
}

}  // namespace

INT_PTR CALLBACK InputBoxDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
        case WM_INITDIALOG: SetDefaultTexts(dialog); return TRUE;  // focus to the first tab stop, field 308
        case WM_COMMAND:
            // The whole wParam is compared, notification code included.
            // Cancelling does not cancel: Escape and the close box (IDCANCEL)
            // read the fields exactly as OK does.
            if (wParam != IDOK && wParam != IDCANCEL) return FALSE;
            ReadParams(dialog);
            EndDialog(dialog, 1);
            return TRUE;
    }
    return FALSE;
}

void RunInputBox(HWND window) { DialogBoxParamA(AppInstance, "INPUTBOX", window, InputBoxDlgProc, 0); }
