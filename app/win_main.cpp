/*
 * Registers the window classes, opens the main window maximized and pumps messages until WM_QUIT.
 * Registration comes first because CreateWindowExA finds a class by its name; a failed
 * registration or creation returns 0.
 */
#include "app/app_instance.h"
#include "app/command_line.h"
#include "app/histogram_window.h"
#include "app/inspector_window.h"
#include "app/main_window.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int) {
    // Set first, as MainWndProc already receives messages inside CreateWindowExA.
    AppInstance = instance;

    WNDCLASSA mainClass = {};
    mainClass.style = CS_HREDRAW | CS_VREDRAW;
    mainClass.lpfnWndProc = MainWndProc;
    mainClass.hInstance = instance;
    mainClass.hIcon = LoadIconA(nullptr, IDI_APPLICATION);
    mainClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    mainClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    mainClass.lpszMenuName = "BMPMENU";
    mainClass.lpszClassName = kMainClassName;
    if (!RegisterClassA(&mainClass)) return 0;

    if (!RegisterHistogramWindowClass(instance)) return 0;
    if (!RegisterInspectorWindowClass(instance)) return 0;

    HWND window =
        CreateWindowExA(0, kMainClassName, kMainTitle, WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                        CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, instance, nullptr);
    if (!window) return 0;
    ShowWindow(window, SW_SHOWMAXIMIZED);
    UpdateWindow(window);
    if (AsksForInspector(commandLine)) OpenInspector(window);

    MSG msg;
    // The null filter takes messages for any window of this thread; WM_QUIT makes the call return
    // 0.
    while (GetMessageA(&msg, nullptr, 0, 0)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    // For WM_QUIT this is the exit code given to PostQuitMessage.
    return int(msg.wParam);
}
