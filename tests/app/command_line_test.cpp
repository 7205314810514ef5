// The workbench's command line: --inspector found among any other arguments.
#include "app/command_line.h"

#include <gtest/gtest.h>

namespace {

TEST(CommandLine, InspectorOptionAmongOtherArguments) {
    const struct {
        const char* Line;
        bool Asks;
    } cases[] = {
        {"", false},
        {nullptr, false},
        {"--inspector", true},
        {"  \t--inspector\t ", true},
        {"-x --no-such-option --inspector extra", true},
        {"\"two words\" --inspector", true},
        {"\"--inspector\"", true},  // the quotes are not part of it
        {"--inspectors", false},
        {"-inspector", false},
        {"--inspector=yes", false},
        {"x--inspector", false},
        {"\"--inspector extra\"", false},  // one argument holding a blank
        {"\"unclosed --inspector", false},
    };
    for (const auto& c : cases) EXPECT_EQ(AsksForInspector(c.Line), c.Asks) << (c.Line ? c.Line : "null");
}

}  // namespace
