/*
 * Keeps registered classes in one map keyed by lower-cased name; registration fills an entry once,
 * and lookups hand out pointers into the map.
 */
#include "platform/core/window_classes.h"

#include <cctype>
#include <map>

namespace {

// Class names ignore case.
std::string Key(const char* name) {
    std::string key(name);
    for (char& c : key) c = char(std::tolower(static_cast<unsigned char>(c)));
    return key;
}

std::map<std::string, WindowClass>& Classes() {
    static std::map<std::string, WindowClass> classes;
    return classes;
}

}  // namespace

const WindowClass* FindWindowClass(LPCSTR name) {
    if (IsNumberName(name)) return nullptr;
    const auto found = Classes().find(Key(name));
    // Map nodes do not move and nothing here erases one, so the pointer outlasts later
    // registrations.
    return found == Classes().end() ? nullptr : &found->second;
}

ATOM WINAPI RegisterClassA(const WNDCLASSA* wndClass) {
    static ATOM nextAtom = 0xC000;
    if (!wndClass || IsNumberName(wndClass->lpszClassName)) return 0;
    const std::string key = Key(wndClass->lpszClassName);
    // Registering "EDIT" after "Edit" returns 0 and leaves the first entry as it was.
    if (Classes().count(key)) return 0;
    WindowClass& c = Classes()[key];
    c.Style = wndClass->style;
    c.Procedure = wndClass->lpfnWndProc;
    c.Cursor = wndClass->hCursor;
    c.Background = wndClass->hbrBackground;
    // A null or numeric menu name leaves MenuName empty.
    if (!IsNumberName(wndClass->lpszMenuName)) c.MenuName = wndClass->lpszMenuName;
    return nextAtom++;
}
