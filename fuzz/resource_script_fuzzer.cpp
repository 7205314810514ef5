// libFuzzer target: the resource script reader. The input is the script, then
// a NUL byte and the identifiers header's text. A script the reader refuses
// must be refused with a ResourceScriptError (any other exception ends the
// run as a finding); every menu and dialog it reads must be found by its name
// again, in any case.
#include <cctype>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz_checks.h"
#include "platform/core/resource_script.h"

namespace {

std::string Lowered(std::string_view name) {
    std::string lowered(name);
    for (char& c : lowered) c = char(std::tolower(static_cast<unsigned char>(c)));
    return lowered;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const size_t split = input.find('\0');
    const std::string_view script = input.substr(0, split);
    const std::string_view ids =
        split == std::string_view::npos ? std::string_view() : input.substr(split + 1);

    ResourceScript parsed;
    try {
        parsed = ParseResourceScript(script, ids);
    } catch (const ResourceScriptError& error) {
        Fold(uint32_t(std::string_view(error.what()).size()));
        return 0;
    }
    for (const MenuResource& menu : parsed.Menus) {
        Require(parsed.FindMenu(Lowered(menu.Name)) != nullptr);
        for (const MenuPopup& popup : menu.Popups) Fold(uint32_t(popup.Items.size()));
    }
    for (const DialogResource& dialog : parsed.Dialogs) {
        Require(parsed.FindDialog(Lowered(dialog.Name)) != nullptr);
        Fold(uint32_t(dialog.Controls.size()));
    }
    return 0;
}
