// The program's entry point in the page: WinMain runs on drive c: (the
// page's folder /c, the working directory), then the page is told. Long
// passes give the page turns between their bands.
#include "common/row_bands.h"
#include "platform/core/window_handle.h"
#include "platform/web/input.h"
#include "platform/web/page.h"
#include "platform/web/window_objects.h"

namespace {
HINSTANCE__ instance;
}

int main() {
    SetTurnBetweenBands(TurnBetweenBands);
    char commandLine[] = "";
    const int exitCode = WinMain(&instance, nullptr, commandLine, SW_SHOWDEFAULT);
    // Windows left at the end go without messages, as at process end.
    while (!WindowHandle::All().empty()) {
        WindowHandle* last = WindowHandle::All().back();
        if (auto* window = dynamic_cast<Window*>(last))
            window->Discard();
        else
            break;
    }
    page::StoreWrittenFiles();
    page::ProgramEnded(exitCode);
    return exitCode;
}
