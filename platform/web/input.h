// The page's input as Win32 delivers it: menu commands posted to the queue,
// close boxes sent to their window, dialog buttons to their dialog; none of
// it for a window disabled by a modal box or dialog.
#pragma once

#include <optional>

#include "platform/core/window_handle.h"

// One step of a modal loop: paints what needs painting, shows it, waits
// for one input event and delivers it.
void RunModalStep();

// Disables owner, on the page too, for as long as it lives.
class PageModalScope {
  public:
    explicit PageModalScope(WindowHandle* owner);
    ~PageModalScope();
    PageModalScope(const PageModalScope&) = delete;
    PageModalScope& operator=(const PageModalScope&) = delete;

  private:
    HWND owner_;
    std::optional<ModalScope> scope_;
};

// The message box answered last (its token), for MessageBoxA's loop.
HWND LastAnsweredBox();

// What a long pass does between its bands (common/row_bands.h): the page
// takes a turn, as between the stretches of a decode.
void TurnBetweenBands();
