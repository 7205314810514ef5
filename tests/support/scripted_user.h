// A user at the keyboard for tests: answers the modal message boxes and
// dialogs that appear while it lives, the way a person would (real clicks
// and key presses), and records what they showed.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

struct MessageBoxSeen {
    std::string Text, Caption;
    bool WarningIcon;
};

enum class DialogClose { Ok, Enter, Escape, CloseBox };

struct DialogAnswer {
    std::map<int, std::string> Typed;  // edit field id -> text typed over its content
    DialogClose Close = DialogClose::Ok;
};

struct DialogSeen {
    std::string Caption;
    std::map<int, std::string> InitialTexts;  // edit field id -> text when it appeared
};

class ScriptedUser {
  public:
    ScriptedUser();
    ~ScriptedUser();
    ScriptedUser(const ScriptedUser&) = delete;
    ScriptedUser& operator=(const ScriptedUser&) = delete;

    // Answers for the dialogs to come, in order; a dialog with no answer
    // queued is closed with OK as it stands.
    void AnswerNextDialog(DialogAnswer answer);
    const std::vector<MessageBoxSeen>& MessageBoxes() const;
    const std::vector<DialogSeen>& Dialogs() const;

  private:
    struct Watch;
    std::unique_ptr<Watch> watch_;
};

// The one message box seen was the warning "Error Message" with this text.
// Call through ASSERT_NO_FATAL_FAILURE to stop where the box count is wrong.
inline void ExpectOneErrorMessage(const ScriptedUser& user, const std::string& text) {
    ASSERT_EQ(user.MessageBoxes().size(), 1u);
    EXPECT_EQ(user.MessageBoxes()[0].Text, text);
    EXPECT_EQ(user.MessageBoxes()[0].Caption, "Error Message");
    EXPECT_TRUE(user.MessageBoxes()[0].WarningIcon);
}
