/*
 * Wraps the platform layer's windows, pictures and palettes for tests, and moves the working
 * directory into a temporary folder for a while. The windows share one class, and the look-ups go
 * through the bridge from handles to Qt widgets.
 */
#include "tests/support/test_window.h"

#include <QCoreApplication>
#include <filesystem>

namespace {
constexpr const char* kTestClass = "colorop test window";
}

HWND CreateTestWindow() {
    // A static local, so the class is registered once per process, and a failure is remembered:
    // every later call returns null too.
    static const bool registered = [] {
        WNDCLASSA c = {};
        c.style = CS_HREDRAW | CS_VREDRAW;
        c.lpfnWndProc = DefWindowProcA;
        c.hInstance = ApplicationInstance();
        c.hCursor = LoadCursorA(nullptr, IDC_ARROW);
        c.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
        c.lpszClassName = kTestClass;
        return RegisterClassA(&c) != 0;
    }();
    if (!registered) return nullptr;
    HWND window =
        CreateWindowExA(0, kTestClass, "Test Window", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                        CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, ApplicationInstance(), nullptr);
    ShowWindow(window, SW_SHOW);
    UpdateWindow(window);
    return window;
}

QImage GrabClientArea(HWND window) {
    QCoreApplication::processEvents();
    PaintPendingWindows();
    QWidget* client = ClientWidgetOf(window);
    // A window without a client widget gives a null QImage. The fixed format keeps pictures
    // comparable pixel by pixel.
    return client ? client->grab().toImage().convertToFormat(QImage::Format_RGB32) : QImage();
}

QImage BitmapPicture(HBITMAP bitmap) { return BitmapPictureOf(bitmap); }

std::vector<PALETTEENTRY> PaletteOf(HPALETTE palette) { return PaletteEntriesOf(palette); }

std::vector<HWND> WindowsTitled(const char* title) {
    std::vector<HWND> found;
    for (HWND window : TopLevelWindows())
        if (WidgetOf(window)->windowTitle() == QString::fromLatin1(title)) found.push_back(window);
    return found;
}

HWND FindWindowByTitle(const char* title) {
    const std::vector<HWND> found = WindowsTitled(title);
    return found.empty() ? nullptr : found.front();
}

// The old directory is saved in the initializer list, before the body changes it.
ScopedDriveC::ScopedDriveC() : previous_(std::filesystem::current_path().string()) {
    std::filesystem::current_path(folder_.Folder());
}

// Back to the previous folder before the member removes this one.
ScopedDriveC::~ScopedDriveC() {
    // The error_code overload does not throw on failure, and an exception leaving a destructor
    // would end the program.
    std::error_code ignored;
    std::filesystem::current_path(previous_, ignored);
}
