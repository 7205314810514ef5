// The inspector beside the workbench, WinMain and all, on Qt's offscreen
// platform: opened by F2, following the commands, its panes grabbed, and the
// main window as it was.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMenuBar>
#include <QMouseEvent>
#include <QTest>
#include <cstdlib>

#include "image/bmp_loader.h"
#include "resources/resource.h"
#include "tests/e2e/workbench_run.h"
#include "tests/support/file_picture.h"
#include "tests/support/scripted_user.h"
#include "tests/support/test_window.h"
#include "tools/sample_image.h"

namespace {

HWND Inspector() { return FindWindowByTitle("Inspector"); }

void PointAt(HWND window, int x, int y) {
    QWidget* client = ClientWidgetOf(window);
    QMouseEvent move(QEvent::MouseMove, QPointF(x, y), client->mapToGlobal(QPointF(x, y)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(client, &move);
}

// How many pixels of the pane at (left, top) differ from picture scaled to
// width x height by taking the nearest pixel below.
int PaneDifferences(const QImage& grab, int left, int top, int width, int height, const QImage& picture) {
    int wrong = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            wrong += grab.pixel(left + x, top + y) !=
                     picture.pixel(x * picture.width() / width, y * picture.height() / height);
    return wrong;
}

QImage Rows(const QImage& grab, int top) { return grab.copy(0, top, grab.width(), grab.height() - top); }

TEST(Inspector, OpenedByF2FollowsTheCommandsAndLeavesTheWorkbenchAsItWas) {
    ScopedDriveC drive;
    // 400 x 100 fits the 320 x 240 pane at 4/5: 320 x 80, centered at (10, 110).
    const std::vector<uint8_t> gray = MakeGrayBmp(400, 100);
    WriteFileBytes(drive.Path("test.bmp"), gray);
    ScriptedUser user;
    user.AnswerNextDialog({{{IDC_FIRST_POINT, "50"}, {IDC_SECOND_POINT, "200"}, {IDC_RATIO, "1.5"}}});
    QImage readoutBefore;
    const int exitCode = RunWorkbench({
        [] { Choose("File", "Open"); },
        [] {
            EXPECT_EQ(Inspector(), nullptr);
            QTest::keyClick(WidgetOf(MainWindow()), Qt::Key_F2);
        },
        [&] {
            ASSERT_NE(Inspector(), nullptr);
            const QImage grab = GrabClientArea(Inspector());
            EXPECT_EQ(PaneDifferences(grab, 10, 110, 320, 80, FilePicture(gray)), 0);
            Choose("Color Operation", "Contrast Stretching...");
        },
        [&] {
            const std::vector<uint8_t> file = ReadFileBytes(drive.Path("stretch.bmp"));
            const QImage grab = GrabClientArea(Inspector());
            EXPECT_EQ(PaneDifferences(grab, 10, 110, 320, 80, FilePicture(gray)), 0);
            EXPECT_EQ(PaneDifferences(grab, 340, 110, 320, 80, FilePicture(file)), 0);
            // Every input level v has its dot at the output level the file's
            // table gives, in the 256 x 256 box at (700, 30).
            int missing = 0;
            for (int v = 0; v < 256; ++v) {
                const int out = file[kHeadersSize + 4 * v];
                missing += grab.pixel(700 + v, 30 + 255 - out) != qRgb(0, 0, 255);
            }
            EXPECT_EQ(missing, 0);
            // The workbench shows the result 1:1 under its two menus.
            EXPECT_EQ(WidgetOf(MainWindow())->findChild<QMenuBar*>()->actions().size(), 2);
            const QImage client = GrabClientArea(MainWindow());
            const QImage result = FilePicture(file);
            EXPECT_EQ(client.copy(0, 0, result.width(), result.height()), result);
            readoutBefore = Rows(GrabClientArea(Inspector()), 560);
            PointAt(MainWindow(), 3, 2);
        },
        [&] {
            // The readout of the pixel under the pointer replaced the hint.
            EXPECT_NE(Rows(GrabClientArea(Inspector()), 560), readoutBefore);
            WidgetOf(Inspector())->close();
        },
        [] {
            EXPECT_EQ(Inspector(), nullptr);
            Choose("Color Operation", "Invert");  // with the inspector closed, as ever
        },
        [&] {
            const QImage client = GrabClientArea(MainWindow());
            const QImage result = FilePicture(ReadFileBytes(drive.Path("invert.bmp")));
            EXPECT_EQ(client.copy(0, 0, result.width(), result.height()), result);
            Choose("File", "Exit");
        },
    });
    EXPECT_EQ(exitCode, 0);
    EXPECT_TRUE(user.MessageBoxes().empty());
}

// --inspector opens it beside the main window at start, among arguments the
// workbench does not know; without it, those arguments change nothing.
TEST(Inspector, OpenedAtStartByTheCommandLine) {
    ScopedDriveC drive;
    const std::vector<uint8_t> gray = MakeGrayBmp(400, 100);
    WriteFileBytes(drive.Path("test.bmp"), gray);
    int exitCode = RunWorkbench(
        {
            [] {
                ASSERT_NE(Inspector(), nullptr);
                EXPECT_TRUE(WidgetOf(Inspector())->isVisible());
                EXPECT_EQ(WidgetOf(MainWindow())->findChild<QMenuBar*>()->actions().size(), 2);
                Choose("File", "Open");
            },
            [&] {
                EXPECT_EQ(PaneDifferences(GrabClientArea(Inspector()), 10, 110, 320, 80, FilePicture(gray)),
                          0);
                Choose("File", "Exit");
            },
        },
        "--no-such-option \"two words\" --inspector");
    EXPECT_EQ(exitCode, 0);

    exitCode = RunWorkbench(
        {
            [] {
                EXPECT_EQ(Inspector(), nullptr);
                EXPECT_NE(MainWindow(), nullptr);
                Choose("File", "Exit");
            },
        },
        "--no-such-option -inspector");
    EXPECT_EQ(exitCode, 0);
}

// True to 256 shows the result's palette: swatch i at (700 + 16 (i % 16),
// 30 + 16 (i / 16)) in the color of the file's table entry i.
TEST(Inspector, TrueTo256ShowsTheWrittenTableAsSwatches) {
    ScopedDriveC drive;
    WriteFileBytes(drive.Path("test.bmp"), MakePhotoBmp(200, 150));
    const int exitCode = RunWorkbench({
        [] { Choose("File", "Open"); },
        [] { QTest::keyClick(WidgetOf(MainWindow()), Qt::Key_F2); },
        [] { Choose("Color Operation", "True to 256"); },
        [&] {
            const std::vector<uint8_t> file = ReadFileBytes(drive.Path("256.bmp"));
            const QImage grab = GrabClientArea(Inspector());
            if (const char* keep = std::getenv("COLOROP_INSPECTOR_GRAB")) grab.save(keep);
            int wrong = 0;
            for (int i = 0; i < 256; ++i) {
                const uint8_t* quad = &file[kHeadersSize + 4 * size_t(i)];
                wrong += grab.pixel(700 + 16 * (i % 16) + 7, 30 + 16 * (i / 16) + 7) !=
                         qRgb(quad[2], quad[1], quad[0]);
            }
            EXPECT_EQ(wrong, 0);
            Choose("File", "Exit");
        },
    });
    EXPECT_EQ(exitCode, 0);
}

}  // namespace
