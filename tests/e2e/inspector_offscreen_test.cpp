// The inspector beside the workbench, WinMain and all, on Qt's offscreen
// platform: opened by F2, following the commands, its panes grabbed, and the
// main window as it was.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMenuBar>
#include <QMouseEvent>
#include <QTest>
#include <cstdlib>

#include "app/inspector_layout.h"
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

// The layout for the inspector's client area as it is now.
InspectorLayout Layout() {
    RECT client{};
    EXPECT_TRUE(GetClientRect(Inspector(), &client));
    return LayoutInspector(client.right, client.bottom);
}

// Where a width x height picture goes in pane: scaled down to fit, never up,
// its aspect kept, centered.
PaneRect Fitted(const PaneRect& pane, int width, int height) {
    PaneRect place{0, 0, width, height};
    if (int64_t(width) * pane.Height > int64_t(height) * pane.Width) {
        if (width > pane.Width) place = {0, 0, pane.Width, int32_t(int64_t(height) * pane.Width / width)};
    } else if (height > pane.Height) {
        place = {0, 0, int32_t(int64_t(width) * pane.Height / height), pane.Height};
    }
    place.X = pane.X + (pane.Width - place.Width) / 2;
    place.Y = pane.Y + (pane.Height - place.Height) / 2;
    return place;
}

int PaneDifferences(const QImage& grab, const PaneRect& place, const QImage& picture) {
    return PaneDifferences(grab, place.X, place.Y, place.Width, place.Height, picture);
}

TEST(Inspector, OpenedByF2FollowsTheCommandsAndLeavesTheWorkbenchAsItWas) {
    ScopedDriveC drive;
    // 400 x 100, wider than the pane: it fits its width.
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
            EXPECT_EQ(PaneDifferences(grab, Fitted(Layout().Before, 400, 100), FilePicture(gray)), 0);
            Choose("Color Operation", "Contrast Stretching...");
        },
        [&] {
            const std::vector<uint8_t> file = ReadFileBytes(drive.Path("stretch.bmp"));
            const QImage grab = GrabClientArea(Inspector());
            const InspectorLayout at = Layout();
            EXPECT_EQ(PaneDifferences(grab, Fitted(at.Before, 400, 100), FilePicture(gray)), 0);
            EXPECT_EQ(PaneDifferences(grab, Fitted(at.After, 400, 100), FilePicture(file)), 0);
            // Every input level v has its dot at the output level the file's
            // table gives, in the 256 x 256 box of the map.
            int missing = 0;
            for (int v = 0; v < 256; ++v) {
                const int out = file[kHeadersSize + 4 * v];
                missing += grab.pixel(at.MapX + v, at.MapY + 255 - out) != qRgb(0, 0, 255);
            }
            EXPECT_EQ(missing, 0);
            // The workbench shows the result 1:1 under its two menus.
            EXPECT_EQ(WidgetOf(MainWindow())->findChild<QMenuBar*>()->actions().size(), 2);
            const QImage client = GrabClientArea(MainWindow());
            const QImage result = FilePicture(file);
            EXPECT_EQ(client.copy(0, 0, result.width(), result.height()), result);
            readoutBefore = Rows(GrabClientArea(Inspector()), at.ReadoutY);
            PointAt(MainWindow(), 3, 2);
        },
        [&] {
            // The readout of the pixel under the pointer replaced the hint.
            EXPECT_NE(Rows(GrabClientArea(Inspector()), Layout().ReadoutY), readoutBefore);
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
    int exitCode =
        RunWorkbench({
                         [] {
                             ASSERT_NE(Inspector(), nullptr);
                             EXPECT_TRUE(WidgetOf(Inspector())->isVisible());
                             EXPECT_EQ(WidgetOf(MainWindow())->findChild<QMenuBar*>()->actions().size(), 2);
                             Choose("File", "Open");
                         },
                         [&] {
                             EXPECT_EQ(PaneDifferences(GrabClientArea(Inspector()),
                                                       Fitted(Layout().Before, 400, 100), FilePicture(gray)),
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

// Made larger, the inspector draws its pictures larger where the layout for
// its new size puts them; it cannot be made smaller than its minimum.
TEST(Inspector, PanesFollowTheWindowsSize) {
    ScopedDriveC drive;
    const std::vector<uint8_t> photo = MakePhotoBmp(640, 480);
    WriteFileBytes(drive.Path("test.bmp"), photo);
    int paneWidthBefore = 0;
    const int exitCode = RunWorkbench(
        {
            [] { Choose("File", "Open"); },
            [] { Choose("Color Operation", "Invert"); },
            [&] {
                paneWidthBefore = Layout().Before.Width;
                WidgetOf(Inspector())->resize(1600, 1100);
            },
            [&] {
                const InspectorLayout at = Layout();
                EXPECT_GT(at.Before.Width, paneWidthBefore);
                const QImage grab = GrabClientArea(Inspector());
                ASSERT_GE(grab.width(), 1500);
                EXPECT_EQ(PaneDifferences(grab, Fitted(at.Before, 640, 480), FilePicture(photo)), 0);
                const QImage result = FilePicture(ReadFileBytes(drive.Path("invert.bmp")));
                EXPECT_EQ(PaneDifferences(grab, Fitted(at.After, 640, 480), result), 0);
                // The panes, the map and the histograms lie inside the client
                // area and apart from each other.
                const int right = grab.width(), bottom = at.ReadoutY;
                EXPECT_LE(at.After.X + at.After.Width, at.MapX);
                EXPECT_LE(at.MapX + 256, right);
                EXPECT_LE(at.Before.Y + at.Before.Height, at.LoadedHistogramY);
                EXPECT_LE(at.LoadedHistogramY + at.HistogramHeight, at.ResultHistogramY);
                EXPECT_LE(at.ResultHistogramY + at.HistogramHeight, bottom);
                WidgetOf(Inspector())->resize(300, 200);
            },
            [] {
                const QImage grab = GrabClientArea(Inspector());
                EXPECT_GE(grab.width(), kInspectorMinWidth);
                EXPECT_GE(grab.height(), kInspectorMinHeight);
                Choose("File", "Exit");
            },
        },
        "--inspector");
    EXPECT_EQ(exitCode, 0);
}

// True to 256 shows the result's palette: swatch i at (16 (i % 16),
// 16 (i / 16)) from the map's corner, in the color of the file's table entry i.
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
            const InspectorLayout at = Layout();
            int wrong = 0;
            for (int i = 0; i < 256; ++i) {
                const uint8_t* quad = &file[kHeadersSize + 4 * size_t(i)];
                wrong += grab.pixel(at.MapX + 16 * (i % 16) + 7, at.MapY + 16 * (i / 16) + 7) !=
                         qRgb(quad[2], quad[1], quad[0]);
            }
            EXPECT_EQ(wrong, 0);
            Choose("File", "Exit");
        },
    });
    EXPECT_EQ(exitCode, 0);
}

}  // namespace
