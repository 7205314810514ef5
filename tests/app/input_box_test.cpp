// The InputBox on the platform layer: opened by RunInputBox, typed into and
// closed the ways a user closes it.
#include "app/input_box.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QTest>
#include <QTimer>
#include <map>
#include <string>
#include <vector>

#include "tests/support/scripted_user.h"
#include "tests/support/test_window.h"

namespace {

const std::map<int, std::string> kDefaultTexts = {{308, "0"}, {306, "0"}, {307, "2.0"}, {309, "128"}};

// Values no dialog close leaves, so that every field shows it was written.
constexpr OperationParamsRecord kUnread = {-77, -77, -77.0f, -77};

void ExpectParams(int32_t first, int32_t second, float ratio, int32_t newScale) {
    EXPECT_EQ(OperationParams.FirstPoint, first);
    EXPECT_EQ(OperationParams.SecondPoint, second);
    EXPECT_EQ(OperationParams.StretchRatio, ratio);
    EXPECT_EQ(OperationParams.NewScale, newScale);
}

class InputBox : public ::testing::Test {
  protected:
    void SetUp() override { OperationParams = kUnread; }
    HWND window_ = CreateTestWindow();
};

TEST_F(InputBox, OpensWithTheDefaultTextsEveryTime) {
    ScriptedUser user;
    user.AnswerNextDialog({.Typed = {{308, "40"}, {306, "7"}, {307, "0.5"}, {309, "64"}}});
    RunInputBox(window_);
    ExpectParams(40, 7, 0.5f, 64);

    RunInputBox(window_);  // OK at once
    ExpectParams(0, 0, 2.0f, 128);

    ASSERT_EQ(user.Dialogs().size(), 2u);
    for (const DialogSeen& seen : user.Dialogs()) {
        EXPECT_EQ(seen.Caption, "InputBox");
        EXPECT_EQ(seen.InitialTexts, kDefaultTexts);
    }
    EXPECT_TRUE(user.MessageBoxes().empty());
}

TEST_F(InputBox, EveryWayOfClosingStoresTheTexts) {
    for (const DialogClose close :
         {DialogClose::Ok, DialogClose::Enter, DialogClose::Escape, DialogClose::CloseBox}) {
        OperationParams = kUnread;
        ScriptedUser user;
        user.AnswerNextDialog({.Typed = {{308, "40"}}, .Close = close});
        RunInputBox(window_);
        EXPECT_EQ(user.Dialogs().size(), 1u) << int(close);
        ExpectParams(40, 0, 2.0f, 128);
    }
}

TEST_F(InputBox, TypedTextsAreReadByTheNumberRules) {
    ScriptedUser user;
    user.AnswerNextDialog({.Typed = {{308, " -12abc"}, {306, "4294967297"}, {307, "1d2"}, {309, " "}}});
    RunInputBox(window_);
    ExpectParams(-12, 1, 100.0f, 0);

    // The field holds 80 characters; the 80-character buffer keeps 79.
    const std::string spaces(77, ' ');
    user.AnswerNextDialog({.Typed = {{308, spaces + "123"}, {307, spaces + "1.5"}}});
    RunInputBox(window_);
    ExpectParams(12, 0, 1.0f, 128);
}

TEST_F(InputBox, TabWalksTheFieldsAndOkInTemplateOrder) {
    // Walks the focus with the Tab key once the dialog is up, then closes it.
    std::vector<int> focused;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible() || !focused.empty()) return;
        focused.push_back(DialogItemId(dialog->focusWidget()));
        for (int i = 0; i < 5; ++i) {
            QTest::keyClick(dialog->focusWidget(), Qt::Key_Tab);
            focused.push_back(DialogItemId(dialog->focusWidget()));
        }
        QTest::keyClick(dialog->focusWidget(), Qt::Key_Escape);
    });
    poll.start(5);
    RunInputBox(window_);
    EXPECT_EQ(focused, (std::vector<int>{308, 306, 307, 309, IDOK, 308}));
}

TEST_F(InputBox, ProcedureIgnoresEveryOtherCommand) {
    // Only the whole wParam 1 or 2 reads the fields; these would otherwise
    // overwrite OperationParams with what an empty read gives.
    for (const WPARAM wParam : {WPARAM(0x00010001), WPARAM(0x00020002), WPARAM(308), WPARAM(0x03000134)})
        EXPECT_EQ(InputBoxDlgProc(nullptr, WM_COMMAND, wParam, 0), 0) << wParam;
    EXPECT_EQ(InputBoxDlgProc(nullptr, WM_PAINT, IDOK, 0), 0);
    ExpectParams(kUnread.FirstPoint, kUnread.SecondPoint, kUnread.StretchRatio, kUnread.NewScale);
}

}  // namespace
