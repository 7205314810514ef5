// Windows, pictures and a drive c: for tests of code that runs on the
// platform layer.
#pragma once

#include <QImage>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/qt/qt_bridge.h"  // WidgetOf and the other handle-to-Qt look-ups
#include "platform/win32.h"
#include "tests/fixtures/file_bytes.h"  // WriteFileBytes, ReadFileBytes
#include "tests/fixtures/temp_folder.h"

// A shown top-level window of a white-backed class whose procedure is
// DefWindowProcA: an owner for message boxes and dialogs, and a DC.
HWND CreateTestWindow();

// The client area as the user sees it, once pending paints have run.
QImage GrabClientArea(HWND window);

QImage BitmapPicture(HBITMAP bitmap);
std::vector<PALETTEENTRY> PaletteOf(HPALETTE palette);

// The live top-level windows and dialogs with exactly this title, in the
// order TopLevelWindows gives them.
std::vector<HWND> WindowsTitled(const char* title);
// The first of them; null if none.
HWND FindWindowByTitle(const char* title);

// A fresh temporary folder as the working directory, that is drive c:, for
// the object's life; removed afterwards.
class ScopedDriveC {
  public:
    ScopedDriveC();
    ~ScopedDriveC();
    ScopedDriveC(const ScopedDriveC&) = delete;
    ScopedDriveC& operator=(const ScopedDriveC&) = delete;

    // The host path of c:\name.
    std::string Path(const char* name) const { return folder_.Path(name); }

  private:
    TempFolder folder_{"colorop-drive"};
    std::string previous_;
};
