// MessageBoxA as every backend runs it: what the box shows, given to the
// backend's modal box; the only answer is OK.
#pragma once

#include "platform/core/window_handle.h"

struct MessageBoxContent {
    const char* Caption;
    const char* Text;
    bool Warning;  // the warning icon
};

// Defined by the backend: shows the box and waits, owner (may be null)
// disabled, until the user answers.
void RunMessageBox(WindowHandle* owner, const MessageBoxContent& box);
