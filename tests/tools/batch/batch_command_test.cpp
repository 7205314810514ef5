// The command line of colorop-batch: operations, files, the InputBox texts
// and what makes a command line bad.
#include <gtest/gtest.h>

#include <vector>

#include "resources/resource.h"
#include "tools/batch/batch_command.h"
#include "tools/batch/batch_messages.h"

namespace {

// Takes a vector so that tests can write the arguments as a braced list. The program's own name is
// not among them: the operation comes first.
ParsedCommandLine Parse(std::vector<std::string_view> args) { return ParseCommandLine(args); }

// The error as colorop-batch tells it, or "".
std::string ErrorOf(const ParsedCommandLine& parsed) {
    // Comparing this with "" rather than testing Error makes a failed check print the message
    // itself.
    return parsed.Error ? RefusalText(*parsed.Error) : "";
}

// Each name is parsed with an input and an output, and must lead to the operation with the
// matching menu command. Histogram stands apart below because it takes an input only and leaves
// Output empty.
TEST(BatchCommandLine, EveryOperationHasItsName) {
    const struct {
        std::string_view Name;
        int Operation;  // the menu command
    } cases[] = {
        {"invert", IDM_INVERT},       {"gray", IDM_GRAYSCALE},
        {"true256", IDM_TRUE_TO_256}, {"stretch", IDM_STRETCH},
        {"clip", IDM_CLIP},           {"threshold", IDM_THRESHOLD},
        {"slice", IDM_SLICE},         {"sliceb", IDM_SLICE_BACKGROUND},
        {"equalize", IDM_EQUALIZE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const ParsedCommandLine parsed = Parse({c.Name, "in.bmp", "out.bmp"});
        // ASSERT rather than EXPECT: a refused line ends the test here, before Operation is
        // dereferenced.
        ASSERT_EQ(ErrorOf(parsed), "");
        EXPECT_FALSE(parsed.Help);
        EXPECT_EQ(parsed.Command.Operation->CommandId, c.Operation);
        EXPECT_EQ(parsed.Command.Input, "in.bmp");
        EXPECT_EQ(parsed.Command.Output, "out.bmp");
    }
    const ParsedCommandLine histogram = Parse({"histogram", "in.bmp"});
    ASSERT_EQ(ErrorOf(histogram), "");
    EXPECT_EQ(histogram.Command.Operation->CommandId, IDM_HISTOGRAM);
    EXPECT_EQ(histogram.Command.Input, "in.bmp");
    EXPECT_EQ(histogram.Command.Output, "");
}

// The defaults are compared as texts, not numbers, so "2" in place of "2.0" would fail.
TEST(BatchCommandLine, UnsetTextsAreTheDialogDefaults) {
    const DialogTexts texts = Parse({"stretch", "in.bmp", "out.bmp"}).Command.Texts;
    EXPECT_EQ(texts.FirstPoint, "0");
    EXPECT_EQ(texts.SecondPoint, "0");
    EXPECT_EQ(texts.Ratio, "2.0");
    EXPECT_EQ(texts.NewScale, "128");
}

// With the options and their texts taken out, in.bmp and out.bmp remain as first and second file.
// "-5" follows --first and so is its text, not an option; --ratio is given "1" and then ".5", and
// ".5" stays.
TEST(BatchCommandLine, OptionsGoToTheirFieldsWhereverTheyStand) {
    // Before, between and after the files; a text is taken as typed, also
    // one that looks like a negative number or is empty; the last of a
    // repeated option counts.
    const ParsedCommandLine parsed = Parse({"sliceb", "--second", " 150x", "in.bmp", "--first", "-5",
                                            "out.bmp", "--ratio", "1", "--ratio", ".5", "--scale", ""});
    ASSERT_EQ(ErrorOf(parsed), "");
    EXPECT_EQ(parsed.Command.Input, "in.bmp");
    EXPECT_EQ(parsed.Command.Output, "out.bmp");
    EXPECT_EQ(parsed.Command.Texts.FirstPoint, "-5");
    EXPECT_EQ(parsed.Command.Texts.SecondPoint, " 150x");
    EXPECT_EQ(parsed.Command.Texts.Ratio, ".5");
    EXPECT_EQ(parsed.Command.Texts.NewScale, "");
}

// Help is set even where the rest would be refused: the second line lacks its output file, and
// "blur" in the third is no operation.
TEST(BatchCommandLine, HelpWinsWherever) {
    EXPECT_TRUE(Parse({"--help"}).Help);
    EXPECT_TRUE(Parse({"stretch", "in.bmp", "-h"}).Help);
    EXPECT_TRUE(Parse({"blur", "--help"}).Help);
}

TEST(BatchCommandLine, VersionWinsWhereverButHelpComesFirst) {
    EXPECT_TRUE(Parse({"--version"}).Version);
    // The unknown option --frist comes after --version and still gives no error.
    const ParsedCommandLine amid = Parse({"stretch", "in.bmp", "--version", "--frist"});
    EXPECT_TRUE(amid.Version);
    EXPECT_EQ(ErrorOf(amid), "");
    const ParsedCommandLine both = Parse({"--version", "--help"});
    EXPECT_TRUE(both.Help);
    // Just one of the two flags is set, so a caller need not rank them again.
    EXPECT_FALSE(both.Version);
    EXPECT_FALSE(Parse({"invert", "in.bmp", "out.bmp"}).Version);
}

// With --out-dir the result is in Files instead of Command: one operation and one set of texts in
// Each, applied to every input. Inputs keep the order of the command line, even with options
// standing between them.
TEST(BatchCommandLine, OutDirTakesEveryFileAndTheTextsWhereverTheyStand) {
    const ParsedCommandLine parsed =
        Parse({"stretch", "a.bmp", "--first", "50", "--out-dir", "out", "dir/b.bmp", "--second", "150"});
    ASSERT_EQ(ErrorOf(parsed), "");
    // Checked before Files is read, as ManyFiles tells which of the two forms was parsed.
    ASSERT_TRUE(parsed.ManyFiles);
    EXPECT_EQ(parsed.Files.Each.Operation->CommandId, IDM_STRETCH);
    EXPECT_EQ(parsed.Files.Each.Texts.FirstPoint, "50");
    EXPECT_EQ(parsed.Files.Each.Texts.SecondPoint, "150");
    EXPECT_EQ(parsed.Files.OutDir, "out");
    EXPECT_EQ(parsed.Files.Inputs, (std::vector<std::string>{"a.bmp", "dir/b.bmp"}));
    // Only the last part of the input's path is kept, so dir/b.bmp becomes out/b.bmp. This is also
    // why a/p.bmp and b/p.bmp cannot go to one folder in a single run.
    EXPECT_EQ(OutputInFolder("out", "dir/b.bmp"), "out/b.bmp");
    EXPECT_EQ(OutputInFolder("/tmp/x", "a.bmp"), "/tmp/x/a.bmp");
    // One file is many files too: it goes to the folder.
    EXPECT_TRUE(Parse({"invert", "--out-dir", "out", "in.bmp"}).ManyFiles);
    EXPECT_FALSE(Parse({"invert", "in.bmp", "out.bmp"}).ManyFiles);
}

TEST(BatchCommandLine, ThreadsWhereverItStands) {
    // 0 stands for no --threads given. It cannot be mistaken for a typed value, since "--threads
    // 0" is refused.
    EXPECT_EQ(Parse({"invert", "in.bmp", "out.bmp"}).Threads, 0u);
    // The first argument is read as the operation whatever it looks like, so an option can stand
    // anywhere only after it.
    EXPECT_EQ(ErrorOf(Parse({"--threads", "1", "invert", "in.bmp", "out.bmp"})),
              "colorop-batch: unknown operation --threads");
    const ParsedCommandLine single = Parse({"invert", "--threads", "1", "in.bmp", "out.bmp"});
    EXPECT_EQ(ErrorOf(single), "");
    EXPECT_EQ(single.Threads, 1u);
    EXPECT_EQ(single.Command.Output, "out.bmp");
    // 256 is the largest count accepted; 257 is among the refused lines below.
    EXPECT_EQ(Parse({"histogram", "in.bmp", "--threads", "256"}).Threads, 256u);
    const ParsedCommandLine files =
        Parse({"equalize", "--out-dir", "out", "a.bmp", "--threads", "3", "--scale", "9"});
    EXPECT_EQ(ErrorOf(files), "");
    // In the many-file form the count is read from Files, beside the inputs it applies to.
    EXPECT_EQ(files.Files.Threads, 3u);
    EXPECT_EQ(files.Files.Each.Texts.NewScale, "9");
}

// Each line must give an error and set neither Help nor Version. The thread counts probe both ends
// of the range (0 and 257), a sign, trailing letters after a valid digit, and a number too large
// for 64 bits.
TEST(BatchCommandLine, BadCommandLinesAreRefused) {
    const std::vector<std::vector<std::string_view>> cases = {
        {},
        {"blur", "in.bmp", "out.bmp"},
        {"Invert", "in.bmp", "out.bmp"},
        {"invert", "in.bmp"},
        {"invert", "in.bmp", "out.bmp", "more.bmp"},
        {"histogram", "in.bmp", "out.bmp"},
        {"histogram"},
        {"invert", "in.bmp", "out.bmp", "--first", "1"},  // no dialog to take it
        {"histogram", "in.bmp", "--scale", "1"},
        {"stretch", "in.bmp", "out.bmp", "--first"},  // no text
        {"stretch", "in.bmp", "out.bmp", "--frist", "1"},
        {"stretch", "in.bmp", "out.bmp", "--first=1"},
        {"invert", "--out-dir"},                               // no folder
        {"invert", "--out-dir", "", "in.bmp"},                 // no folder either, not the root
        {"invert", "--out-dir", "out"},                        // no input
        {"invert", "a/p.bmp", "--out-dir", "out", "b/p.bmp"},  // one output for both
        {"invert", "--out-dir", "out", "folder/"},             // no file name
        {"histogram", "--out-dir", "out", "in.bmp"},           // writes no file
        {"invert", "--out-dir", "out", "in.bmp", "--first", "1"},
        {"invert", "in.bmp", "out.bmp", "--threads"},
        {"invert", "in.bmp", "out.bmp", "--threads", "0"},
        {"invert", "in.bmp", "out.bmp", "--threads", "257"},
        {"invert", "in.bmp", "out.bmp", "--threads", "-1"},
        {"invert", "in.bmp", "out.bmp", "--threads", "2x"},
        {"invert", "in.bmp", "out.bmp", "--threads", "99999999999999999999999"},
    };
    for (const auto& args : cases) {
        std::string line;
        // The arguments are joined into one line so that a failure names its case; the empty
        // command line shows as an empty trace.
        for (std::string_view a : args) line += std::string(a) + ' ';
        SCOPED_TRACE(line);
        const ParsedCommandLine parsed = Parse(args);
        EXPECT_FALSE(parsed.Help);
        EXPECT_FALSE(parsed.Version);
        EXPECT_NE(ErrorOf(parsed), "");
    }
}

// Pins the exact message, which the table above does not. It is the same whether the input comes
// after the empty folder or before it, so the empty text is not passed over as if the option were
// missing.
TEST(BatchCommandLine, AnEmptyOutDirNeedsAFolder) {
    EXPECT_EQ(ErrorOf(Parse({"invert", "--out-dir", "", "in.bmp"})),
              "colorop-batch: --out-dir needs a folder");
    EXPECT_EQ(ErrorOf(Parse({"invert", "in.bmp", "--out-dir", ""})),
              "colorop-batch: --out-dir needs a folder");
}

}  // namespace
