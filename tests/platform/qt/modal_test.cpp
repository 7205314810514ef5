// Message boxes and template dialogs, answered by the scripted user.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <array>
#include <functional>
#include <map>

#include "platform/qt/qt_bridge.h"
#include "resources/resource.h"
#include "tests/support/scripted_user.h"
#include "tests/support/test_window.h"

namespace {

// Runs probe inside the next modal loop, once the modal widget is up.
void WhileModal(std::function<void(QWidget*)> probe) {
    // A zero timer fires only once an event loop runs, so this must be called before the call that
    // blocks. The probe is copied, but whatever it captures by reference has to live until that
    // call returns. It gets null if no modal widget is up.
    QTimer::singleShot(0, [probe] { probe(QApplication::activeModalWidget()); });
}

TEST(MessageBoxA, ShowsTextAndCaptionExactlyWithTheWarningIconModalToItsOwner) {
    HWND owner = CreateTestWindow();
    ScriptedUser user;
    // These start at values the checks below reject, so a probe that never ran fails the test.
    bool ownerEnabledMeanwhile = true;
    QWidget* modalParent = nullptr;
    Qt::TextFormat format = Qt::AutoText;
    WhileModal([&](QWidget* widget) {
        modalParent = widget ? widget->parentWidget() : nullptr;
        ownerEnabledMeanwhile = WindowEnabled(owner);
        if (auto* box = qobject_cast<QMessageBox*>(widget)) format = box->textFormat();
    });
    // The tags and the ampersand would be altered if the box took the text for markup or a
    // shortcut.
    const char* text = "File c:\\test.bmp <b>not</b> found & gone!";
    EXPECT_EQ(MessageBoxA(owner, text, "Error Message", MB_OK | MB_ICONWARNING), IDOK);

    ASSERT_EQ(user.MessageBoxes().size(), 1u);
    EXPECT_EQ(user.MessageBoxes()[0].Text, text);
    EXPECT_EQ(user.MessageBoxes()[0].Caption, "Error Message");
    EXPECT_TRUE(user.MessageBoxes()[0].WarningIcon);
    EXPECT_EQ(format, Qt::PlainText);  // never read as markup
    EXPECT_EQ(modalParent, WidgetOf(owner));
    EXPECT_FALSE(ownerEnabledMeanwhile);
    // The owner is disabled only while the box is up.
    EXPECT_TRUE(WindowEnabled(owner));
}

TEST(MessageBoxA, PlainOkBoxHasNoIconAndBoxesComeInTurn) {
    HWND owner = CreateTestWindow();
    ScriptedUser user;
    EXPECT_EQ(MessageBoxA(owner, "first", "One", MB_OK), IDOK);
    EXPECT_EQ(MessageBoxA(owner, "second", "Two", MB_OK | MB_ICONWARNING), IDOK);
    ASSERT_EQ(user.MessageBoxes().size(), 2u);
    EXPECT_FALSE(user.MessageBoxes()[0].WarningIcon);
    EXPECT_EQ(user.MessageBoxes()[1].Text, "second");
    EXPECT_EQ(user.MessageBoxes()[1].Caption, "Two");
}

// A dialog procedure like the InputBox's: default texts at start; on IDOK
// or IDCANCEL it reads the four fields and ends with a result of its own.
struct DialogLog {
    WPARAM InitFocus = 0;
    LPARAM InitParam = 0;
    std::vector<WPARAM> Commands;
    std::vector<std::string> Fields;  // 308, 306, 307, 309 as read at the end
    // When false, the procedure takes IDCANCEL without ending the dialog.
    bool EndOnCancel = true;
};
// A dialog procedure is a plain function with no state of its own, so it reaches the running
// test's log through this pointer. The fixture sets it before each test and clears it after.
DialogLog* Log;

constexpr int kFields[] = {IDC_FIRST_POINT, IDC_SECOND_POINT, IDC_RATIO, IDC_NEW_SCALE};

INT_PTR CALLBACK TestDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG:
            Log->InitFocus = wParam;
            Log->InitParam = lParam;
            SetDlgItemTextA(dialog, IDC_FIRST_POINT, "0");
            SetDlgItemTextA(dialog, IDC_SECOND_POINT, "0");
            SetDlgItemTextA(dialog, IDC_RATIO, "2.0");
            SetDlgItemTextA(dialog, IDC_NEW_SCALE, "128");
            // A nonzero answer leaves setting the first focus to the dialog manager.
            return 1;
        case WM_COMMAND:
            // Recorded before any filtering, so an unexpected or repeated command shows up in the
            // log.
            Log->Commands.push_back(wParam);
            // The whole wParam is compared, so only commands with a zero high word, such as button
            // clicks, get past.
            if (wParam != IDOK && wParam != IDCANCEL) return 0;
            if (wParam == IDCANCEL && !Log->EndOnCancel) return 1;
            Log->Fields.clear();
            for (int id : kFields) {
                char text[80];
                GetDlgItemTextA(dialog, id, text, sizeof text);
                Log->Fields.push_back(text);
            }
            // The fields are read before this, while the controls are there. Adding 40 gives 41
            // for IDOK and 42 for IDCANCEL, so a caller that returned the bare command would be
            // noticed.
            EndDialog(dialog, 40 + INT_PTR(wParam));
            return 1;
    }
    return 0;
}

class InputBoxDialog : public ::testing::Test {
  protected:
    void SetUp() override { Log = &log; }
    void TearDown() override { Log = nullptr; }

    // Blocks until the procedure ends the dialog, so an answer or probe must be set up first. The
    // 77 should arrive as WM_INITDIALOG's lParam.
    INT_PTR Run() { return DialogBoxParamA(ApplicationInstance(), "INPUTBOX", owner, TestDlgProc, 77); }

    HWND owner = CreateTestWindow();
    DialogLog log;
};

TEST_F(InputBoxDialog, EveryWayOfClosingArrivesAsOneCommandAndEndsWithTheProceduresResult) {
    struct Case {
        DialogClose Close;
        WPARAM Command;
    };
    const Case cases[] = {
        {DialogClose::Ok, IDOK},
        {DialogClose::Enter, IDOK},
        {DialogClose::Escape, IDCANCEL},
        {DialogClose::CloseBox, IDCANCEL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.Close));
        // Assigned in place, so Log still points at it while the last case's commands are dropped.
        log = DialogLog{};
        ScriptedUser user;
        // Two fields are filled in and the other two keep their defaults. "-7x" is no number, yet
        // must come back as typed.
        user.AnswerNextDialog({{{IDC_FIRST_POINT, "40"}, {IDC_NEW_SCALE, "-7x"}}, c.Close});
        EXPECT_EQ(Run(), INT_PTR(40 + c.Command));

        ASSERT_EQ(user.Dialogs().size(), 1u);
        EXPECT_EQ(user.Dialogs()[0].Caption, "InputBox");
        const std::map<int, std::string> defaults = {
            {IDC_FIRST_POINT, "0"}, {IDC_SECOND_POINT, "0"}, {IDC_RATIO, "2.0"}, {IDC_NEW_SCALE, "128"}};
        EXPECT_EQ(user.Dialogs()[0].InitialTexts, defaults);
        // Exactly one command: closing must not report a second one on the way out.
        EXPECT_EQ(log.Commands, std::vector<WPARAM>{c.Command});
        EXPECT_EQ(log.Fields, (std::vector<std::string>{"40", "0", "2.0", "-7x"}));
        EXPECT_EQ(log.InitParam, 77);
    }
}

TEST_F(InputBoxDialog, OnlyEndDialogEndsIt) {
    log.EndOnCancel = false;
    bool visibleAfterEscape = false;
    WhileModal([&](QWidget* dialog) {
        QTest::keyClick(dialog->focusWidget(), Qt::Key_Escape);
        visibleAfterEscape = dialog->isVisible();
        // The close box also only sends IDCANCEL, which the procedure again declines.
        dialog->close();
        // The default button sends IDOK, the one command that ends the dialog here; without it Run
        // would not return.
        for (QPushButton* button : dialog->findChildren<QPushButton*>())
            if (button->isDefault()) QTest::mouseClick(button, Qt::LeftButton);
    });
    EXPECT_EQ(Run(), INT_PTR(40 + IDOK));
    EXPECT_TRUE(visibleAfterEscape);
    EXPECT_EQ(log.Commands, (std::vector<WPARAM>{IDCANCEL, IDCANCEL, IDOK}));
}

TEST_F(InputBoxDialog, FocusStartsAtTheFirstFieldAndTabFollowsTheTemplate) {
    std::vector<int> focusOrder;
    bool ownerEnabledMeanwhile = true;
    int firstTabStop = 0;
    WhileModal([&](QWidget* dialog) {
        ownerEnabledMeanwhile = WindowEnabled(owner);
        // The handle is turned into a control id here, inside the loop, while the control still
        // exists.
        firstTabStop = DialogItemId(WidgetOf(reinterpret_cast<HWND>(log.InitFocus)));
        // Six steps over five tab stops, so the last one shows the wrap to the start.
        for (int i = 0; i < 6; ++i) {
            QWidget* focused = dialog->focusWidget();
            if (!focused) break;
            focusOrder.push_back(DialogItemId(focused));
            QTest::keyClick(focused, Qt::Key_Tab);
        }
        if (auto* edit = qobject_cast<QLineEdit*>(DialogItem(dialog, IDC_FIRST_POINT)))
            QTest::keyClick(edit, Qt::Key_Return);
    });
    EXPECT_EQ(Run(), INT_PTR(40 + IDOK));
    // 308, 306, 307, 309, OK, and round again to 308.
    EXPECT_EQ(focusOrder, (std::vector<int>{IDC_FIRST_POINT, IDC_SECOND_POINT, IDC_RATIO, IDC_NEW_SCALE, IDOK,
                                            IDC_FIRST_POINT}));
    EXPECT_FALSE(ownerEnabledMeanwhile);
    EXPECT_EQ(firstTabStop, IDC_FIRST_POINT);  // WM_INITDIALOG's wParam
}

// Dialog units as the dialog manager reads them: a quarter of the font's
// average letter width across, an eighth of its height down, rounded half
// away from zero. The template gives the client area, placed from the
// owner's client area; the frame goes around it, as it does under wine.
TEST_F(InputBoxDialog, TheTemplatePlacesTheClientAreaAndItsControlsInDialogUnits) {
    struct Box {
        int Id, X, Y, Width, Height;
    };
    // Position and size in dialog units, relative to the dialog's client area.
    const Box controls[] = {
        {IDC_FIRST_POINT, 59, 14, 28, 12},
        {IDC_RATIO, 59, 52, 28, 12},
        {IDC_NEW_SCALE, 122, 46, 53, 12},
        {IDOK, 82, 82, 32, 14},
    };
    QRect client, frame;
    QPoint ownerOrigin;
    QFont font;
    std::map<int, QRect> placed;
    WhileModal([&](QWidget* dialog) {
        // Geometry leaves the window frame out and frameGeometry includes it. Both are copied now,
        // since the dialog is gone after Run.
        client = dialog->geometry();
        frame = dialog->frameGeometry();
        font = dialog->font();
        ownerOrigin = ClientWidgetOf(owner)->mapToGlobal(QPoint(0, 0));
        for (const Box& c : controls) placed[c.Id] = DialogItem(dialog, c.Id)->geometry();
        QTest::keyClick(DialogItem(dialog, IDC_FIRST_POINT), Qt::Key_Return);
    });
    Run();

    const QFontMetrics metrics(font);
    const int letters = metrics.horizontalAdvance("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    // The mean width of the 52 letters; adding 26, half the divisor, rounds to the nearest pixel.
    // A total of 350 gives 376 / 52 = 7.
    const int baseX = (letters + 26) / 52, baseY = metrics.height();
    // Adding half the divisor rounds halves up, which is away from zero as all units here are
    // positive. With baseX 7, 82 units are 143.5 pixels: (574 + 2) / 4 = 144.
    const auto across = [&](int units) { return (units * baseX + 2) / 4; };
    const auto down = [&](int units) { return (units * baseY + 4) / 8; };
    // As arrays, mismatching rectangles are printed by gtest as four plain numbers.
    const auto numbers = [](const QRect& r) { return std::array{r.x(), r.y(), r.width(), r.height()}; };
    const QRect expected(ownerOrigin + QPoint(across(222), down(17)), QSize(across(196), down(102)));
    EXPECT_EQ(numbers(client), numbers(expected));
    EXPECT_TRUE(frame.contains(client));
    for (const Box& c : controls) {
        SCOPED_TRACE(c.Id);
        EXPECT_EQ(numbers(placed[c.Id]),
                  numbers(QRect(across(c.X), down(c.Y), across(c.Width), down(c.Height))));
    }
}

TEST_F(InputBoxDialog, GetDlgItemTextCopiesAtMostSizeMinusOneBytes) {
    std::string lastRead;
    // 99 and the 'x' below are marks that must be overwritten, by a count of 0 and a terminator.
    UINT copied = 0, copiedIntoOne = 99;
    char one[1] = {'x'};
    ScriptedUser user;
    user.AnswerNextDialog({{{IDC_RATIO, std::string(100, '7')}}, DialogClose::Ok});
    log.EndOnCancel = true;
    // Reads the long field through a separate probe procedure run from OK.
    static std::function<void(HWND)> probe;
    // Static, so that the procedure below can use it without a capture. It refers to this test's
    // locals and must not be called after the test ends.
    probe = [&](HWND dialog) {
        char text[80];
        copied = GetDlgItemTextA(dialog, IDC_RATIO, text, sizeof text);
        lastRead = text;
        copiedIntoOne = GetDlgItemTextA(dialog, IDC_RATIO, one, 1);
    };
    auto proc = [](HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) -> INT_PTR {
        // Runs first, because TestDlgProc ends the dialog on IDOK.
        if (message == WM_COMMAND && wParam == IDOK) probe(dialog);
        return TestDlgProc(dialog, message, wParam, lParam);
    };
    EXPECT_EQ(DialogBoxParamA(ApplicationInstance(), "INPUTBOX", owner, proc, 0), INT_PTR(40 + IDOK));
    // 79 of the 100 sevens and the terminator fill the 80 bytes.
    EXPECT_EQ(copied, 79u);
    EXPECT_EQ(lastRead, std::string(79, '7'));
    EXPECT_EQ(copiedIntoOne, 0u);
    EXPECT_EQ(one[0], '\0');
}

TEST_F(InputBoxDialog, UnknownTemplateReturnsMinusOneAtOnce) {
    // No answer is scripted, as no dialog should open and the procedure should get no command.
    EXPECT_EQ(DialogBoxParamA(ApplicationInstance(), "NOSUCHBOX", owner, TestDlgProc, 0), -1);
    EXPECT_TRUE(log.Commands.empty());
}

}  // namespace
