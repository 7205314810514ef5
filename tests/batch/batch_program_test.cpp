// The colorop-batch program as a script sees it: exit statuses and what goes
// to standard output and standard error.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>

#include "tests/batch/batch_files.h"
#include "tests/fixtures/bmp_builder.h"

namespace {

struct ProgramRun {
    int status;
    std::string out, err;
};

ProgramRun RunProgram(const BatchFolder& folder, const std::string& args) {
    const std::string command = std::string("cd '") + folder.Path("") + "' && '" COLOROP_BATCH "' " + args +
                                " > stdout.txt 2> stderr.txt";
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
    gray.width = 1;
    gray.height = 1;
    gray.bitCount = 8;
    gray.table = GrayRamp();
    gray.rows = {7, 0, 0, 0};
    folder.Write("in.bmp", BuildBmp(gray));

    const ProgramRun done = RunProgram(folder, "invert in.bmp out.bmp");
    EXPECT_EQ(done.status, 0);
    EXPECT_EQ(done.out, "");
    EXPECT_EQ(done.err, "");
    EXPECT_TRUE(folder.Exists("out.bmp"));

    const ProgramRun refused = RunProgram(folder, "true256 in.bmp out256.bmp");
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.out, "");
    EXPECT_EQ(refused.err, "Error Message: Must be a true color bitmap!\n");

    const ProgramRun histogram = RunProgram(folder, "histogram in.bmp");
    EXPECT_EQ(histogram.status, 0);
    EXPECT_NE(histogram.out.find("\nCounts[7] 1\n"), std::string::npos);
    EXPECT_EQ(histogram.err, "");

    for (const char* bad : {"", "blur in.bmp out.bmp", "invert in.bmp"}) {
        SCOPED_TRACE(bad);
        const ProgramRun usage = RunProgram(folder, bad);
        EXPECT_EQ(usage.status, 2);
        EXPECT_EQ(usage.out, "");
        EXPECT_NE(usage.err.find("usage: colorop-batch OP INPUT.bmp OUTPUT.bmp"), std::string::npos);
    }

    const ProgramRun help = RunProgram(folder, "--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("usage: colorop-batch OP INPUT.bmp OUTPUT.bmp"), std::string::npos);
    EXPECT_EQ(help.err, "");
}

TEST(BatchProgram, VersionIsTheProjects) {
    BatchFolder folder;
    const ProgramRun version = RunProgram(folder, "--version");
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "colorop-batch " PROJECT_VERSION "\n");
    EXPECT_EQ(version.err, "");

    // Wherever it stands, it is all that happens: no file is read or written.
    const ProgramRun amid = RunProgram(folder, "invert missing.bmp out.bmp --version");
    EXPECT_EQ(amid.status, 0);
    EXPECT_EQ(amid.out, version.out);
    EXPECT_FALSE(folder.Exists("out.bmp"));
}

}  // namespace
