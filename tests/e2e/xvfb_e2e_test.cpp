// The real program under a real X server and window manager, driven through
// its menu bar with xdotool as a user would.
#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <functional>

#include "app/inspector_layout.h"
#include "image/bmp_loader.h"
#include "ops/color/invert.h"
#include "tests/e2e/x_session.h"
#include "tests/fixtures/file_bytes.h"
#include "tests/support/file_picture.h"
#include "tools/sample_image.h"

namespace {

// Menus without mnemonics: a click on the first title opens "File" with no
// item highlighted, so the first Down highlights its first item; Right opens
// the next menu with its first item highlighted already.
enum Menu { kFile = 0, kColorOperation = 1 };

void Choose(XSession& x, unsigned long window, Menu menu, int item) {
    const QString id = QString::number(window);
    x.Xdotool({"windowactivate", "--sync", id});
    x.Xdotool({"mousemove", "--window", id, "15", "10", "click", "1"});
    QThread::msleep(300);
    QStringList keys = {"key", "--delay", "80"};
    for (int i = 0; i < menu; ++i) keys << "Right";
    for (int i = menu == kFile ? 0 : 1; i < item; ++i) keys << "Down";
    keys << "Return";
    x.Xdotool(keys);
}

struct Geometry {
    int X = 0, Y = 0, Width = 0, Height = 0;
};

Geometry WindowGeometry(XSession& x, unsigned long window) {
    Geometry g;
    for (const QString& line :
         x.Xdotool({"getwindowgeometry", "--shell", QString::number(window)}).split('\n')) {
        const QStringList kv = line.split('=');
        if (kv.size() != 2) continue;
        if (kv[0] == "X") g.X = kv[1].toInt();
        if (kv[0] == "Y") g.Y = kv[1].toInt();
        if (kv[0] == "WIDTH") g.Width = kv[1].toInt();
        if (kv[0] == "HEIGHT") g.Height = kv[1].toInt();
    }
    return g;
}

// Finds picture at the left edge of the window's client area, below the menu
// bar, with white to its right and below it; the row where it starts, or -1.
int FindAtClientTopLeft(const QImage& screen, const Geometry& window, const QImage& picture) {
    for (int dy = 0; dy < 80; ++dy) {
        const int top = window.Y + dy;
        if (top + picture.height() + 10 > screen.height()) break;
        bool match = true;
        for (int y = 0; y < picture.height() && match; ++y)
            for (int x = 0; x < picture.width() && match; ++x)
                match = screen.pixel(window.X + x, top + y) == picture.pixel(x, y);
        if (!match) continue;
        for (int y = 0; y < picture.height() + 10; ++y)
            for (int x = picture.width(); x < picture.width() + 10; ++x)
                if (screen.pixel(window.X + x, top + y) != qRgb(255, 255, 255)) return -1;
        return dy;
    }
    return -1;
}

// Saves a screenshot for a look after a failure; its path.
std::string KeepScreen(const QImage& screen, const char* name) {
    const QString path = QDir::temp().filePath(QString("colorop-xvfb-%1.png").arg(name));
    screen.save(path);
    return path.toStdString();
}

// Waits for picture at the client area's top-left; on failure keeps the last
// screenshot for a look.
bool WaitUntilShown(XSession& x, const Geometry& window, const QImage& picture, const char* name) {
    QImage screen;
    for (int attempt = 0; attempt < 50; ++attempt) {
        screen = x.Screenshot();
        if (FindAtClientTopLeft(screen, window, picture) >= 0) return true;
        QThread::msleep(200);
    }
    ADD_FAILURE() << name << " is not shown at the top-left; the screen is in " << KeepScreen(screen, name);
    return false;
}

bool WaitUntil(const std::function<bool()>& done, int timeoutMs = 10000) {
    QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        if (deadline.hasExpired()) return false;
        QThread::msleep(100);
    }
    return true;
}

TEST(RealProgramUnderX, OpenInvertAndExitThroughTheMenu) {
    XSession x;
    ASSERT_TRUE(x.Started()) << "Xvfb did not start";
    QTemporaryDir drive;
    const int width = 160, height = 120;
    const std::vector<uint8_t> input = MakePhotoBmp(width, height);
    ASSERT_TRUE(WriteFileBytes(drive.filePath("test.bmp").toStdString(), input));

    x.Launch(COLOROP_EXE, drive.path());
    const unsigned long window = x.WaitForWindow("Color Operation");
    ASSERT_NE(window, 0u) << "no main window";
    ASSERT_TRUE(WaitUntil([&] { return WindowGeometry(x, window).Width >= 1200; })) << "not maximized";

    // Before "Open" an image command is refused.
    Choose(x, window, kColorOperation, 3);  // "Invert"
    const unsigned long box = x.WaitForWindow("Error Message");
    ASSERT_NE(box, 0u) << "no message box for a command before Open";
    x.Xdotool({"windowactivate", "--sync", QString::number(box)});
    x.Xdotool({"key", "Return"});
    ASSERT_TRUE(WaitUntil([&] { return !x.WindowExists("Error Message"); }));

    LoadedImage loaded;
    ASSERT_EQ(LoadBitmapBytes(input, loaded), LoadStatus::Loaded);
    const Geometry geometry = WindowGeometry(x, window);

    Choose(x, window, kFile, 1);  // "Open"
    const QImage original = FilePicture(input);
    ASSERT_TRUE(WaitUntilShown(x, geometry, original, "opened"));

    Choose(x, window, kColorOperation, 3);  // "Invert"
    const ResultImage inverted = BuildInvertResult(loaded);
    std::vector<uint8_t> expectedFile(14);
    StoreFileHeader(loaded.FileHeader, expectedFile.data());
    expectedFile.insert(expectedFile.end(), inverted.PackedImage.begin(), inverted.PackedImage.end());
    ASSERT_TRUE(WaitUntil([&] {
        return ReadFileBytes(drive.filePath("invert.bmp").toStdString()) == expectedFile;
    })) << "invert.bmp differs; the screen is in "
        << KeepScreen(x.Screenshot(), "invert-file");
    const QImage negative = FilePicture(expectedFile);
    EXPECT_TRUE(WaitUntilShown(x, geometry, negative, "inverted"));

    Choose(x, window, kFile, 2);  // "Exit"
    ASSERT_TRUE(x.Program().waitForFinished(10000)) << "Exit did not end the program";
    EXPECT_EQ(x.Program().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(x.Program().exitCode(), 0);
}

// F2 opens the inspector beside the workbench; it follows a command with a
// dialog, and the pointer over the workbench's picture. With
// COLOROP_INSPECTOR_SCREENSHOT set, the screen is saved there.
TEST(RealProgramUnderX, InspectorByF2BesideTheWorkbench) {
    XSession x;
    ASSERT_TRUE(x.Started()) << "Xvfb did not start";
    QTemporaryDir drive;
    const std::vector<uint8_t> input = MakeGrayBmp(480, 320);
    ASSERT_TRUE(WriteFileBytes(drive.filePath("test.bmp").toStdString(), input));
    x.Launch(COLOROP_EXE, drive.path());
    const unsigned long window = x.WaitForWindow("Color Operation");
    ASSERT_NE(window, 0u) << "no main window";
    ASSERT_TRUE(WaitUntil([&] { return WindowGeometry(x, window).Width >= 1200; })) << "not maximized";
    const Geometry geometry = WindowGeometry(x, window);
    Choose(x, window, kFile, 1);  // "Open"
    ASSERT_TRUE(WaitUntilShown(x, geometry, FilePicture(input), "opened"));

    x.Xdotool({"windowactivate", "--sync", QString::number(window)});
    x.Xdotool({"key", "F2"});
    const unsigned long inspector = x.WaitForWindow("Inspector");
    ASSERT_NE(inspector, 0u) << "F2 opened no inspector; the screen is in "
                             << KeepScreen(x.Screenshot(), "f2");

    Choose(x, window, kColorOperation, 10);  // "Histogram Equalization"
    const unsigned long dialog = x.WaitForWindow("InputBox");
    ASSERT_NE(dialog, 0u);
    x.Xdotool({"windowactivate", "--sync", QString::number(dialog)});
    x.Xdotool({"key", "Return"});  // the gray scale as it stands: 128
    ASSERT_TRUE(WaitUntil([&] { return QFile::exists(drive.filePath("equa.bmp")); }));
    const QImage result = FilePicture(ReadFileBytes(drive.filePath("equa.bmp").toStdString()));

    // The inspector up front, the pointer over its loaded picture.
    x.Xdotool({"windowactivate", "--sync", QString::number(inspector)});
    x.Xdotool({"mousemove", "--window", QString::number(inspector), "150", "150"});
    x.Xdotool({"mousemove", "--window", QString::number(inspector), "160", "140"});
    const Geometry box = WindowGeometry(x, inspector);
    // The result pane shows the result's pixels, the picture scaled to fit
    // the pane the layout gives for the inspector's size (its window without
    // the frame), centered.
    const PaneRect pane = LayoutInspector(box.Width, box.Height).After;
    const bool wide = 480 * pane.Height > 320 * pane.Width;
    const int width = wide ? pane.Width : 480 * pane.Height / 320;
    const int height = wide ? 320 * pane.Width / 480 : pane.Height;
    const int left = pane.X + (pane.Width - width) / 2, top = pane.Y + (pane.Height - height) / 2;
    // Where the client area lies beside the corner xdotool reports depends on
    // the window manager's frame: looked for around it.
    QImage screen;
    const auto paneAt = [&](int paneLeft, int paneTop) {
        for (int y = 0; y < height; y += 7)
            for (int px = 0; px < width; px += 5)
                if (screen.pixel(paneLeft + px, paneTop + y) !=
                    result.pixel(px * 480 / width, y * 320 / height))
                    return false;
        return true;
    };
    const bool shown = WaitUntil([&] {
        screen = x.Screenshot();
        for (int dy = -40; dy < 40; ++dy)
            for (int dx = -10; dx < 10; ++dx)
                if (paneAt(box.X + dx + left, box.Y + dy + top)) return true;
        return false;
    });
    EXPECT_TRUE(shown) << "the result pane differs near (" << box.X << ", " << box.Y << "); the screen is in "
                       << KeepScreen(screen, "inspector") << ", the result in " << KeepScreen(result, "equa");
    if (const QByteArray path = qgetenv("COLOROP_INSPECTOR_SCREENSHOT"); !path.isEmpty()) {
        QThread::msleep(500);
        x.Screenshot().save(QString::fromLocal8Bit(path));
    }
    Choose(x, window, kFile, 2);  // "Exit"
    ASSERT_TRUE(x.Program().waitForFinished(10000)) << "Exit did not end the program";
    EXPECT_EQ(x.Program().exitCode(), 0);
}

// The real program's own command line: --inspector among arguments it does
// not know opens the inspector at start; the workbench starts as ever.
TEST(RealProgramUnderX, InspectorByTheCommandLine) {
    XSession x;
    ASSERT_TRUE(x.Started()) << "Xvfb did not start";
    QTemporaryDir drive;
    x.Launch(COLOROP_EXE, drive.path(), {"-no-such-option", "--inspector", "two words"});
    const unsigned long window = x.WaitForWindow("Color Operation");
    ASSERT_NE(window, 0u) << "no main window";
    EXPECT_NE(x.WaitForWindow("Inspector"), 0u)
        << "no inspector; the screen is in " << KeepScreen(x.Screenshot(), "inspector-option");
    ASSERT_TRUE(WaitUntil([&] { return WindowGeometry(x, window).Width >= 1200; })) << "not maximized";
    Choose(x, window, kFile, 2);  // "Exit"
    ASSERT_TRUE(x.Program().waitForFinished(10000)) << "Exit did not end the program";
    EXPECT_EQ(x.Program().exitCode(), 0);
}

}  // namespace
