// How colorop-batch names files in its messages: a name never breaks its
// line, and the quoted form is the name as a POSIX shell reads it back.
#include "tools/batch/batch_messages.h"

#include <gtest/gtest.h>
#include <stdio.h>

#include <fstream>
#include <string>

#include "tests/fixtures/temp_folder.h"

namespace {

// What bash makes of word, given as the argument of printf %s in a script.
std::string ShellReads(const std::string& word) {
    const TempFolder folder("colorop-quote");
    std::ofstream(folder.Path("word.sh")) << "printf %s " << word << '\n';
    FILE* pipe = popen(("bash '" + folder.Path("word.sh") + "'").c_str(), "r");
    std::string read;
    if (!pipe) return read;
    for (int c; (c = fgetc(pipe)) != EOF;) read += char(c);
    pclose(pipe);
    return read;
}

TEST(BatchMessages, NamesAreQuotedOnlyWhenTheyMustBe) {
    const struct {
        std::string Name;
        const char* Printed;
    } cases[] = {
        {"photo.bmp", "photo.bmp"},
        {"class/my photo (2).bmp", "class/my photo (2).bmp"},
        {"c:\\res.bmp", "c:\\res.bmp"},
        {"na\xC3\xAFve.bmp", "na\xC3\xAFve.bmp"},  // UTF-8 as it is
        {"", "''"},
        {"-", "-"},
        {"bad\nError Message: fake.bmp", "'bad'$'\\n''Error Message: fake.bmp'"},
        {"tab\there", "'tab'$'\\t''here'"},
        {"\r", "$'\\r'"},
        {std::string("nul\0x", 5), "'nul'$'\\x00''x'"},
        {"\x1b[2Jclear", "$'\\x1B''[2Jclear'"},
        {"del\x7F", "'del'$'\\x7F'"},
        {"it's.bmp", "'it'\\''s.bmp'"},
        {"'quoted'", "\\''quoted'\\'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Printed);
        const std::string quoted = QuotedName(c.Name);
        EXPECT_EQ(quoted, c.Printed);
        EXPECT_EQ(quoted.find('\n'), std::string::npos);
    }
}

// Every quoted form is a word the shell reads back as the very name (a NUL
// byte aside, which no file name holds).
TEST(BatchMessages, TheQuotedFormIsTheNameToTheShell) {
    for (const std::string name :
         {"bad\nError Message: fake.bmp", "tab\there", "it's.bmp", "'quoted'", "", "\x1b[2Jclear",
          "a\x01\x02"
          "b",
          "back\\slash\n$HOME `x`"}) {
        SCOPED_TRACE(QuotedName(name));
        EXPECT_EQ(ShellReads(QuotedName(name)), name);
    }
}

TEST(BatchMessages, ShortFileWarningGroupsTheDigits) {
    EXPECT_EQ(ShortFileWarning(268435456), "268,435,456 bytes shorter than its headers declare; read as 0");
    EXPECT_EQ(ShortFileWarning(1000), "1,000 bytes shorter than its headers declare; read as 0");
    EXPECT_EQ(ShortFileWarning(999), "999 bytes shorter than its headers declare; read as 0");
    EXPECT_EQ(ShortFileWarning(1), "1 byte shorter than its headers declare; read as 0");
}

}  // namespace
