#include "platform/qt/display_check.h"

#include <cstdlib>
#include <string_view>

namespace {

bool Set(const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
}

// The platforms that draw on a display server; the system's Qt takes xcb
// when none is named. Options may follow the name ("vnc:size=800x600").
bool NeedsDisplay(std::string_view platform) {
    const std::string_view name = platform.substr(0, platform.find(':'));
    return name.empty() || name == "xcb" || name.starts_with("wayland");
}

}  // namespace

bool DisplayToShowOn() {
    if (Set("DISPLAY") || Set("WAYLAND_DISPLAY")) return true;
    // A list ("wayland;xcb") is tried in its order: one that needs no display will do.
    const char* named = std::getenv("QT_QPA_PLATFORM");
    std::string_view platforms = named ? named : "";
    while (true) {
        const size_t end = platforms.find(';');
        if (!NeedsDisplay(platforms.substr(0, end))) return true;
        if (end == std::string_view::npos) return false;
        platforms.remove_prefix(end + 1);
    }
}
