// Reading the resource script's menus and dialog templates: the subset the
// workbench's script uses. No window system.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// Style bits the templates carry, with their resource-compiler values.
namespace rc {
inline constexpr uint32_t kPopup = 0x80000000;
inline constexpr uint32_t kChild = 0x40000000;
inline constexpr uint32_t kVisible = 0x10000000;
inline constexpr uint32_t kCaption = 0x00C00000;
inline constexpr uint32_t kBorder = 0x00800000;
inline constexpr uint32_t kSysMenu = 0x00080000;
inline constexpr uint32_t kGroup = 0x00020000;
inline constexpr uint32_t kTabStop = 0x00010000;
inline constexpr uint32_t kDsSetFont = 0x40;
inline constexpr uint32_t kDsModalFrame = 0x80;
inline constexpr uint32_t kEsLeft = 0x0000;
inline constexpr uint32_t kEsAutoHScroll = 0x0080;
inline constexpr uint32_t kEsWantReturn = 0x1000;
inline constexpr uint32_t kBsPushButton = 0x0;
inline constexpr uint32_t kBsDefPushButton = 0x1;
inline constexpr uint32_t kBsGroupBox = 0x7;
inline constexpr uint32_t kSsLeft = 0x0;
}  // namespace rc

struct MenuItem {
    std::string Text;  // empty for a separator
    int Id = 0;
    bool Separator = false;
};

struct MenuPopup {
    std::string Text;
    std::vector<MenuItem> Items;
};

struct MenuResource {
    std::string Name;
    std::vector<MenuPopup> Popups;
};

enum class ControlKind { Edit, DefPushButton, PushButton, GroupBox, LeftText };

struct DialogControl {
    ControlKind Kind = ControlKind::Edit;
    std::string Text;
    int Id = 0;
    int X = 0, Y = 0, Width = 0, Height = 0;  // dialog units
    uint32_t Style = 0;                       // with the kind's default bits
};

struct DialogResource {
    std::string Name;
    int X = 0, Y = 0, Width = 0, Height = 0;  // dialog units
    uint32_t Style = 0;
    std::string Caption;
    int FontPointSize = 0;
    std::string FontName;
    std::vector<DialogControl> Controls;  // template order
};

struct ResourceScript {
    std::vector<MenuResource> Menus;
    std::vector<DialogResource> Dialogs;

    // By name, ignoring case as resource names do; null if absent.
    const MenuResource* FindMenu(std::string_view name) const;
    const DialogResource* FindDialog(std::string_view name) const;
};

// What the script holds, or a ResourceScriptError naming the line and what
// was found there. ids is the text of the identifiers header (#define NAME
// number lines) whose names the script uses.
struct ResourceScriptError : std::runtime_error {
    using std::runtime_error::runtime_error;
};
ResourceScript ParseResourceScript(std::string_view script, std::string_view ids);
