// DestroyWindow's order on any backend's top-level windows: the windows a
// window owns go first, then it gets WM_DESTROY, each window once.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/core/top_window.h"
#include "platform/core/window_handle.h"

namespace {

std::vector<HWND> destroyed;  // who got WM_DESTROY, in order

// A top-level window with nothing behind it: DefWindowProcA's WM_CLOSE
// destroys it, and its WM_DESTROY may run more of the application.
class PlainWindow : public TopWindow {
  public:
    explicit PlainWindow(PlainWindow* owner = nullptr) : TopWindow(owner) {}
    LRESULT Receive(UINT message, WPARAM, LPARAM) override {
        if (message != WM_DESTROY) return 0;
        destroyed.push_back(Handle());
        if (OnDestroy) OnDestroy();
        return 0;
    }
    bool Show(int) override { return false; }
    void PaintNow() override {}
    void Invalidate(bool) override {}
    bool BeginPainting() override { return false; }
    void Destroy() override {
        if (BeginDestroy()) delete this;
    }
    void GrowTo(int64_t, int64_t) override {}
    void Drawn() override {}

    std::function<void()> OnDestroy;
};

void Close(HWND window) { DefWindowProcA(window, WM_CLOSE, 0, 0); }

TEST(DestroyWindow, OwnedWindowsGoFirstTheirOwnOnesBeforeThemInCreationOrder) {
    destroyed.clear();
    auto* owner = new PlainWindow;
    auto* first = new PlainWindow(owner);
    auto* second = new PlainWindow(owner);
    auto* ownedByFirst = new PlainWindow(first);
    const std::vector<HWND> expected = {ownedByFirst->Handle(), first->Handle(), second->Handle(),
                                        owner->Handle()};
    Close(owner->Handle());
    EXPECT_EQ(destroyed, expected);
    for (HWND handle : expected) EXPECT_EQ(WindowHandle::Live(handle), nullptr);
}

TEST(DestroyWindow, WindowsDestroyedMeanwhileAreSkippedAndNoneGoesTwice) {
    destroyed.clear();
    auto* owner = new PlainWindow;
    auto* first = new PlainWindow(owner);
    auto* second = new PlainWindow(owner);
    const HWND ownerHandle = owner->Handle(), firstHandle = first->Handle(), secondHandle = second->Handle();
    // The first one's WM_DESTROY closes its sibling, and the owner's closes
    // the owner again.
    first->OnDestroy = [secondHandle] { Close(secondHandle); };
    owner->OnDestroy = [ownerHandle] { Close(ownerHandle); };
    Close(ownerHandle);
    EXPECT_EQ(destroyed, (std::vector<HWND>{firstHandle, secondHandle, ownerHandle}));
    EXPECT_EQ(WindowHandle::Live(ownerHandle), nullptr);
}

}  // namespace
