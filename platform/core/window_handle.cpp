/*
 * Tracks live windows in one list that construction appends to and destruction prunes, so that an
 * HWND, which is the object's address, can be checked before use.
 */
#include "platform/core/window_handle.h"

#include <algorithm>

namespace {

std::vector<WindowHandle*>& LiveWindows() {
    static std::vector<WindowHandle*> windows;
    return windows;
}

}  // namespace

WindowHandle::WindowHandle() { LiveWindows().push_back(this); }

WindowHandle::~WindowHandle() {
    auto& all = LiveWindows();
    // std::remove keeps the rest in creation order, as All() promises.
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

WindowHandle* WindowHandle::Live(HWND handle) {
    // Only compared, not dereferenced, so a stale handle does no harm here.
    auto* candidate = reinterpret_cast<WindowHandle*>(handle);
    const auto& all = LiveWindows();
    return handle && std::find(all.begin(), all.end(), candidate) != all.end() ? candidate : nullptr;
}

const std::vector<WindowHandle*>& WindowHandle::All() { return LiveWindows(); }

// Keeps the handle, not the pointer, so the destructor can look the owner up again.
ModalScope::ModalScope(WindowHandle* owner) : owner_(owner ? owner->Handle() : nullptr) {
    if (owner) owner->BeginModalChild();
}

ModalScope::~ModalScope() {
    // The owner may have gone while the modal loop ran.
    if (WindowHandle* owner = WindowHandle::Live(owner_)) owner->EndModalChild();
}
