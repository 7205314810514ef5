// What a step that refuses tells the user, from every step that can refuse
// (the loader, an operation's checks, the writer, prepare, the command line)
// to every front end, which shows it as given: the window in a warning box
// captioned Caption, colorop-batch as "CAPTION: TEXT" after the input's name.
// A refusal without a caption is a reason about a named file, told after
// its name ("not found"). The texts are owned: the writer's and prepare's are
// built when they refuse. That costs an allocation only when something is
// refused; a check that passes returns no refusal at all.
#pragma once

#include <string>

struct Refusal {
    std::string Caption;
    std::string Text;
};

// The caption of the workbench's refusals (the loader's "ErrorMessage" for
// memory is the one other).
inline constexpr const char* kErrorCaption = "Error Message";
