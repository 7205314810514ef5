// The colorop-batch program as a script sees it: exit statuses and what goes
// to standard output and standard error.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <utility>

#include "tests/fixtures/bmp_builder.h"
#include "tests/tools/batch/batch_files.h"
#include "tests/tools/batch/batch_program.h"

namespace {

// An 8-bit picture on the gray ramp with the rows as stored.
BmpFixture Gray8(int32_t width, int32_t height, std::vector<uint8_t> rows = {}) {
    BmpFixture gray;
    gray.Width = width;
    gray.Height = height;
    gray.BitCount = 8;
    gray.Table = GrayRamp();
    gray.Rows = std::move(rows);
    return gray;
}

TEST(BatchProgram, ExitStatusesAndStreams) {
    BatchFolder folder;
    const BmpFixture gray = Gray8(1, 1, {7, 0, 0, 0});
    folder.Write("in.bmp", BuildBmp(gray));

    const ProgramRun done = RunProgram(folder, "invert in.bmp out.bmp");
    EXPECT_EQ(done.Status, 0);
    EXPECT_EQ(done.Out, "");
    EXPECT_EQ(done.Err, "");
    EXPECT_TRUE(folder.Exists("out.bmp"));

    const ProgramRun refused = RunProgram(folder, "true256 in.bmp out256.bmp");
    EXPECT_EQ(refused.Status, 1);
    EXPECT_EQ(refused.Out, "");
    EXPECT_EQ(refused.Err, "in.bmp: Error Message: Must be a true color bitmap!\n");

    const ProgramRun histogram = RunProgram(folder, "histogram in.bmp");
    EXPECT_EQ(histogram.Status, 0);
    EXPECT_NE(histogram.Out.find("\nCounts[7] 1\n"), std::string::npos);
    EXPECT_EQ(histogram.Err, "");

    for (const char* bad : {"", "blur in.bmp out.bmp", "invert in.bmp"}) {
        SCOPED_TRACE(bad);
        const ProgramRun usage = RunProgram(folder, bad);
        EXPECT_EQ(usage.Status, 2);
        EXPECT_EQ(usage.Out, "");
        EXPECT_NE(usage.Err.find("usage: colorop-batch OP INPUT.bmp OUTPUT.bmp"), std::string::npos);
    }

    const ProgramRun help = RunProgram(folder, "--help");
    EXPECT_EQ(help.Status, 0);
    EXPECT_NE(help.Out.find("usage: colorop-batch OP INPUT.bmp OUTPUT.bmp"), std::string::npos);
    EXPECT_NE(help.Out.find("--threads N"), std::string::npos);
    EXPECT_EQ(help.Err, "");
}

// The help as it stands in help.txt, byte for byte: the names of the
// operations come from the table, the rest is written out. A change to
// either shows here, to be read and then taken into help.txt.
TEST(BatchProgram, HelpIsItsStoredText) {
    BatchFolder folder;
    const std::vector<uint8_t> stored = ReadFileBytes(HELP_TEXT);
    ASSERT_FALSE(stored.empty());
    EXPECT_EQ(RunProgram(folder, "--help").Out, std::string(stored.begin(), stored.end()));
}

// A picture of several MiB, worth several bands: one thread, three and the
// default write the same file.
TEST(BatchProgram, ThreadsChangeNoByte) {
    BatchFolder folder;
    BmpFixture photo;
    photo.Width = 1500;
    photo.Height = 1200;
    photo.BitCount = 24;
    photo.Rows.resize(size_t(4500) * 1200);
    uint32_t state = 99;
    for (uint8_t& byte : photo.Rows) byte = uint8_t((state = state * 1664525 + 1013904223) >> 24);
    folder.Write("in.bmp", BuildBmp(photo));
    for (const char* op : {"gray", "true256"}) {
        SCOPED_TRACE(op);
        const std::string run = std::string(op) + " in.bmp ";
        ASSERT_EQ(RunProgram(folder, run + "default.bmp").Status, 0);
        ASSERT_EQ(RunProgram(folder, run + "one.bmp --threads 1").Status, 0);
        ASSERT_EQ(RunProgram(folder, run + "three.bmp --threads 3").Status, 0);
        EXPECT_EQ(folder.Read("one.bmp"), folder.Read("default.bmp"));
        EXPECT_EQ(folder.Read("three.bmp"), folder.Read("default.bmp"));
    }
}

// The picture is read and its result written a band at a time: under an
// address-space limit that leaves room for a few bands but not for the
// picture, it is taken all the same, with the bytes it gets without a limit,
// by the operations of one pass and of two (True to 256, equalization) and
// by the histogram. (AddressSanitizer reserves terabytes of address space for
// its shadow: no such limit can hold there.)
TEST(BatchProgram, APictureLargerThanTheAddressSpaceLeftIsTaken) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "no address-space limit holds under AddressSanitizer";
#endif
    BatchFolder folder;
    BmpFixture photo;  // 4000 x 4000 at 24 bits: 48 MB
    photo.Width = 4000;
    photo.Height = 4000;
    photo.Rows.resize(size_t(12000) * 4000);
    for (size_t i = 0; i < photo.Rows.size(); ++i) photo.Rows[i] = uint8_t(i % 251 + i / 12000);
    folder.Write("large.bmp", BuildBmp(photo));
    folder.Write("small.bmp", BuildBmp(Gray8(4, 4, std::vector<uint8_t>(16, 9))));
    // The smallest limit, to 1 MiB, under which a picture of 16 pixels runs.
    size_t fails = 16 << 10, runs = 4 << 20;
    ASSERT_EQ(RunProgram(folder, "invert small.bmp out.bmp --threads 2", "stdout.txt", runs).Status, 0);
    while (runs - fails > 1024) {
        const size_t middle = (fails + runs) / 2;
        const int status =
            RunProgram(folder, "invert small.bmp out.bmp --threads 2", "stdout.txt", middle).Status;
        (status == 0 ? runs : fails) = middle;
    }
    // Bands of 2 MiB on two threads: the band read, its result, the loaded
    // bytes of Color to Grayscale's fill bytes, the writer's buffer, and the
    // stack of the second thread (8 MiB), which a picture of one band does
    // not start. The whole picture and its result would take 96 MB.
    const size_t limit = runs + (32 << 10);
    const std::string gray = "gray large.bmp gray.bmp";
    ASSERT_EQ(RunProgram(folder, gray).Status, 0);
    const std::vector<std::string> runsOf = {"invert large.bmp", "gray large.bmp", "true256 large.bmp",
                                             "equalize gray.bmp"};
    for (const std::string& run : runsOf) {
        SCOPED_TRACE(run);
        ASSERT_EQ(RunProgram(folder, run + " free.bmp --threads 2").Status, 0);
        const ProgramRun limited = RunProgram(folder, run + " limited.bmp --threads 2", "stdout.txt", limit);
        EXPECT_EQ(limited.Status, 0) << limited.Err << "under " << limit << " KiB";
        EXPECT_TRUE(folder.Read("limited.bmp") == folder.Read("free.bmp"));
    }
    ASSERT_EQ(RunProgram(folder, "histogram large.bmp --threads 2", "free.txt").Status, 0);
    EXPECT_EQ(RunProgram(folder, "histogram large.bmp --threads 2", "limited.txt", limit).Status, 0);
    EXPECT_EQ(folder.Read("limited.txt"), folder.Read("free.txt"));
}

// Two files written as single runs write them, one refused on its own line
// with its name, no progress line when standard error is a file, and exit 1.
TEST(BatchProgram, OutDirWritesEachGoesOnAfterARefusalAndExitsOne) {
    BatchFolder folder;
    BmpFixture gray = Gray8(3, 2, {7, 100, 200, 0, 50, 60, 70, 0});
    folder.Write("a.bmp", BuildBmp(gray));
    gray.Rows = {1, 2, 3, 0, 4, 5, 6, 0};
    std::filesystem::create_directory(folder.Folder() / "sub");
    folder.Write("sub/b.bmp", BuildBmp(gray));
    std::vector<uint8_t> truncated = BuildBmp(gray);
    truncated[28] = 16;  // biBitCount 16 with no table: "Invalid color numbers!"
    folder.Write("bad.bmp", truncated);
    std::filesystem::create_directory(folder.Folder() / "out");

    const ProgramRun many = RunProgram(folder, "threshold --first 60 --out-dir out a.bmp bad.bmp sub/b.bmp");
    EXPECT_EQ(many.Status, 1);
    EXPECT_EQ(many.Out, "");
    EXPECT_EQ(many.Err, "bad.bmp: Error Message: Invalid color numbers!\n");
    EXPECT_FALSE(folder.Exists("out/bad.bmp"));
    for (const char* input : {"a.bmp", "sub/b.bmp"}) {
        SCOPED_TRACE(input);
        ASSERT_EQ(RunProgram(folder, std::string("threshold --first 60 ") + input + " one.bmp").Status, 0);
        const std::string name = std::filesystem::path(input).filename();
        EXPECT_EQ(folder.Read("out/" + name), folder.Read("one.bmp"));
    }

    const ProgramRun done = RunProgram(folder, "invert --out-dir out a.bmp sub/b.bmp");
    EXPECT_EQ(done.Status, 0);
    EXPECT_EQ(done.Err, "");
    ASSERT_EQ(RunProgram(folder, "invert a.bmp one.bmp").Status, 0);
    EXPECT_EQ(folder.Read("out/a.bmp"), folder.Read("one.bmp"));

    // A folder that is not there refuses every file, each on its line.
    const ProgramRun nowhere = RunProgram(folder, "invert --out-dir missing a.bmp sub/b.bmp");
    EXPECT_EQ(nowhere.Status, 1);
    EXPECT_NE(nowhere.Err.find("a.bmp: Error Message: Cannot write missing/a.bmp!\n"), std::string::npos);
    EXPECT_NE(nowhere.Err.find("sub/b.bmp: Error Message: Cannot write missing/b.bmp!\n"), std::string::npos);
}

// Files are written in batches, synced together and then renamed: a refused
// input, an output name that is a folder and a read-only earlier output, in
// the middle of many files, are each told and leave everything else written,
// the folder and the read-only file as they were, and no temporary file.
TEST(BatchProgram, OutDirRefusalsInABatchLeaveTheOthersWritten) {
    BatchFolder folder;
    BmpFixture gray = Gray8(3, 2);
    std::filesystem::create_directory(folder.Folder() / "out");
    std::string args = "invert --out-dir out";
    for (int i = 0; i < 100; ++i) {
        gray.Rows = {uint8_t(i), 100, 200, 0, 50, 60, uint8_t(255 - i), 0};
        std::vector<uint8_t> bytes = BuildBmp(gray);
        if (i == 40) bytes[28] = 16;  // "Invalid color numbers!"
        const std::string name = NumberedName("f", i);
        folder.Write(name, bytes);
        args += " " + name;
    }
    std::filesystem::create_directory(folder.Folder() / "out/f50.bmp");
    const std::vector<uint8_t> earlier = {'o', 'l', 'd'};
    folder.Write("out/f60.bmp", earlier);
    std::filesystem::permissions(folder.Folder() / "out/f60.bmp", std::filesystem::perms::owner_read);

    const ProgramRun many = RunProgram(folder, args);
    EXPECT_EQ(many.Status, 1);
    EXPECT_NE(many.Err.find("f40.bmp: Error Message: Invalid color numbers!\n"), std::string::npos);
    EXPECT_NE(many.Err.find("f50.bmp: Error Message: Cannot write out/f50.bmp!\n"), std::string::npos);
    EXPECT_NE(many.Err.find("f60.bmp: Error Message: Cannot write out/f60.bmp!\n"), std::string::npos);
    EXPECT_EQ(std::count(many.Err.begin(), many.Err.end(), '\n'), 3) << many.Err;
    EXPECT_TRUE(std::filesystem::is_directory(folder.Folder() / "out/f50.bmp"));
    EXPECT_EQ(folder.Read("out/f60.bmp"), earlier);
    EXPECT_FALSE(folder.Exists("out/f40.bmp"));
    for (int i : {0, 39, 41, 49, 51, 59, 61, 99}) {
        SCOPED_TRACE(i);
        const std::string name = NumberedName("f", i);
        ASSERT_EQ(RunProgram(folder, "invert " + name + " one.bmp").Status, 0);
        EXPECT_EQ(folder.Read("out/" + name), folder.Read("one.bmp"));
    }
    size_t outputs = 0;
    for (const std::filesystem::directory_entry& entry :
         std::filesystem::directory_iterator(folder.Folder() / "out")) {
        EXPECT_EQ(entry.path().extension(), ".bmp") << entry.path();
        ++outputs;
    }
    EXPECT_EQ(outputs, 99u);  // every input but the refused one, the folder and the read-only file among them
}

// On a terminal (a pseudo-terminal made by script) the progress line shows
// the files done of how many, ending in a newline.
TEST(BatchProgram, OutDirShowsProgressOnATerminal) {
    BatchFolder folder;
    const BmpFixture gray = Gray8(1, 1, {7, 0, 0, 0});
    folder.Write("a.bmp", BuildBmp(gray));
    folder.Write("b.bmp", BuildBmp(gray));
    std::filesystem::create_directory(folder.Folder() / "out");
    const std::string command = "cd '" + folder.Path("") +
                                "' && script -qec \"'" COLOROP_BATCH
                                "' invert --out-dir out a.bmp b.bmp\" /dev/null > terminal.txt";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const std::vector<uint8_t> bytes = folder.Read("terminal.txt");
    const std::string text(bytes.begin(), bytes.end());
    EXPECT_NE(text.find("2 of 2 files, "), std::string::npos) << text;
    EXPECT_NE(text.find(" files/s"), std::string::npos) << text;
    EXPECT_TRUE(folder.Exists("out/b.bmp"));
}

TEST(BatchProgram, VersionIsTheProjects) {
    BatchFolder folder;
    const ProgramRun version = RunProgram(folder, "--version");
    EXPECT_EQ(version.Status, 0);
    EXPECT_EQ(version.Out, "colorop-batch " PROJECT_VERSION "\n");
    EXPECT_EQ(version.Err, "");

    // Wherever it stands, it is all that happens: no file is read or written.
    const ProgramRun amid = RunProgram(folder, "invert missing.bmp out.bmp --version");
    EXPECT_EQ(amid.Status, 0);
    EXPECT_EQ(amid.Out, version.Out);
    EXPECT_FALSE(folder.Exists("out.bmp"));
}

// An input that cannot be opened is told by the name given and what is the
// matter with it, in the single-file form and with --out-dir alike; a name
// with a control character in it is quoted, so that the refusal stays one
// line and names no other file.
TEST(BatchProgram, AnInputThatCannotBeOpenedIsToldByItsName) {
    BatchFolder folder;
    folder.Write("in.bmp", BuildBmp(Gray8(1, 1, {7, 0, 0, 0})));
    std::filesystem::create_directory(folder.Folder() / "folder.bmp");
    ASSERT_EQ(mkfifo(folder.Path("fifo.bmp").c_str(), 0644), 0);
    std::filesystem::create_directory(folder.Folder() / "out");
    const std::string longName(5000, 'n');
    const struct {
        std::string Arg;  // as the shell reads it
        std::string Err;
        bool OutDirToo;  // "" names no file for --out-dir
    } cases[] = {
        {"missing.bmp", "missing.bmp: not found\n", true},
        {"''", "'': not found\n", false},
        {"-", "-: not found\n", true},
        {"folder.bmp", "folder.bmp: is a folder\n", true},
        {"fifo.bmp", "fifo.bmp: is not a regular file\n", true},
        {"in.bmp/x.bmp", "in.bmp/x.bmp: not a directory\n", true},
        {longName + ".bmp", longName + ".bmp: file name too long\n", true},
        {"\"$(printf 'bad\\nError Message: fake.bmp')\"", "'bad'$'\\n''Error Message: fake.bmp': not found\n",
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Err.substr(0, 60));
        const ProgramRun single = RunProgram(folder, "invert " + c.Arg + " out.bmp");
        EXPECT_EQ(single.Status, 1);
        EXPECT_EQ(single.Err, c.Err);
        EXPECT_FALSE(folder.Exists("out.bmp"));
        const ProgramRun histogram = RunProgram(folder, "histogram " + c.Arg);
        EXPECT_EQ(histogram.Status, 1);
        EXPECT_EQ(histogram.Err, c.Err);
        EXPECT_EQ(histogram.Out, "");
        if (!c.OutDirToo) continue;
        const ProgramRun many = RunProgram(folder, "invert --out-dir out " + c.Arg);
        EXPECT_EQ(many.Status, 1);
        EXPECT_EQ(many.Err, c.Err);
    }
}

// A name is the host's path as given: one that starts with "c:" is a file or
// folder of that name, not one of the workbench's drive c:.
TEST(BatchProgram, NamesThatStartWithADriveAreTheHostsPaths) {
    BatchFolder folder;
    const std::vector<uint8_t> picture = BuildBmp(Gray8(2, 1, {7, 9, 0, 0}));
    const std::vector<uint8_t> other = BuildBmp(Gray8(2, 1, {200, 100, 0, 0}));
    folder.Write("c:photo.bmp", picture);
    folder.Write("photo.bmp", other);
    std::filesystem::create_directory(folder.Folder() / "c:");
    ASSERT_EQ(RunProgram(folder, "invert photo.bmp inverted-other.bmp").Status, 0);

    std::filesystem::create_directory(folder.Folder() / "reference");
    ASSERT_EQ(RunProgram(folder, "invert --out-dir reference c:photo.bmp").Status, 0);
    const std::vector<uint8_t> inverted = folder.Read("reference/c:photo.bmp");
    ASSERT_NE(inverted, folder.Read("inverted-other.bmp"));

    const ProgramRun many = RunProgram(folder, "invert --out-dir c: c:photo.bmp");
    EXPECT_EQ(many.Status, 0) << many.Err;
    EXPECT_EQ(folder.Read("c:/c:photo.bmp"), inverted);
    EXPECT_EQ(folder.Read("c:photo.bmp"), picture);
    EXPECT_EQ(folder.Read("photo.bmp"), other);

    const ProgramRun single = RunProgram(folder, "invert c:photo.bmp 'c:\\res.bmp'");
    EXPECT_EQ(single.Status, 0) << single.Err;
    EXPECT_EQ(folder.Read("c:\\res.bmp"), inverted);
    EXPECT_FALSE(folder.Exists("res.bmp"));

    const ProgramRun histogram = RunProgram(folder, "histogram C:photo.bmp");
    EXPECT_EQ(histogram.Status, 1);
    EXPECT_EQ(histogram.Err, "C:photo.bmp: not found\n");  // not ./photo.bmp

    const ProgramRun prepare = RunProgram(folder, "prepare c:photo.bmp c:prepared.bmp");
    EXPECT_EQ(prepare.Status, 0) << prepare.Err;
    EXPECT_TRUE(folder.Exists("c:prepared.bmp"));
    EXPECT_FALSE(folder.Exists("prepared.bmp"));
}

// A file shorter than its headers declare is read with zeros, as the
// workbench reads it, and said so in one warning line; the status is that
// of the run.
TEST(BatchProgram, AShortFileIsReadWithZerosAndWarnedOf) {
    BatchFolder folder;
    std::vector<uint8_t> headersOnly = BuildBmp(Gray8(4096, 4096));  // 16,777,216 pixel bytes declared
    folder.Write("headers.bmp", headersOnly);
    std::vector<uint8_t> oneShort = BuildBmp(Gray8(1, 1, {7, 0, 0, 0}));
    oneShort.pop_back();
    folder.Write("one-short.bmp", oneShort);
    folder.Write("whole.bmp", BuildBmp(Gray8(1, 1, {7, 0, 0, 0})));
    std::filesystem::create_directory(folder.Folder() / "out");
    const std::string headersWarning =
        "headers.bmp: 16,777,216 bytes shorter than its headers declare; read as 0\n";
    const std::string oneWarning = "one-short.bmp: 1 byte shorter than its headers declare; read as 0\n";

    const ProgramRun inverted = RunProgram(folder, "invert headers.bmp out.bmp");
    EXPECT_EQ(inverted.Status, 0);
    EXPECT_EQ(inverted.Err, headersWarning);
    EXPECT_EQ(folder.Read("out.bmp").size(), kHeadersSize + 1024 + 16777216u);

    const ProgramRun counted = RunProgram(folder, "histogram one-short.bmp");
    EXPECT_EQ(counted.Status, 0);
    EXPECT_EQ(counted.Err, oneWarning);
    EXPECT_NE(counted.Out.find("\nCounts[7] 1\n"), std::string::npos);  // only a fill byte is missing

    const ProgramRun refused = RunProgram(folder, "true256 one-short.bmp out256.bmp");
    EXPECT_EQ(refused.Status, 1);
    EXPECT_EQ(refused.Err, oneWarning + "one-short.bmp: Error Message: Must be a true color bitmap!\n");

    const ProgramRun many = RunProgram(folder, "invert --out-dir out whole.bmp one-short.bmp");
    EXPECT_EQ(many.Status, 0);
    EXPECT_EQ(many.Err, oneWarning);
    EXPECT_TRUE(folder.Exists("out/one-short.bmp"));
}

// The counts that cannot be written (a full disk) are an error, exit 1.
TEST(BatchProgram, HistogramCountsThatCannotBeWrittenAreAnError) {
    BatchFolder folder;
    folder.Write("in.bmp", BuildBmp(Gray8(1, 1, {7, 0, 0, 0})));
    const ProgramRun full = RunProgram(folder, "histogram in.bmp", "/dev/full");
    EXPECT_EQ(full.Status, 1);
    EXPECT_EQ(full.Err, "in.bmp: the counts cannot be written to standard output: no space left on device\n");
    const ProgramRun written = RunProgram(folder, "histogram in.bmp");
    EXPECT_EQ(written.Status, 0);
    EXPECT_EQ(written.Err, "");
}

}  // namespace
