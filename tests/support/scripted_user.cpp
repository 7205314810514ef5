/*
 * Plays the user for modal windows that block the test's own code. A repeating timer calls Look,
 * which finds the active modal widget, records what it shows and posts the click or typing that
 * will end it. Dialogs take their answers from the front of a queue, while message boxes take none
 * from it and are always answered by their OK button. The timer callback and the public accessors
 * share one Watch, so a test queues answers before the blocking call and reads the records after
 * it.
 */
#include "tests/support/scripted_user.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <deque>

#include "platform/qt/qt_bridge.h"

namespace {

std::string Latin1(const QString& text) { return text.toLatin1().toStdString(); }

void Answer(QDialog* dialog, const DialogAnswer& answer) {
    for (const auto& [id, text] : answer.Typed) {
        auto* edit = qobject_cast<QLineEdit*>(DialogItem(dialog, id));
        if (!edit) continue;
        edit->setFocus();
        // With the old text selected, the first key typed replaces it instead of adding to it.
        edit->selectAll();
        QTest::keyClicks(edit, QString::fromLatin1(text));
    }
    // A dialog without a focused child gets the key itself.
    QWidget* focused = dialog->focusWidget() ? dialog->focusWidget() : dialog;
    switch (answer.Close) {
        case DialogClose::Ok:
            // The button is found by its default flag, not by its label.
            for (QPushButton* button : dialog->findChildren<QPushButton*>())
                if (button->isDefault()) return QTest::mouseClick(button, Qt::LeftButton);
            return;
        case DialogClose::Enter: return QTest::keyClick(focused, Qt::Key_Return);
        case DialogClose::Escape: return QTest::keyClick(focused, Qt::Key_Escape);
        case DialogClose::CloseBox: dialog->close(); return;
    }
}

}  // namespace

// Polls for the topmost modal widget: timers run in every nested modal loop.
// The answer itself is a separate event, so that a modal widget opened by
// the answer is seen in its turn.
struct ScriptedUser::Watch {
    QTimer Timer;
    std::deque<DialogAnswer> Answers;
    std::vector<MessageBoxSeen> Boxes;
    std::vector<DialogSeen> Dialogs;
    // A QPointer turns null when its widget is destroyed, so a later dialog at the same address is
    // not taken for one already answered.
    std::vector<QPointer<QWidget>> Answered;

    void Look() {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible()) return;
        for (const QPointer<QWidget>& seen : Answered)
            if (seen == modal) return;
        // Marked before the answer runs, since the timer may tick again while the widget is still
        // open.
        Answered.emplace_back(modal);

        // QMessageBox is itself a QDialog, so this cast has to be tried first.
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            Boxes.push_back(
                {Latin1(box->text()), Latin1(box->windowTitle()), box->icon() == QMessageBox::Warning});
            QPointer<QMessageBox> target(box);
            QTimer::singleShot(0, box, [target] {
                if (QAbstractButton* ok = target ? target->button(QMessageBox::Ok) : nullptr)
                    QTest::mouseClick(ok, Qt::LeftButton);
            });
        } else if (auto* dialog = qobject_cast<QDialog*>(modal)) {
            DialogSeen seen{Latin1(dialog->windowTitle()), {}};
            for (QLineEdit* edit : dialog->findChildren<QLineEdit*>())
                seen.InitialTexts[DialogItemId(edit)] = Latin1(edit->text());
            // Recorded before the answer is posted, so InitialTexts holds the fields as they were
            // before any typing.
            Dialogs.push_back(seen);
            DialogAnswer answer;
            if (!Answers.empty()) {
                answer = Answers.front();
                Answers.pop_front();
            }
            QTimer::singleShot(0, dialog, [dialog, answer] { Answer(dialog, answer); });
        }
    }
};

ScriptedUser::ScriptedUser() : watch_(std::make_unique<Watch>()) {
    // The raw pointer is enough: the timer is a member of Watch, and its connection ends with it.
    QObject::connect(&watch_->Timer, &QTimer::timeout, [watch = watch_.get()] { watch->Look(); });
    watch_->Timer.start(10);
}

// Defaulted here because the unique_ptr needs the complete Watch to delete it.
ScriptedUser::~ScriptedUser() = default;

void ScriptedUser::AnswerNextDialog(DialogAnswer answer) { watch_->Answers.push_back(std::move(answer)); }

const std::vector<MessageBoxSeen>& ScriptedUser::MessageBoxes() const { return watch_->Boxes; }

const std::vector<DialogSeen>& ScriptedUser::Dialogs() const { return watch_->Dialogs; }
