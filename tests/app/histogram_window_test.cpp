// ShowHistogram and the histogram window on the platform layer: the chart as
// the user sees it, the window's place and owner, and its life.
#include "app/histogram_command.h"
#include "app/histogram_window.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QWidget>
#include <map>
#include <set>
#include <sstream>
#include <utility>

#include "app/app_instance.h"
#include "app/image_document.h"
#include "app/main_window.h"
#include "image/bmp_loader.h"
#include "resources/resource.h"
#include "tests/fixtures/bmp_builder.h"
#include "tests/support/test_window.h"

namespace {

constexpr QRgb kWhite = 0xFFFFFF;
constexpr QRgb kBlue = 0x0000FF;
constexpr QRgb kBlack = 0x000000;

constexpr int kTickCount = 17;  // levels 0, 16, ... 240 and the end mark 256

using Pixel = std::pair<int, int>;  // x, y

QRgb ColorAt(const QImage& picture, int x, int y) { return picture.pixel(x, y) & 0xFFFFFF; }

std::set<Pixel> PixelsOf(const QImage& picture, QRgb color) {
    std::set<Pixel> found;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (ColorAt(picture, x, y) == color) found.insert({x, y});
    return found;
}

// The blue a chart with these bars (level -> length) consists of: the axis
// from x 2 to 517 at y 270, bars at x = 2 + 2 * level rising from the axis,
// ticks from y 270 to 279 at every 32nd x from 2 to 514.
std::set<Pixel> ChartBlue(const std::map<int, int>& bars) {
    std::set<Pixel> blue;
    for (int x = 2; x <= 517; ++x) blue.insert({x, 270});
    for (const auto& [level, length] : bars)
        for (int y = 270; y > 270 - length; --y) blue.insert({2 + 2 * level, y});
    for (int tick = 0; tick < kTickCount; ++tick)
        for (int y = 270; y < 280; ++y) blue.insert({2 + 32 * tick, y});
    return blue;
}

// The first few pixels in which two sets differ, for a readable failure.
std::string Difference(const std::set<Pixel>& seen, const std::set<Pixel>& expected) {
    std::ostringstream out;
    int shown = 0;
    for (const Pixel& p : seen)
        if (!expected.count(p) && shown++ < 10) out << " extra (" << p.first << "," << p.second << ")";
    for (const Pixel& p : expected)
        if (!seen.count(p) && shown++ < 10) out << " missing (" << p.first << "," << p.second << ")";
    return out.str();
}

// The bounding box of the black label pixels under the tick at x: between
// this tick and the next.
QRect LabelBox(const QImage& picture, int tickX) {
    QRect box;
    for (int y = 280; y < picture.height(); ++y)
        for (int x = tickX; x < std::min(tickX + 32, picture.width()); ++x)
            if (ColorAt(picture, x, y) == kBlack) box |= QRect(x, y, 1, 1);
    return box;
}

std::vector<HWND> HistogramWindows() { return WindowsTitled(kHistogramCaption); }

// 8 bits, rows bottom-up: 16 16 255 255 and 0 0 0 16; bars of 270, 270 and 5.
BmpFixture FourByTwo() {
    BmpFixture f{.Width = 4, .Height = 2, .BitCount = 8};
    f.Table = GrayRamp();
    f.Rows = {16, 16, 255, 255, 0, 0, 0, 16};
    return f;
}
const std::map<int, int> kFourByTwoBars = {{0, 270}, {16, 270}, {255, 5}};

class HistogramWindow : public testing::Test {
  protected:
    void SetUp() override {
        // WinMain registers the class in the program; it does not run here.
        static const bool registered = RegisterHistogramWindowClass(ApplicationInstance()) != 0;
        ASSERT_TRUE(registered);
        AppInstance = ApplicationInstance();
        owner_ = CreateTestWindow();
        ASSERT_NE(owner_, nullptr);
    }

    void TearDown() override {
        for (HWND window : HistogramWindows()) SendMessageA(window, WM_CLOSE, 0, 0);
        SendMessageA(owner_, WM_CLOSE, 0, 0);
        ReleaseImage();
    }

    static void Load(const BmpFixture& f) {
        ReleaseImage();
        ASSERT_EQ(LoadBitmapBytes(BuildBmp(f), Document), LoadStatus::Loaded);
    }

    // One command; the window it opened.
    HWND Show() {
        const size_t before = HistogramWindows().size();
        EXPECT_EQ(ShowHistogram(owner_), 1);
        const std::vector<HWND> windows = HistogramWindows();
        EXPECT_EQ(windows.size(), before + 1);
        return windows.empty() ? nullptr : windows.back();
    }

    HWND owner_ = nullptr;
};

TEST_F(HistogramWindow, OpensAt50And80With550By350OwnedByTheMainWindow) {
    Load(FourByTwo());
    HWND window = Show();
    ASSERT_NE(window, nullptr);
    QWidget* frame = WidgetOf(window);
    EXPECT_TRUE(frame->isVisible());
    EXPECT_EQ(frame->frameGeometry(), QRect(50, 80, 550, 350));
    EXPECT_EQ(frame->parentWidget(), WidgetOf(owner_));
}

TEST_F(HistogramWindow, DrawsTheAxisBarsAndTicksInBlue) {
    Load(FourByTwo());
    HWND window = Show();
    ASSERT_NE(window, nullptr);
    const QImage chart = GrabClientArea(window);
    ASSERT_GE(chart.width(), 540);
    ASSERT_GE(chart.height(), 310);

    const std::set<Pixel> expected = ChartBlue(kFourByTwoBars);
    const std::set<Pixel> blue = PixelsOf(chart, kBlue);
    EXPECT_EQ(blue, expected) << Difference(blue, expected);
    // The ends, spelled out: the two full bars stop at y 1, the short one at 266.
    EXPECT_EQ(ColorAt(chart, 2, 1), kBlue);
    EXPECT_EQ(ColorAt(chart, 2, 0), kWhite);
    EXPECT_EQ(ColorAt(chart, 34, 1), kBlue);
    EXPECT_EQ(ColorAt(chart, 512, 266), kBlue);
    EXPECT_EQ(ColorAt(chart, 512, 265), kWhite);
    EXPECT_EQ(ColorAt(chart, 518, 270), kWhite);
    EXPECT_EQ(ColorAt(chart, 514, 280), kWhite);
}

TEST_F(HistogramWindow, LabelsEveryTickBelowIt) {
    Load(FourByTwo());
    HWND window = Show();
    ASSERT_NE(window, nullptr);
    const QImage chart = GrabClientArea(window);

    for (const Pixel& p : PixelsOf(chart, kBlack)) ASSERT_GE(p.second, 285) << "text above the labels' top";
    std::vector<int> widths;
    for (int tick = 0; tick < kTickCount; ++tick) {
        const int x = 2 + 32 * tick;
        const QRect box = LabelBox(chart, x);
        ASSERT_FALSE(box.isEmpty()) << "no label under the tick at x " << x;
        EXPECT_LE(box.left(), x + 3) << "label of the tick at x " << x;
        widths.push_back(box.width());
    }
    // "0", then two digits from "16" to "96", three from "112" to "256".
    EXPECT_LT(widths[0], widths[1]);
    EXPECT_LT(widths[6], widths[7]);
    EXPECT_GE(widths[16], widths[7]);
    // Text is black on white: the chart has no other colors.
    const size_t total = size_t(chart.width()) * size_t(chart.height());
    EXPECT_EQ(PixelsOf(chart, kWhite).size() + PixelsOf(chart, kBlue).size() + PixelsOf(chart, kBlack).size(),
              total);
}

TEST_F(HistogramWindow, ImageWithoutPixelsShowsOnlyTheAxisTicksAndLabels) {
    Load({.Width = 0, .Height = 2, .BitCount = 8, .Table = GrayRamp()});
    HWND window = Show();
    ASSERT_NE(window, nullptr);
    const QImage chart = GrabClientArea(window);
    const std::set<Pixel> expected = ChartBlue({});
    const std::set<Pixel> blue = PixelsOf(chart, kBlue);
    EXPECT_EQ(blue, expected) << Difference(blue, expected);
    for (int tick = 0; tick < kTickCount; ++tick) EXPECT_FALSE(LabelBox(chart, 2 + 32 * tick).isEmpty());
}

TEST_F(HistogramWindow, EachCommandOpensOneMoreWindowAndAllPaintTheNewestCounts) {
    Load(FourByTwo());
    HWND first = Show();
    HWND second = Show();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    ASSERT_NE(first, second);
    EXPECT_EQ(WidgetOf(second)->frameGeometry(), WidgetOf(first)->frameGeometry());
    EXPECT_EQ(GrabClientArea(first), GrabClientArea(second));

    // Another image: level 7 only, four times. The old window shows the new
    // chart once it repaints.
    BmpFixture single{.Width = 4, .Height = 1, .BitCount = 8};
    single.Table = GrayRamp();
    single.Rows = {7, 7, 7, 7};
    Load(single);
    HWND third = Show();
    ASSERT_NE(third, nullptr);
    InvalidateRect(first, nullptr, TRUE);
    const QImage repainted = GrabClientArea(first);
    EXPECT_EQ(repainted, GrabClientArea(third));
    const std::set<Pixel> expected = ChartBlue({{7, 270}});
    const std::set<Pixel> blue = PixelsOf(repainted, kBlue);
    EXPECT_EQ(blue, expected) << Difference(blue, expected);
}

TEST_F(HistogramWindow, ClosingOneLeavesTheOthersAndTheProgramRunning) {
    Load(FourByTwo());
    HWND first = Show();
    HWND second = Show();
    ASSERT_NE(second, nullptr);
    SendMessageA(first, WM_CLOSE, 0, 0);
    EXPECT_EQ(HistogramWindows(), std::vector<HWND>{second});
    EXPECT_NE(WidgetOf(owner_), nullptr);

    // A quit posted by the close would be first in the queue.
    PostQuitMessage(7);
    MSG msg = {};
    EXPECT_FALSE(GetMessageA(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, UINT(WM_QUIT));
    EXPECT_EQ(msg.wParam, WPARAM(7));
}

// Through the shell: command 40018 on the main window procedure.
int mainPaints = 0;
LRESULT CALLBACK CountingMainWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT) ++mainPaints;
    return MainWndProc(window, message, wParam, lParam);
}

TEST_F(HistogramWindow, TheMainWindowIsRepaintedUnchanged) {
    ScopedDriveC drive;
    WriteFileBytes(drive.Path("test.bmp"), BuildBmp(FourByTwo()));
    WNDCLASSA mainClass = {};
    mainClass.style = CS_HREDRAW | CS_VREDRAW;
    mainClass.lpfnWndProc = CountingMainWndProc;
    mainClass.hInstance = ApplicationInstance();
    mainClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    mainClass.lpszClassName = "histogram test main window";
    static const bool registered = RegisterClassA(&mainClass) != 0;
    ASSERT_TRUE(registered);
    // Not closed at the end: its WM_DESTROY would post the quit message.
    HWND main = CreateWindowExA(0, mainClass.lpszClassName, "Histogram Test Main", WS_OVERLAPPEDWINDOW, 0, 0,
                                400, 300, nullptr, nullptr, ApplicationInstance(), nullptr);
    ShowWindow(main, SW_SHOW);
    SendMessageA(main, WM_COMMAND, IDM_OPEN, 0);
    ASSERT_TRUE(Document.IsLoaded());
    const QImage before = GrabClientArea(main);
    const HPALETTE palette = Document.Palette;
    const HBITMAP bitmap = Document.Bitmap;
    const int paints = mainPaints;

    SendMessageA(main, WM_COMMAND, IDM_HISTOGRAM, 0);
    ASSERT_EQ(HistogramWindows().size(), 1u);
    EXPECT_EQ(WidgetOf(HistogramWindows()[0])->parentWidget(), WidgetOf(main));
    const QImage after = GrabClientArea(main);
    EXPECT_GT(mainPaints, paints);
    EXPECT_EQ(after, before);
    EXPECT_EQ(Document.Palette, palette);
    EXPECT_EQ(Document.Bitmap, bitmap);
    EXPECT_EQ(HistogramStats.Counts[16], 3);
}

}  // namespace
