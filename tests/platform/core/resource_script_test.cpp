// The resource script reader, on the workbench's own script and on small
// scripts that show each rule.
#include <gtest/gtest.h>

#include "platform/core/embedded_resources.h"
#include "platform/core/resource_script.h"
#include "resources/resource.h"

namespace {

// Feeds text to ParseResourceScript and checks the menus and dialogs it builds, or the message of
// the error it throws. The reader takes two texts: the script, and the #define lines that give its
// symbols their numbers. The first two tests read the embedded pair and pin one menu and one
// dialog, with the ids written as plain numbers, so that a changed id shows. The other two use
// short inline scripts, one for accepted spellings and one for refusals. The constant holds the
// two style bits that the controls checked here share.
constexpr uint32_t kChildVisible = rc::kChild | rc::kVisible;

TEST(ResourceScript, TheWorkbenchMenuHasItsPopupsAndItemsInOrder) {
    const ResourceScript script = ParseResourceScript(EmbeddedResourceScript(), EmbeddedResourceIds());
    const MenuResource* menu = script.FindMenu("BMPMENU");
    ASSERT_NE(menu, nullptr);
    // The count has to stop the test when it is wrong, because both popups are indexed right after
    // it.
    ASSERT_EQ(menu->Popups.size(), 2u);
    EXPECT_EQ(menu->Popups[0].Text, "File");
    EXPECT_EQ(menu->Popups[1].Text, "Color Operation");

    struct Item {
        const char* Text;  // null: a separator
        int Id;
    };
    // An ASSERT inside the lambda returns from the lambda only, so a wrong item count in the first
    // popup still lets the second one be checked.
    auto expect = [](const MenuPopup& popup, const std::vector<Item>& items) {
        ASSERT_EQ(popup.Items.size(), items.size());
        for (size_t i = 0; i < items.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(popup.Items[i].Separator, items[i].Text == nullptr);
            // A separator is expected to have an empty text and the id 0. Its null pointer is
            // replaced here because a std::string cannot be compared with null.
            EXPECT_EQ(popup.Items[i].Text, items[i].Text ? items[i].Text : "");
            EXPECT_EQ(popup.Items[i].Id, items[i].Id);
        }
    };
    expect(menu->Popups[0], {{"Open", 1}, {"Exit", 2}});
    expect(menu->Popups[1], {{"True to 256", 40017},
                             {"Color to Grayscale", 40013},
                             {"Invert", 40014},
                             {nullptr, 0},
                             {"Contrast Stretching...", 40019},
                             {"Cliping...", 40020},
                             {"Thresholding...", 40021},
                             {"Slicing without Background...", 40022},
                             {"Slicing with Background...", 40023},
                             {nullptr, 0},
                             {"Histogram Display...", 40018},
                             {"Histogram Equalization", 40024}});
}

TEST(ResourceScript, TheInputBoxTemplateHasItsFrameAndElevenControls) {
    const ResourceScript script = ParseResourceScript(EmbeddedResourceScript(), EmbeddedResourceIds());
    const DialogResource* d = script.FindDialog("INPUTBOX");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ((std::vector<int>{d->X, d->Y, d->Width, d->Height}), (std::vector<int>{222, 17, 196, 102}));
    // The style is compared as a whole, here and for the controls, so a bit too many fails just as
    // a missing one does.
    EXPECT_EQ(d->Style, rc::kCaption | rc::kSysMenu | rc::kDsModalFrame | rc::kDsSetFont);
    EXPECT_EQ(d->Caption, "InputBox");
    EXPECT_EQ(d->FontPointSize, 8);
    EXPECT_EQ(d->FontName, "System");

    const uint32_t edit = kChildVisible | rc::kBorder | rc::kTabStop | rc::kEsAutoHScroll | rc::kEsWantReturn;
    const uint32_t label = kChildVisible | rc::kGroup;
    const uint32_t group = kChildVisible | rc::kBsGroupBox;
    // Each row gives kind, text, id, x, y, width, height and style. The order is part of the
    // check: the edit field 308 comes first, and several controls share the id -1, so only their
    // place in the list tells which is which.
    const DialogControl expected[] = {
        {ControlKind::Edit, "", 308, 59, 14, 28, 12, edit},
        {ControlKind::Edit, "", 306, 59, 33, 28, 12, edit},
        {ControlKind::Edit, "", 307, 59, 52, 28, 12, edit},
        {ControlKind::Edit, "", 309, 122, 46, 53, 12, edit},
        {ControlKind::DefPushButton, "OK", 1, 82, 82, 32, 14,
         kChildVisible | rc::kBsDefPushButton | rc::kTabStop | rc::kGroup},
        {ControlKind::GroupBox, "Contrast Stretching", -1, 5, 5, 88, 68, group},
        {ControlKind::LeftText, "first point:", -1, 8, 15, 47, 12, label},
        {ControlKind::LeftText, "ratio:", -1, 8, 51, 47, 12, label},
        {ControlKind::LeftText, "second point:", -1, 8, 33, 47, 12, label},
        {ControlKind::LeftText, "Please input gray scale", -1, 104, 21, 84, 8, label},
        {ControlKind::GroupBox, "Histogram Equalization", -1, 101, 5, 90, 68, group},
    };
    // The loop below indexes the parsed controls by the length of the expected list, so a shorter
    // result must stop here.
    ASSERT_EQ(d->Controls.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        const DialogControl& c = d->Controls[i];
        EXPECT_EQ(c.Kind, expected[i].Kind);
        EXPECT_EQ(c.Text, expected[i].Text);
        EXPECT_EQ(c.Id, expected[i].Id);
        EXPECT_EQ((std::vector<int>{c.X, c.Y, c.Width, c.Height}),
                  (std::vector<int>{expected[i].X, expected[i].Y, expected[i].Width, expected[i].Height}));
        EXPECT_EQ(c.Style, expected[i].Style);
    }
}

TEST(ResourceScript, BracesCommentsHexQuotesAndAnyCaseRead) {
    const ResourceScript script = ParseResourceScript(
        "/* a\n block */ #include \"x.h\"\n"
        "small dialog 0x10, 2, 30, -4 // negative sizes are numbers too\n"
        "caption \"say \"\"hi\"\"\"\n"
        "{ pushbutton \"Go\", ID_GO, 1, 2, 3, 4, WS_GROUP | 0x8 }\n"
        "Bar Menu { Popup \"P\" { MenuItem \"A\", -1 } }\n",
        "#pragma once\n// ids\n#define ID_GO 0x20\n");
    // The script spells the name "small", and "Bar" is looked up as "bar" below: names match in
    // any case.
    const DialogResource* d = script.FindDialog("SMALL");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->X, 16);
    EXPECT_EQ(d->Height, -4);
    EXPECT_EQ(d->Caption, "say \"hi\"");
    // No STYLE: the bordered popup of the resource compiler, with the caption bit.
    EXPECT_EQ(d->Style, 0x80000000u | rc::kBorder | rc::kSysMenu | rc::kCaption);
    ASSERT_EQ(d->Controls.size(), 1u);
    EXPECT_EQ(d->Controls[0].Kind, ControlKind::PushButton);
    EXPECT_EQ(d->Controls[0].Id, 0x20);
    // The script gives only WS_GROUP and 0x8; the other bits are defaults of the control's kind,
    // to which the written ones are added. WS_GROUP is not among the identifiers passed in, so the
    // reader knows it by itself.
    EXPECT_EQ(d->Controls[0].Style, kChildVisible | rc::kBsPushButton | rc::kTabStop | rc::kGroup | 0x8);
    ASSERT_NE(script.FindMenu("bar"), nullptr);
    EXPECT_EQ(script.FindMenu("bar")->Popups[0].Items[0].Id, -1);
    EXPECT_EQ(script.FindMenu("nothing"), nullptr);
}

TEST(ResourceScript, UnknownInputIsRefusedNamingTheLineAndWhatWasFound) {
    struct Case {
        const char* Script;
        const char* Ids;
        const char* Message;
    };
    const Case cases[] = {
        {"M MENU\nBEGIN\n POPUP \"F\"\n BEGIN\n  MENUITEM \"Open\", IDM_NONE\n END\nEND\n", "",
         "resource script line 5: unknown symbol 'IDM_NONE'"},
        {"M MENU BEGIN POPUP \"F\" BEGIN POPUP \"G\" BEGIN END END END", "",
         "resource script line 1: expected MENUITEM or END, found 'POPUP'"},
        {"D DIALOG 1, 2, 3, 4\nBEGIN\n COMBOBOX 1, 2, 3, 4, 5\nEND", "",
         "resource script line 3: expected a control (EDITTEXT, DEFPUSHBUTTON, PUSHBUTTON, GROUPBOX, LTEXT) "
         "or END, "
         "found 'COMBOBOX'"},
        {"D DIALOG 1, 2, 3 4 BEGIN END", "", "resource script line 1: expected ',', found '4'"},
        {"D DIALOGEX 1, 2, 3, 4", "",
         "resource script line 1: expected MENU or DIALOG after D, found 'DIALOGEX'"},
        {"D DIALOG 1, 2, 3, 4\nEXSTYLE 5\nBEGIN END", "",
         "resource script line 2: expected STYLE, CAPTION, FONT or BEGIN, found 'EXSTYLE'"},
        {"D DIALOG 1, 2, 3, 4\nCAPTION \"open", "", "resource script line 2: unterminated string"},
        {"#define X 1\n", "", "resource script line 1: unsupported directive #define X 1"},
        {"D DIALOG 1, 2, 3, 4 BEGIN", "",
         "resource script line 1: expected a control (EDITTEXT, DEFPUSHBUTTON, "
         "PUSHBUTTON, GROUPBOX, LTEXT) or END, found the end of the text"},
        {"D DIALOG 1, 2, 3, 4 STYLE NOT WS_GROUP BEGIN END", "",
         "resource script line 1: unknown symbol 'NOT'"},
        {"D DIALOG 12abc", "", "resource script line 1: malformed number '12a'"},
        {"D DIALOG 1; 2", "", "resource script line 1: unexpected character ';'"},
        {"", "#define A\n", "identifiers line 1: expected #define NAME number, found #define A"},
        {"", "#define\n", "identifiers line 1: expected #define NAME number, found #define"},
        {"", "#pragma\n", "identifiers line 1: expected #define NAME number, found #pragma"},
        {"", "#define A 1\nint x\n", "identifiers line 2: expected a #define, found 'int'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Script);
        try {
            ParseResourceScript(c.Script, c.Ids);
            // Reached only when the parser returns normally; without it, a script that was wrongly
            // accepted would pass unnoticed.
            ADD_FAILURE() << "accepted";
        } catch (const ResourceScriptError& error) {
            // The whole message is compared as text, so rewording an error in the reader means
            // changing its case here.
            EXPECT_STREQ(error.what(), c.Message);
        }
    }
}

}  // namespace
