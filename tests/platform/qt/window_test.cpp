// Windows and the message queue: the menu, posted and sent messages,
// painting, closing, and where owned windows appear.
#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QExposeEvent>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <QWindow>
#include <algorithm>

#include "tests/support/test_window.h"

namespace {

// Window procedures here append each message to one shared list, Messages, and the tests compare
// that list, return values and pixels with what the calls should bring about. The fixture
// registers the window classes, then empties the list before a test body runs. Create makes, shows
// and paints a window, so its start-up messages are already recorded when it returns; tests of a
// later step clear the list again first. Some steps go through the Win32 calls and others through
// the Qt widget behind the handle, so both sides are checked against each other.
struct Received {
    HWND Window;
    UINT Message;
    WPARAM WParam;
    LPARAM LParam;
};
std::vector<Received> Messages;
// The fErase of the latest WM_PAINT. It starts true, so false can only come from a paint that ran;
// SetUp does not reset it.
bool EraseWasLeftToUs = true;

// Records every message; paints a black line on each WM_PAINT only when
// DrawOnPaint is set.
bool DrawOnPaint = false;
LRESULT CALLBACK RecordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Recorded before any handling, so messages that DefWindowProcA causes in turn are listed
    // after the one that caused them. The expected closing order relies on this.
    Messages.push_back({window, message, wParam, lParam});
    if (message == WM_PAINT) {
        PAINTSTRUCT paint;
        // BeginPaint also validates the window; without the BeginPaint and EndPaint pair, WM_PAINT
        // would keep coming back.
        HDC dc = BeginPaint(window, &paint);
        EraseWasLeftToUs = paint.fErase;
        if (DrawOnPaint) {
            MoveToEx(dc, 0, 3, nullptr);
            // LineTo leaves out its end point: the line covers x = 0 to 19 on row 3.
            LineTo(dc, 20, 3);
        }
        EndPaint(window, &paint);
        return 0;
    }
    // A result the default handling would not give, so a caller that gets 1234 must have reached
    // this procedure.
    if (message == WM_COMMAND && wParam == 99) return 1234;
    return DefWindowProcA(window, message, wParam, lParam);
}

// A window that may not be made smaller than 300 x 200.
LRESULT CALLBACK MinimumSizeProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Answered before RecordingProc is reached, so this message never shows up in Messages for
    // this class.
    if (message == WM_GETMINMAXINFO) {
        reinterpret_cast<MINMAXINFO*>(lParam)->ptMinTrackSize = {300, 200};
        return 0;
    }
    return RecordingProc(window, message, wParam, lParam);
}

constexpr const char* kRecordingClass = "recording window";
constexpr const char* kMenuClass = "recording window with menu";
constexpr const char* kMinimumClass = "recording window with a minimum size";

void RegisterOnce() {
    // The static's initializer runs once per process, although SetUp calls this before each test;
    // a second run would fail, as names can be registered only once.
    static const bool done = [] {
        WNDCLASSA c = {};
        c.style = CS_HREDRAW | CS_VREDRAW;
        c.lpfnWndProc = RecordingProc;
        c.hCursor = LoadCursorA(nullptr, IDC_ARROW);
        c.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
        c.lpszClassName = kRecordingClass;
        EXPECT_NE(RegisterClassA(&c), 0);
        EXPECT_EQ(RegisterClassA(&c), 0);  // once per name
        c.lpszClassName = kMinimumClass;
        c.lpfnWndProc = MinimumSizeProc;
        EXPECT_NE(RegisterClassA(&c), 0);
        // The same structure is filled in step by step, so the order counts: the menu name is set
        // only after the two classes without a menu are registered, and the procedure is put back
        // to RecordingProc below.
        c.lpszMenuName = "BMPMENU";
        c.lpszClassName = kMenuClass;
        c.lpfnWndProc = RecordingProc;
        EXPECT_NE(RegisterClassA(&c), 0);
        return true;
    }();
    (void)done;
}

class Windows : public ::testing::Test {
  protected:
    void SetUp() override {
        RegisterOnce();
        Messages.clear();
        // A test that wants the line must set this in its body, before Create, because Create
        // already paints.
        DrawOnPaint = false;
    }

    static HWND Create(const char* className, HWND owner = nullptr, int x = CW_USEDEFAULT,
                       int y = CW_USEDEFAULT, int width = CW_USEDEFAULT, int height = CW_USEDEFAULT) {
        HWND window = CreateWindowExA(0, className, "Recorded", WS_OVERLAPPEDWINDOW, x, y, width, height,
                                      owner, nullptr, ApplicationInstance(), nullptr);
        ShowWindow(window, SW_SHOW);
        // UpdateWindow sends WM_PAINT straight to the procedure instead of waiting for a message
        // loop, so the first paint is over when Create returns.
        UpdateWindow(window);
        return window;
    }

    // Runs the message loop until WM_QUIT; its exit code.
    static WPARAM RunLoop() {
        MSG msg;
        // GetMessageA gives zero for WM_QUIT, which ends the loop with the exit code still in
        // msg.wParam.
        while (GetMessageA(&msg, nullptr, 0, 0)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        EXPECT_EQ(msg.message, UINT(WM_QUIT));
        return msg.wParam;
    }

    // Keeps the order of arrival but drops other windows' messages, since all windows write to the
    // same list.
    static std::vector<UINT> MessagesTo(HWND window) {
        std::vector<UINT> list;
        for (const Received& r : Messages)
            if (r.Window == window) list.push_back(r.Message);
        return list;
    }
};

TEST_F(Windows, UnknownClassMakesNoWindow) {
    EXPECT_EQ(CreateWindowExA(0, "no such class", "", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr),
              nullptr);
}

TEST_F(Windows, ShowingAndUpdatingPaintsAtOnceErasedByTheClassBrush) {
    HWND window = Create(kRecordingClass);
    // Asked its smallest size as it is made, told its client area's size,
    // then painted once.
    const std::vector<UINT> messages = MessagesTo(window);
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.front(), UINT(WM_GETMINMAXINFO));
    EXPECT_EQ(messages.back(), UINT(WM_PAINT));
    EXPECT_EQ(std::count(messages.begin(), messages.end(), UINT(WM_PAINT)), 1);
    // One WM_GETMINMAXINFO and one WM_PAINT make up the 2, so all the rest must be WM_SIZE,
    // however many there are: of five messages, three.
    EXPECT_EQ(size_t(std::count(messages.begin(), messages.end(), UINT(WM_SIZE))), messages.size() - 2);
    EXPECT_FALSE(EraseWasLeftToUs);
    EXPECT_EQ(WidgetOf(window)->windowTitle(), "Recorded");
    EXPECT_EQ(ClientWidgetOf(window)->cursor().shape(), Qt::ArrowCursor);
}

// A resized client area: WM_SIZE with its new size, which GetClientRect
// gives too; the window procedure's minimum holds.
TEST_F(Windows, ResizingTellsTheClientSizeAboveTheMinimum) {
    HWND window = Create(kMinimumClass);
    // The first size is above the minimum and stays 640 x 400; the second is below it both ways
    // and becomes 300 x 200.
    for (const QSize asked : {QSize(640, 400), QSize(100, 50)}) {
        Messages.clear();
        WidgetOf(window)->resize(asked);
        const QSize client = ClientWidgetOf(window)->size();
        EXPECT_EQ(client, asked.expandedTo(QSize(300, 200)));
        ASSERT_FALSE(Messages.empty());
        EXPECT_EQ(Messages.back().Message, UINT(WM_SIZE));
        EXPECT_EQ(Messages.back().WParam, WPARAM(SIZE_RESTORED));
        EXPECT_EQ(Messages.back().LParam, MAKELPARAM(client.width(), client.height()));
        // Filled with -1 so that a call that leaves the rectangle untouched cannot pass the checks
        // for 0.
        RECT rect{-1, -1, -1, -1};
        ASSERT_TRUE(GetClientRect(window, &rect));
        EXPECT_EQ(rect.left, 0);
        EXPECT_EQ(rect.top, 0);
        EXPECT_EQ(rect.right, client.width());
        EXPECT_EQ(rect.bottom, client.height());
    }
    RECT rect;
    EXPECT_FALSE(GetClientRect(nullptr, &rect));
}

TEST_F(Windows, QuitEndsTheLoopWithItsCodeAfterWhatWasPostedBefore) {
    HWND window = Create(kMenuClass);
    QAction* invert = nullptr;
    for (QAction* popup : static_cast<QMainWindow*>(WidgetOf(window))->menuBar()->actions())
        for (QAction* item : popup->menu()->actions())
            if (item->text() == "Invert") invert = item;
    ASSERT_NE(invert, nullptr);
    Messages.clear();
    invert->trigger();  // posts WM_COMMAND 40014
    // Asked for after the command was posted, so the loop must still deliver WM_COMMAND before it
    // ends with 3.
    PostQuitMessage(3);
    EXPECT_EQ(RunLoop(), WPARAM(3));
    ASSERT_FALSE(Messages.empty());
    EXPECT_EQ(Messages.back().Window, window);
    EXPECT_EQ(Messages.back().Message, UINT(WM_COMMAND));
    EXPECT_EQ(Messages.back().WParam, WPARAM(40014));
}

TEST_F(Windows, TheMenuBarShowsTheScriptsPopupsAndItemsAsWritten) {
    HWND window = Create(kMenuClass);
    // One flat list: popups bare, items indented by two spaces and separators as a dash, so that
    // order and nesting are compared together.
    QStringList seen;
    for (QAction* popup : static_cast<QMainWindow*>(WidgetOf(window))->menuBar()->actions()) {
        seen << popup->text();
        for (QAction* item : popup->menu()->actions())
            seen << (item->isSeparator() ? "-" : "  " + item->text());
    }
    EXPECT_EQ(seen, (QStringList{"File", "  Open", "  Exit", "Color Operation", "  True to 256",
                                 "  Color to Grayscale", "  Invert", "-", "  Contrast Stretching...",
                                 "  Cliping...", "  Thresholding...", "  Slicing without Background...",
                                 "  Slicing with Background...", "-", "  Histogram Display...",
                                 "  Histogram Equalization"}));
}

TEST_F(Windows, SendMessageCallsTheProcedureAtOnce) {
    HWND window = Create(kRecordingClass);
    Messages.clear();
    EXPECT_EQ(SendMessageA(window, WM_COMMAND, 99, 0), 1234);
    // No message loop has run, so the single entry was made during the send itself.
    ASSERT_EQ(Messages.size(), 1u);
    EXPECT_EQ(Messages[0].WParam, WPARAM(99));
}

TEST_F(Windows, InvalidatingBringsOnePaintWhenTheQueueIsEmptyErasingOnlyWhenAsked) {
    HWND window = Create(kRecordingClass);
    HDC dc = GetDC(window);
    MoveToEx(dc, 0, 0, nullptr);
    LineTo(dc, 10, 0);  // black, drawn outside any paint
    ReleaseDC(window, dc);
    EXPECT_EQ(GrabClientArea(window).pixel(5, 0), qRgb(0, 0, 0));

    // FALSE has to come first: the black line must survive the paint without erasing, and the
    // second pass then wipes it to white.
    for (const BOOL erase : {FALSE, TRUE}) {
        SCOPED_TRACE(erase);
        Messages.clear();
        InvalidateRect(window, nullptr, erase);
        // Should no paint come, the loop still ends (and the check fails).
        QTimer safety;
        // Local to the pass, so the timer is destroyed at its end and cannot post its quit into
        // the next one.
        safety.setSingleShot(true);
        QObject::connect(&safety, &QTimer::timeout, [] { PostQuitMessage(7); });
        safety.start(2000);
        MSG msg;
        ASSERT_TRUE(GetMessageA(&msg, nullptr, 0, 0));
        EXPECT_EQ(msg.hwnd, window);
        EXPECT_EQ(msg.message, UINT(WM_PAINT));
        DispatchMessageA(&msg);
        // Gives RunLoop an end, as it would otherwise wait for more messages; code 0 tells this
        // quit from the timer's 7.
        PostQuitMessage(0);
        EXPECT_EQ(RunLoop(), WPARAM(0));  // the paint validated: nothing more for the window
        EXPECT_EQ(MessagesTo(window), std::vector<UINT>{WM_PAINT});
        EXPECT_EQ(ClientSurfaceOf(window).pixel(5, 0), erase ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
    }
}

TEST_F(Windows, UncoveringARedrawingWindowRepaintsItErased) {
    HWND window = Create(kRecordingClass);
    // Handled before the line is drawn, since an exposure arriving later would erase it and add a
    // paint of its own.
    QCoreApplication::processEvents();  // the exposure that follows showing
    HDC dc = GetDC(window);
    MoveToEx(dc, 0, 0, nullptr);
    LineTo(dc, 10, 0);
    ReleaseDC(window, dc);
    Messages.clear();
    EXPECT_EQ(GrabClientArea(window).pixel(5, 0), qRgb(0, 0, 0));
    // Grabbing the pixels must not cause a paint itself, or the count after the exposure would
    // prove nothing.
    EXPECT_TRUE(MessagesTo(window).empty());

    QExposeEvent uncovered(QRegion(0, 0, 100, 100));
    QCoreApplication::sendEvent(WidgetOf(window)->windowHandle(), &uncovered);
    // DrawOnPaint is off and the line was drawn outside a paint, so nothing draws it again after
    // the erase.
    EXPECT_EQ(GrabClientArea(window).pixel(5, 0), qRgb(255, 255, 255));
    EXPECT_EQ(MessagesTo(window), std::vector<UINT>{WM_PAINT});
}

TEST_F(Windows, WhatThePaintDrawsIsWhatTheUserSees) {
    DrawOnPaint = true;
    HWND window = Create(kRecordingClass);
    const QImage seen = GrabClientArea(window);
    // The last pixel of the line, x = 19, is black; its end point at x = 20 and the row below stay
    // white.
    EXPECT_EQ(seen.pixel(19, 3), qRgb(0, 0, 0));
    EXPECT_EQ(seen.pixel(20, 3), qRgb(255, 255, 255));
    EXPECT_EQ(seen.pixel(5, 4), qRgb(255, 255, 255));
}

TEST_F(Windows, TheCloseBoxArrivesAsWmCloseAndDestroysOwnedWindowsFirst) {
    HWND owner = Create(kRecordingClass);
    HWND owned = Create(kRecordingClass, owner, 50, 80, 550, 350);
    Messages.clear();
    WidgetOf(owner)->close();  // as from the title bar
    std::vector<std::pair<HWND, UINT>> order;
    // Both windows use the same procedure, so the handle is kept with each message to show whose
    // it was.
    for (const Received& r : Messages) order.push_back({r.Window, r.Message});
    EXPECT_EQ(order, (std::vector<std::pair<HWND, UINT>>{
                         {owner, WM_CLOSE}, {owned, WM_DESTROY}, {owner, WM_DESTROY}}));
    EXPECT_EQ(WidgetOf(owner), nullptr);
    EXPECT_EQ(WidgetOf(owned), nullptr);
    // A live window would answer 1234 to this command.
    EXPECT_EQ(SendMessageA(owner, WM_COMMAND, 99, 0), 0);  // a dead handle reaches nothing
}

TEST_F(Windows, AnOwnedWindowIsATopLevelAtItsOuterGeometryOverItsOwner) {
    HWND owner = Create(kRecordingClass);
    HWND popup = Create(kRecordingClass, owner, 50, 80, 550, 350);
    QCoreApplication::processEvents();
    QWidget* widget = WidgetOf(popup);
    ASSERT_NE(widget, nullptr);
    EXPECT_TRUE(widget->isWindow());
    // The position and size given to CreateWindowExA include the frame, hence frameGeometry and
    // not geometry.
    EXPECT_EQ(widget->frameGeometry(), QRect(50, 80, 550, 350));
    ASSERT_NE(widget->windowHandle(), nullptr);
    // The owner is linked as transient parent, not as a containing widget, which is why the popup
    // can still be a top-level window.
    EXPECT_EQ(widget->windowHandle()->transientParent(), WidgetOf(owner)->windowHandle());
}

}  // namespace
