// The colorop-batch program as a script sees it: exit statuses and what goes
// to standard output and standard error.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>

#include "tests/batch/batch_files.h"
#include "tests/fixtures/bmp_builder.h"

namespace {

// Status is the exit status, or -1 if the command did not exit normally, such as when a signal
// ended it.
struct ProgramRun {
    int Status;
    std::string Out, Err;
};

// Runs inside the folder, so args can use bare file names. The shell splits args into words, and
// both streams go to files there that every run overwrites.
ProgramRun RunProgram(const BatchFolder& folder, const std::string& args) {
    const std::string command = std::string("cd '") + folder.Path("") + "' && '" COLOROP_BATCH "' " + args +
                                " > stdout.txt 2> stderr.txt";
    // system() gives a wait status, not the exit status, hence the macros below.
    const int raw = std::system(command.c_str());
    const auto text = [&](const char* name) {
        const std::vector<uint8_t> bytes = folder.Read(name);
        return std::string(bytes.begin(), bytes.end());
    };
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, text("stdout.txt"), text("stderr.txt")};
}

TEST(BatchProgram, ExitStatusesAndStreams) {
    BatchFolder folder;
    BmpFixture gray;
    gray.Width = 1;
    gray.Height = 1;
    gray.BitCount = 8;
    gray.Table = GrayRamp();
    gray.Rows = {7, 0, 0, 0};
    folder.Write("in.bmp", BuildBmp(gray));

    const ProgramRun done = RunProgram(folder, "invert in.bmp out.bmp");
    EXPECT_EQ(done.Status, 0);
    EXPECT_EQ(done.Out, "");
    EXPECT_EQ(done.Err, "");
    EXPECT_TRUE(folder.Exists("out.bmp"));

    // The input has 8 bits per pixel, so true256 refuses it: status 1, against 2 for a wrong
    // command line.
    const ProgramRun refused = RunProgram(folder, "true256 in.bmp out256.bmp");
    EXPECT_EQ(refused.Status, 1);
    EXPECT_EQ(refused.Out, "");
    EXPECT_EQ(refused.Err, "Error Message: Must be a true color bitmap!\n");

    const ProgramRun histogram = RunProgram(folder, "histogram in.bmp");
    EXPECT_EQ(histogram.Status, 0);
    // The single pixel has value 7. The newlines on both sides make it a whole line, so a count of
    // 10 would not match.
    EXPECT_NE(histogram.Out.find("\nCounts[7] 1\n"), std::string::npos);
    EXPECT_EQ(histogram.Err, "");

    // No arguments, an unknown operation and a missing output name.
    for (const char* bad : {"", "blur in.bmp out.bmp", "invert in.bmp"}) {
        SCOPED_TRACE(bad);
        const ProgramRun usage = RunProgram(folder, bad);
        EXPECT_EQ(usage.Status, 2);
        EXPECT_EQ(usage.Out, "");
        EXPECT_NE(usage.Err.find("usage: colorop-batch OP INPUT.bmp OUTPUT.bmp"), std::string::npos);
    }

    // Help that was asked for goes to standard output with status 0; after a mistake the same
    // usage goes to standard error.
    const ProgramRun help = RunProgram(folder, "--help");
    EXPECT_EQ(help.Status, 0);
    EXPECT_NE(help.Out.find("usage: colorop-batch OP INPUT.bmp OUTPUT.bmp"), std::string::npos);
    EXPECT_EQ(help.Err, "");
}

TEST(BatchProgram, VersionIsTheProjects) {
    BatchFolder folder;
    const ProgramRun version = RunProgram(folder, "--version");
    EXPECT_EQ(version.Status, 0);
    EXPECT_EQ(version.Out, "colorop-batch " PROJECT_VERSION "\n");
    EXPECT_EQ(version.Err, "");

    // Wherever it stands, it is all that happens: no file is read or written.
    const ProgramRun amid = RunProgram(folder, "invert missing.bmp out.bmp --version");
    // missing.bmp does not exist, so status 0 also shows that the input was not opened.
    EXPECT_EQ(amid.Status, 0);
    EXPECT_EQ(amid.Out, version.Out);
    EXPECT_FALSE(folder.Exists("out.bmp"));
}

}  // namespace
