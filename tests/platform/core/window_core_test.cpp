// The toolkit-free part of windows: live handles, modal owners, registered
// classes and the order GetMessageA hands messages out in.
#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "platform/core/message_queue.h"
#include "platform/core/window_classes.h"
#include "platform/core/window_handle.h"

namespace {

// The part of a message the tests compare. The defaulted equality lets EXPECT_EQ check a whole log
// at once; the LPARAM is not kept, so no log can vouch for it.
struct Received {
    UINT Message;
    WPARAM WParam;
    bool operator==(const Received&) const = default;
};

// A handle with no window behind it: records what it receives.
class RecordingHandle : public WindowHandle {
  public:
    // The result is made from the message number, so a caller can tell a delivered message from
    // one that went nowhere: WM_CLOSE (16) gives 116, while the tests expect 0 when no live handle
    // is reached.
    LRESULT Receive(UINT message, WPARAM wParam, LPARAM) override {
        Log.push_back({message, wParam});
        return LRESULT(100 + message);
    }
    bool NeedsPaint() const override { return PaintPending; }

    std::vector<Received> Log;
    // Set and cleared by the tests alone: receiving WM_PAINT does not reset it.
    bool PaintPending = false;
};

// Takes messages without dispatching them, so no handle's log changes here. It ends only when
// TakeNextMessage returns false; a live handle with PaintPending still set would keep it supplied
// with WM_PAINT forever.
std::vector<MSG> Drain() {
    std::vector<MSG> messages;
    MSG msg;
    while (TakeNextMessage(msg)) messages.push_back(msg);
    return messages;
}

TEST(WindowHandle, LiveWhileItExistsInCreationOrderAndNeverForAForeignHandle) {
    auto first = std::make_unique<RecordingHandle>();
    auto second = std::make_unique<RecordingHandle>();
    // Kept as a plain value because it is looked up again after the object is gone.
    const HWND firstHandle = first->Handle();
    EXPECT_EQ(WindowHandle::Live(firstHandle), first.get());
    // The comparison is exact, so a handle left alive by an earlier test would fail it too.
    EXPECT_EQ(WindowHandle::All(), (std::vector<WindowHandle*>{first.get(), second.get()}));
    int notAWindow = 0;
    EXPECT_EQ(WindowHandle::Live(reinterpret_cast<HWND>(&notAWindow)), nullptr);
    EXPECT_EQ(WindowHandle::Live(nullptr), nullptr);

    first.reset();
    EXPECT_EQ(WindowHandle::Live(firstHandle), nullptr);
    EXPECT_EQ(WindowHandle::All(), (std::vector<WindowHandle*>{second.get()}));
}

TEST(ModalScope, DisablesTheOwnerWhileAnyModalChildRunsAndOutlivesItsOwner) {
    RecordingHandle owner;
    {
        ModalScope box(&owner);
        EXPECT_FALSE(owner.Enabled());
        {
            ModalScope dialog(&owner);
            EXPECT_FALSE(owner.Enabled());
        }
        // The inner scope has ended but the outer one still runs, so the owner must stay disabled
        // until the last scope goes.
        EXPECT_FALSE(owner.Enabled());
    }
    EXPECT_TRUE(owner.Enabled());

    auto gone = std::make_unique<RecordingHandle>();
    {
        ModalScope box(gone.get());
        // The scope's destructor runs after this, at the closing brace, and must not touch the
        // freed owner. Nothing is expected explicitly; the test passes by getting through.
        gone.reset();  // the owner is destroyed while its box runs
    }
    ModalScope ownerless(nullptr);
}

// Serves only as an address to compare with the stored Procedure.
LRESULT CALLBACK NoProcedure(HWND, UINT, WPARAM, LPARAM) { return 0; }

TEST(RegisterClassA, FoundByNameIgnoringCaseOnceAndByTextOnly) {
    WNDCLASSA wndClass = {};
    wndClass.style = CS_HREDRAW;
    wndClass.lpfnWndProc = NoProcedure;
    wndClass.lpszClassName = "CoreTestClass";
    wndClass.lpszMenuName = "CoreTestMenu";
    EXPECT_NE(RegisterClassA(&wndClass), 0);
    EXPECT_EQ(RegisterClassA(&wndClass), 0);  // a second class of that name

    const WindowClass* found = FindWindowClass("coretestCLASS");
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->Style, UINT(CS_HREDRAW));
    EXPECT_EQ(found->Procedure, NoProcedure);
    EXPECT_EQ(found->MenuName, "CoreTestMenu");
    EXPECT_EQ(FindWindowClass("OtherClass"), nullptr);
    EXPECT_EQ(FindWindowClass(nullptr), nullptr);
    // MAKEINTRESOURCEA packs a small number into the pointer, so it must be recognised before
    // anything reads it as text.
    EXPECT_EQ(FindWindowClass(MAKEINTRESOURCEA(7)), nullptr);

    wndClass.lpszClassName = MAKEINTRESOURCEA(7);
    EXPECT_EQ(RegisterClassA(&wndClass), 0);
    EXPECT_EQ(RegisterClassA(nullptr), 0);

    // A menu given by number is not found by text: the class has none.
    wndClass.lpszClassName = "CoreTestNumberMenu";
    wndClass.lpszMenuName = MAKEINTRESOURCEA(3);
    EXPECT_NE(RegisterClassA(&wndClass), 0);
    // Asserted rather than expected, since the next line dereferences the result.
    ASSERT_NE(FindWindowClass("CoreTestNumberMenu"), nullptr);
    EXPECT_EQ(FindWindowClass("CoreTestNumberMenu")->MenuName, "");
}

TEST(MessageQueue, PostedMessagesFirstInOrderThenPaintForTheFirstWindowThatNeedsIt) {
    RecordingHandle first, second, third;
    second.PaintPending = true;
    third.PaintPending = true;
    // Posted to the window created last, so that posting order and creation order differ and only
    // the former can give 5 before 6.
    PostToQueue(third.Handle(), WM_COMMAND, 5, 0);
    PostToQueue(first.Handle(), WM_COMMAND, 6, 0);
    PostQuitMessage(3);

    MSG msg;
    ASSERT_TRUE(TakeNextMessage(msg));
    EXPECT_EQ(msg.hwnd, third.Handle());
    EXPECT_EQ(msg.wParam, WPARAM(5));
    ASSERT_TRUE(TakeNextMessage(msg));
    EXPECT_EQ(msg.hwnd, first.Handle());
    EXPECT_EQ(msg.wParam, WPARAM(6));
    ASSERT_TRUE(TakeNextMessage(msg));
    EXPECT_EQ(msg.message, UINT(WM_QUIT));
    EXPECT_EQ(msg.hwnd, nullptr);
    EXPECT_EQ(msg.wParam, WPARAM(3));

    // The queue is dry: paint, for as long as a window needs it.
    ASSERT_TRUE(TakeNextMessage(msg));
    EXPECT_EQ(msg.message, UINT(WM_PAINT));
    EXPECT_EQ(msg.hwnd, second.Handle());
    // Until this is cleared second would be offered again, as it comes before third in creation
    // order.
    second.PaintPending = false;
    ASSERT_TRUE(TakeNextMessage(msg));
    EXPECT_EQ(msg.hwnd, third.Handle());
    third.PaintPending = false;
    EXPECT_FALSE(TakeNextMessage(msg));
}

// Six posts come out as four messages: (1,1) gives way to (2,2), and (3,3) to (4,4). The move to
// (5,5) stays separate because the key press lies between.
TEST(MessageQueue, PointerMovesMergeIntoTheLatestUntilAnotherMessageOrWindowComesBetween) {
    RecordingHandle first, second;
    PostToQueue(first.Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(1, 1));
    PostToQueue(first.Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(2, 2));
    PostToQueue(second.Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(3, 3));
    PostToQueue(second.Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(4, 4));
    PostToQueue(second.Handle(), WM_KEYDOWN, VK_F2, 0);
    PostToQueue(second.Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
    std::vector<std::pair<HWND, LPARAM>> taken;
    // The -1 stands for any message that is not a move; none of the posted positions packs to that
    // value.
    for (const MSG& msg : Drain()) taken.push_back({msg.hwnd, msg.message == WM_MOUSEMOVE ? msg.lParam : -1});
    EXPECT_EQ(taken, (std::vector<std::pair<HWND, LPARAM>>{{first.Handle(), MAKELPARAM(2, 2)},
                                                           {second.Handle(), MAKELPARAM(4, 4)},
                                                           {second.Handle(), -1},
                                                           {second.Handle(), MAKELPARAM(5, 5)}}));
}

TEST(MessageQueue, DispatchAndSendReachLiveHandlesOnly) {
    auto window = std::make_unique<RecordingHandle>();
    const HWND handle = window->Handle();
    // Sending calls Receive directly and returns its result, which is why WM_CLOSE heads the log
    // without a Drain.
    EXPECT_EQ(SendMessageA(handle, WM_CLOSE, 1, 0), LRESULT(100 + WM_CLOSE));
    PostToQueue(handle, WM_COMMAND, 2, 0);
    const std::vector<MSG> queued = Drain();
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(DispatchMessageA(&queued[0]), LRESULT(100 + WM_COMMAND));
    EXPECT_EQ(window->Log, (std::vector<Received>{{WM_CLOSE, 1}, {WM_COMMAND, 2}}));

    // A message posted to a window destroyed before it is taken goes nowhere.
    PostToQueue(handle, WM_COMMAND, 3, 0);
    window.reset();
    const std::vector<MSG> stale = Drain();
    // Destroying the window does not remove its message from the queue; it is dropped only at
    // dispatch.
    ASSERT_EQ(stale.size(), 1u);
    EXPECT_EQ(DispatchMessageA(&stale[0]), 0);
    EXPECT_EQ(SendMessageA(handle, WM_CLOSE, 0, 0), 0);
    EXPECT_EQ(DispatchMessageA(nullptr), 0);
}

}  // namespace
