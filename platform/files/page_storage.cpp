#include "platform/files/page_storage.h"

#include <emscripten.h>

// clang-format off
EM_JS(int, colorop_page_keeps_drive, (), { return typeof Module.fetchStoredFile === 'function'; });
EM_ASYNC_JS(void, colorop_fetch_stored_file, (const char* path), {
    await Module.fetchStoredFile(UTF8ToString(path));
    await new Promise((resolve) => setTimeout(resolve, 0));  // a task of its own for the reading
});
EM_ASYNC_JS(void, colorop_let_page_run_for_files, (), { await ColorOpPage.nextTask(); });
// clang-format on

void FetchStoredFile(const std::string& hostPath) {
    // Asked first, so that without a page the call does not suspend the program.
    if (colorop_page_keeps_drive()) colorop_fetch_stored_file(hostPath.c_str());
}

void LetPageRunForFiles() {
    if (colorop_page_keeps_drive()) colorop_let_page_run_for_files();
}
