// What a step that refuses tells the user: the window shows it in a warning
// box, colorop-batch prints "CAPTION: TEXT".
#pragma once

struct Refusal {
    const char* Caption;
    const char* Text;
};
