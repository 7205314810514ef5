// The page side of the backend: the calls into the page's scripts
// (platform/web/site/, gathered in page_bridge.js) that show windows, menus,
// dialogs and message boxes in the DOM, and the input events they queue.
#pragma once

#include <cstdint>

#include "platform/win32.h"

// What the page queues for the program, in the order the user gave it.
struct PageEvent {
    enum EventKind : int32_t {
        None = 0,
        Command = 1,
        Close = 2,
        DialogCommand = 3,
        BoxAnswered = 4,
        Resized = 5,
        Scrolled = 6
    };
    int32_t Kind = None;
    HWND Window = nullptr;  // the window, dialog (DialogCommand) or box token (BoxAnswered)
    int32_t A = 0;          // Command, DialogCommand: the item id; Resized: client width; Scrolled: left
    int32_t B = 0;          // Resized: client height; Scrolled: top
};

// Bridge calls; handles travel as numbers.
namespace page {
// Waits, without freezing the page (the program's stack is suspended), for
// the next input event; the page leaves its busy state meanwhile.
PageEvent NextEvent();
// Lets the page run its pending tasks (input, a frame), then returns.
void LetPageRun();
// False in a call the page makes into the module while the program waits
// suspended (in NextEvent, LetPageRun or any other wait for the page), true
// while the program's own code runs.
bool ProgramRunning();

void CreateWindow(HWND window, const char* title, bool main, int x, int y, int width, int height);
void ClientSize(HWND window, int& width, int& height);
void ShowWindow(HWND window);
void DestroyWindow(HWND window);
void SetDisabled(HWND window, bool disabled);
// The window's client area shows these width x height pixels (R, G, B, A
// bytes) where it is scrolled to, and scrolls over extentWidth x extentHeight.
void Present(HWND window, const uint32_t* pixels, int width, int height, int extentWidth, int extentHeight);

void MenuPopup(HWND window, const char* text);
void MenuItem(HWND window, int id, const char* text);
void MenuSeparator(HWND window);

// Text as TextOutA draws it: its size, and its pixels into width x height.
void TextSize(const char* text, int length, int& width, int& height);
void RenderText(const char* text, int length, uint32_t* pixels, int width, int height);

// The dialog font at size points: the advance of "A".."Z" and "a".."z"
// together, and its height.
void DialogFontMetrics(int points, int& lettersWidth, int& height);
void CreateDialog(HWND dialog, HWND owner, const char* caption, int points, int x, int y, int width,
                  int height);
void DialogControl(HWND dialog, int kind, int id, const char* text, int x, int y, int width, int height,
                   bool tabStop, int labelIndex);
void ShowDialog(HWND dialog, int focusIndex);
void DestroyDialog(HWND dialog);
void SetControlText(HWND dialog, int index, const char* text);
// The control's text in Latin-1, at most size - 1 bytes and a terminating zero.
int ControlText(HWND dialog, int index, char* buffer, int size);

void ShowMessageBox(HWND token, const char* caption, const char* text, bool warning);
void CloseMessageBox(HWND token);

// A command has ended (the program waits for input again, or has ended):
// the files it wrote on drive c: are stored in the browser's storage, each
// on its own, before this returns.
void StoreWrittenFiles();
void ProgramEnded(int exitCode);
}  // namespace page
