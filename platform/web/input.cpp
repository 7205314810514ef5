// Waiting for the page's input, and its delivery.
#include "platform/web/input.h"

#include "platform/core/message_loop.h"
#include "platform/core/message_queue.h"
#include "platform/web/page.h"
#include "platform/web/window_objects.h"

namespace {

HWND lastAnsweredBox = nullptr;

void Deliver(const PageEvent& event) {
    WindowHandle* target = WindowHandle::Live(event.Window);
    switch (event.Kind) {
        case PageEvent::Command:
            if (target && target->Enabled()) PostToQueue(event.Window, WM_COMMAND, WPARAM(event.A), 0);
            break;
        case PageEvent::Close:
            if (target && target->Enabled()) SendMessageA(event.Window, WM_CLOSE, 0, 0);
            break;
        case PageEvent::DialogCommand:  // a box the dialog owns disables it too
            if (target && target->Enabled()) target->Receive(WM_COMMAND, WPARAM(event.A), 0);
            break;
        case PageEvent::BoxAnswered: lastAnsweredBox = event.Window; break;
        case PageEvent::Resized:
            if (Window* window = Window::LiveWindow(event.Window)) window->ClientResized(event.A, event.B);
            break;
        case PageEvent::Scrolled:
            if (Window* window = Window::LiveWindow(event.Window)) window->ClientScrolled(event.A, event.B);
            break;
    }
}

}  // namespace

void RunModalStep() {
    PaintAndPresentAll();
    Deliver(page::NextEvent());
}

PageModalScope::PageModalScope(WindowHandle* owner) : owner_(owner ? owner->Handle() : nullptr) {
    scope_.emplace(owner);
    if (owner_) page::SetDisabled(owner_, true);
}

PageModalScope::~PageModalScope() {
    scope_.reset();
    // The owner may have gone while the modal loop ran.
    if (WindowHandle* owner = WindowHandle::Live(owner_); owner && owner->Enabled())
        page::SetDisabled(owner_, false);
}

HWND LastAnsweredBox() { return lastAnsweredBox; }

// The page gets a turn: what the user does meanwhile is queued, and the
// browser may show a frame, so that no whole command freezes the page.
void BeforeLongWork() { page::LetPageRun(); }

// Only on the program's own stack: the page's own calls into the module
// while the program waits (the inspector's counts) run their passes
// through, as they cannot suspend a second stack. What the user does
// meanwhile waits in the page's queue for the program's next GetMessageA,
// as during a decode.
void TurnBetweenBands() {
    if (page::ProgramRunning()) page::LetPageRun();
}

// Waiting is where a command has ended: what it wrote on drive c: is stored
// then, before the page is told that the program waits.
void WaitForInput() {
    PaintAndPresentAll();
    page::LetPageRun();  // shown before the files are stored
    page::StoreWrittenFiles();
    Deliver(page::NextEvent());
}
