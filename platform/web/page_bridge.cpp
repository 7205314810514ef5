// The calls into the page's script. Each passes numbers and byte ranges of
// the module's memory; texts are Latin-1, as the program's strings are.
#include <emscripten.h>

#include <cstring>

#include "platform/web/page.h"

namespace {

// A handle is a 32-bit address in the module, so it fits an int; one above 0x7FFFFFFF turns
// negative (0x80000010 becomes -2147483632), and NextEvent must turn it back.
int Handle(HWND window) { return int(reinterpret_cast<uintptr_t>(window)); }
// A null text counts as empty, so the calls below may be given null where there is no caption or
// label.
int Length(const char* text) { return text ? int(std::strlen(text)) : 0; }

}  // namespace

// clang-format off
EM_ASYNC_JS(void, colorop_wait_event, (int32_t* out), {
    const e = await ColorOpPage.nextEvent();
    HEAP32.set([e.kind, e.window, e.a | 0, e.b | 0], out >> 2);
});
// The await suspends the program's stack, so the C++ caller goes on only once the promise has
// settled; the same holds for the other EM_ASYNC_JS calls.
EM_ASYNC_JS(void, colorop_let_page_run, (), { await ColorOpPage.nextTask(); });
// Asyncify holds the data of the suspended stack while the program waits;
// anything else than none (a later runtime that keeps it otherwise, or none
// at all) counts as waiting, so that no second suspension is tried.
EM_JS(int, colorop_program_running, (), { return typeof Asyncify === "object" && Asyncify.currData === null; });
// Text crosses as an address and a byte count; a bool crosses as an int, which !! makes a
// JavaScript boolean again.
EM_JS(void, colorop_create_window, (int w, const char* t, int n, int main, int x, int y, int cx, int cy), {
    ColorOpPage.createWindow(w, ColorOpPage.latin1(HEAPU8, t, n), !!main, x, y, cx, cy);
});
// size is a byte address, while HEAP32 is indexed in 32-bit words, hence the shift: address 1024
// is index 256. It must be aligned and have room for two ints.
EM_JS(void, colorop_client_size, (int w, int* size), {
    const s = ColorOpPage.clientSize(w);
    HEAP32.set([s.width, s.height], size >> 2);
});
EM_JS(void, colorop_show_window, (int w), { ColorOpPage.showWindow(w); });
EM_JS(void, colorop_destroy_window, (int w), { ColorOpPage.destroyWindow(w); });
EM_JS(void, colorop_set_disabled, (int w, int disabled), { ColorOpPage.setDisabled(w, !!disabled); });
// The array is a view of the module's memory, not a copy: 640 x 480 pixels span 1,228,800 bytes.
// It shows the pixels only as long as the program leaves them there, so a script that needs them
// after this call has to copy them.
EM_JS(void, colorop_present, (int w, const uint32_t* pixels, int cx, int cy, int ex, int ey), {
    ColorOpPage.present(w, new Uint8ClampedArray(HEAPU8.buffer, pixels, cx * cy * 4), cx, cy, ex, ey);
});
EM_JS(void, colorop_menu_popup, (int w, const char* t, int n), {
    ColorOpPage.menuPopup(w, ColorOpPage.latin1(HEAPU8, t, n));
});
EM_JS(void, colorop_menu_item, (int w, int id, const char* t, int n), {
    ColorOpPage.menuItem(w, id, ColorOpPage.latin1(HEAPU8, t, n));
});
EM_JS(void, colorop_menu_separator, (int w), { ColorOpPage.menuSeparator(w); });
EM_JS(void, colorop_text_size, (const char* t, int n, int* size), {
    const s = ColorOpPage.textSize(ColorOpPage.latin1(HEAPU8, t, n));
    HEAP32.set([s.width, s.height], size >> 2);
});
// The copy is as long as the array the script returns, so pixels must have room for cx * cy words
// of four bytes.
EM_JS(void, colorop_render_text, (const char* t, int n, uint32_t* pixels, int cx, int cy), {
    const rgba = ColorOpPage.renderText(ColorOpPage.latin1(HEAPU8, t, n), cx, cy);
    HEAPU8.set(rgba, pixels);
});
EM_JS(void, colorop_dialog_font_metrics, (int points, int* metrics), {
    const m = ColorOpPage.dialogFontMetrics(points);
    HEAP32.set([m.lettersWidth, m.height], metrics >> 2);
});
EM_JS(void, colorop_create_dialog, (int d, int owner, const char* t, int n, int points, int x, int y, int cx, int cy), {
    ColorOpPage.createDialog(d, owner, ColorOpPage.latin1(HEAPU8, t, n), points, x, y, cx, cy);
});
EM_JS(void, colorop_dialog_control, (int d, int kind, int id, const char* t, int n, int x, int y, int cx, int cy, int tab, int label), {
    ColorOpPage.dialogControl(d, kind, id, ColorOpPage.latin1(HEAPU8, t, n), x, y, cx, cy, !!tab, label);
});
EM_JS(void, colorop_show_dialog, (int d, int focus), { ColorOpPage.showDialog(d, focus); });
EM_JS(void, colorop_destroy_dialog, (int d), { ColorOpPage.destroyDialog(d); });
EM_JS(void, colorop_set_control_text, (int d, int index, const char* t, int n), {
    ColorOpPage.setControlText(d, index, ColorOpPage.latin1(HEAPU8, t, n));
});
// One byte is kept back for the zero: with size 16 at most 15 characters are copied, and the zero
// lands at buffer + 15 at the latest. size must be at least 1, because subarray counts a negative
// end from the back.
EM_JS(int, colorop_control_text, (int d, int index, char* buffer, int size), {
    const bytes = ColorOpPage.toLatin1(ColorOpPage.controlText(d, index)).subarray(0, size - 1);
    HEAPU8.set(bytes, buffer);
    HEAPU8[buffer + bytes.length] = 0;
    return bytes.length;
});
EM_JS(void, colorop_show_message_box, (int token, const char* c, int cn, const char* t, int tn, int warning), {
    ColorOpPage.showMessageBox(token, ColorOpPage.latin1(HEAPU8, c, cn), ColorOpPage.latin1(HEAPU8, t, tn), !!warning);
});
EM_JS(void, colorop_close_message_box, (int token), { ColorOpPage.closeMessageBox(token); });
// Suspends like the event wait, so it may be called only on the program's own stack, as
// WaitForInput and main do.
EM_ASYNC_JS(void, colorop_store_written_files, (), { await ColorOpPage.storeWrittenFiles(); });
EM_JS(void, colorop_program_ended, (int code), { ColorOpPage.programEnded(code); });
// clang-format on

namespace page {

// Suspends until the page has an event. The four words arrive in the order kind, window, a, b,
// which must match the array that colorop_wait_event writes.
PageEvent NextEvent() {
    int32_t raw[4] = {};
    colorop_wait_event(raw);
    PageEvent event;
    // The number is taken over unchecked; Deliver's switch has no default, so a kind it does not
    // know is dropped without effect.
    event.Kind = raw[0];
    // Going through uint32_t undoes Handle without sign extension: -2147483632 becomes 0x80000010
    // again. For BoxAnswered the value is a token and must not be dereferenced.
    event.Window = reinterpret_cast<HWND>(uintptr_t(uint32_t(raw[1])));
    event.A = raw[2];
    event.B = raw[3];
    return event;
}

// Takes no event out of the page's queue, unlike NextEvent; what came in meanwhile is delivered by
// a later NextEvent.
void LetPageRun() { colorop_let_page_run(); }

bool ProgramRunning() { return colorop_program_running() != 0; }

void CreateWindow(HWND window, const char* title, bool main, int x, int y, int width, int height) {
    colorop_create_window(Handle(window), title, Length(title), main, x, y, width, height);
}

// The script fills size before the call returns, so both results are ready at once, with no
// suspension.
void ClientSize(HWND window, int& width, int& height) {
    int32_t size[2] = {};
    colorop_client_size(Handle(window), size);
    width = size[0];
    height = size[1];
}

void ShowWindow(HWND window) { colorop_show_window(Handle(window)); }
void DestroyWindow(HWND window) { colorop_destroy_window(Handle(window)); }
void SetDisabled(HWND window, bool disabled) { colorop_set_disabled(Handle(window), disabled); }

void Present(HWND window, const uint32_t* pixels, int width, int height, int extentWidth, int extentHeight) {
    colorop_present(Handle(window), pixels, width, height, extentWidth, extentHeight);
}

void MenuPopup(HWND window, const char* text) { colorop_menu_popup(Handle(window), text, Length(text)); }
void MenuItem(HWND window, int id, const char* text) {
    colorop_menu_item(Handle(window), id, text, Length(text));
}
void MenuSeparator(HWND window) { colorop_menu_separator(Handle(window)); }

// length comes from the caller, as with TextOutA, and is not measured here, so text needs no
// terminating zero.
void TextSize(const char* text, int length, int& width, int& height) {
    int32_t size[2] = {};
    colorop_text_size(text, length, size);
    width = size[0];
    height = size[1];
}

// pixels must hold width * height words, which the caller allocates and keeps.
void RenderText(const char* text, int length, uint32_t* pixels, int width, int height) {
    colorop_render_text(text, length, pixels, width, height);
}

void DialogFontMetrics(int points, int& lettersWidth, int& height) {
    int32_t metrics[2] = {};
    colorop_dialog_font_metrics(points, metrics);
    lettersWidth = metrics[0];
    height = metrics[1];
}

// A null owner reaches the script as 0.
void CreateDialog(HWND dialog, HWND owner, const char* caption, int points, int x, int y, int width,
                  int height) {
    colorop_create_dialog(Handle(dialog), Handle(owner), caption, Length(caption), points, x, y, width,
                          height);
}

void DialogControl(HWND dialog, int kind, int id, const char* text, int x, int y, int width, int height,
                   bool tabStop, int labelIndex) {
    colorop_dialog_control(Handle(dialog), kind, id, text, Length(text), x, y, width, height, tabStop,
                           labelIndex);
}

void ShowDialog(HWND dialog, int focusIndex) { colorop_show_dialog(Handle(dialog), focusIndex); }
void DestroyDialog(HWND dialog) { colorop_destroy_dialog(Handle(dialog)); }

void SetControlText(HWND dialog, int index, const char* text) {
    colorop_set_control_text(Handle(dialog), index, text, Length(text));
}

// Returns the number of bytes copied without the terminating zero, as GetDlgItemTextA does.
int ControlText(HWND dialog, int index, char* buffer, int size) {
    return colorop_control_text(Handle(dialog), index, buffer, size);
}

// Returns at once, without waiting for the answer. That comes later as a BoxAnswered event
// carrying the same token, for which RunMessageBox loops.
void ShowMessageBox(HWND token, const char* caption, const char* text, bool warning) {
    colorop_show_message_box(Handle(token), caption, Length(caption), text, Length(text), warning);
}

void CloseMessageBox(HWND token) { colorop_close_message_box(Handle(token)); }
void StoreWrittenFiles() { colorop_store_written_files(); }
void ProgramEnded(int exitCode) { colorop_program_ended(exitCode); }

}  // namespace page
