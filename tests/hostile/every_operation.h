// Loading a file as c:\test.bmp and putting the loaded document through every
// operation of the menu, on the real platform layer, with the checks that
// hold whatever the file holds.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/win32.h"
#include "tests/support/test_window.h"

// The window the operations run in: a test window, with the histogram
// window class registered as the shell registers it.
HWND CreateOperationsWindow();

// What LoadBitmapFile made of the file written as c:\test.bmp: 1 or 0, and
// the text of every message box it showed. Checked: the messages are the
// system's own, with the caption the loader gives them ("ErrorMessage" for
// its own allocation failure); a load that returned 1 told the user exactly
// when it made no bitmap (or no palette for a table); loading changes no
// file; a failed load leaves the document empty.
struct LoadOutcome {
    int Returned = 0;
    std::vector<std::string> Messages;
};
LoadOutcome LoadAsTestBmp(HWND window, const ScopedDriveC& drive, const std::vector<uint8_t>& file);

// What a file is expected to do when opened, and the message of a refusal.
// kLoadsUnshown: it loads, but the platform layer makes no device bitmap of
// its bit count (it draws 1, 4, 8 and 24 bits): the window shows nothing,
// and no message says so, since no memory ran out.
enum Outcome { kLoads, kLoadsUnshown, kInvalidColors, kInvalidSize, kCompressed };
const char* RefusalMessage(Outcome outcome);
bool Loads(Outcome outcome);

// Runs every operation on the loaded document: Invert, Color to Grayscale,
// True to 256 and Histogram Display once, and the four point transforms
// (slicing both ways) and Histogram Equalization once for the dialog's
// default texts and once for each of a few other parameter sets typed into
// the InputBox. After each run, as gtest failures:
// - every message box shown is one of the system's own messages, with the
//   caption "Error Message" and the warning icon; an operation that returned
//   0 showed exactly one, an operation that returned 1 none, or only
//   "Error alloc memory!" when it left no bitmap to show;
// - the loaded document (headers, packed image) never changes;
// - an operation that returned 0 changed no file and neither the shown
//   palette nor the shown bitmap; one that returned 1 wrote only its own
//   output file, which is as long as its bfSize says and loads again with
//   the document's Width and Height. Histogram Display writes no file.
// Returns how many runs returned 1.
int RunEveryOperation(HWND window);

// What RunEveryOperation returns for a document of this ColorCount when every
// operation works as it should: Invert, Color to Grayscale and Histogram
// Display always, True to 256 only without a table, and with 256 entries
// the point transforms and equalization for each parameter set that their
// tests let through.
int PresentedRunsFor(uint32_t colorCount);
