// colorop-batch's runs: refusals as the workbench words them, the dialog's
// texts reaching the operations, the histogram listing and the output file.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <sstream>

#include "resources/resource.h"
#include "tests/fixtures/bmp_builder.h"
#include "tests/tools/batch/batch_files.h"
#include "tools/batch/batch_run.h"

namespace {

// The result of one in-process run: what RunBatchCommand returned, and the full text it wrote to
// each of its two streams.
struct RunOutcome {
    int Status;
    std::string Out, Err;
};

// Calls RunBatchCommand directly with string streams for output and errors, so a test can compare
// their whole text without starting a process.
RunOutcome RunCommand(const BatchCommand& command) {
    std::ostringstream out, err;
    const int status = RunBatchCommand(command, out, err);
    return {status, out.str(), err.str()};
}

// 4 x 2 at 8 bits: rows as stored, bottom row first.
BmpFixture Gray4x2() {
    BmpFixture f;
    f.Width = 4;
    f.Height = 2;
    f.BitCount = 8;
    f.Table = GrayRamp();
    // Counted over both rows, 0 and 16 occur three times each and 255 twice; the histogram test
    // relies on these numbers.
    f.Rows = {16, 16, 255, 255, /* top: */ 0, 0, 0, 16};
    return f;
}

// 2 x 1 at 24 bits: 6 pixel bytes and 2 fill bytes.
BmpFixture Color2x1() {
    BmpFixture f;
    f.Width = 2;
    f.Height = 1;
    f.BitCount = 24;
    // A row of 6 pixel bytes is padded to 8. The two fill bytes are deliberately not zero, so a
    // test can tell whether an operation kept, cleared or inverted them.
    f.Rows = {200, 150, 100, 0, 0, 255, 0xAA, 0xBB};
    return f;
}

// Gives each test its own folder, in which the commands it builds read and write.
class BatchRun : public ::testing::Test {
  protected:
    // Writes the picture to in.bmp and returns a command ready to run, with out.bmp named but not
    // created. A second call in the same test replaces in.bmp, so run each command before building
    // the next. Omitted texts leave DialogTexts at its defaults.
    BatchCommand Command(int operation, const BmpFixture& input, DialogTexts texts = {}) {
        BatchCommand command;
        command.Operation = FindOperation(operation);
        command.Input = folder.Write("in.bmp", BuildBmp(input));
        command.Output = folder.Path("out.bmp");
        command.Texts = std::move(texts);
        return command;
    }

    BatchFolder folder;
};

TEST_F(BatchRun, RefusalsAreTheWorkbenchMessagesAndWriteNothing) {
    BmpFixture gray200 = Gray4x2();
    // The table and ClrUsed shrink together so that the header agrees with the entries stored. The
    // picture is still 8-bit gray, but its 200 entries fall short of the 256 that equalization
    // asks for.
    gray200.Table.resize(200);
    gray200.ClrUsed = 200;
    BmpFixture sixteenBits = Color2x1();
    sixteenBits.BitCount = 16;
    BmpFixture upsideDown = Gray4x2();
    upsideDown.Height = -2;
    BmpFixture runLength = Gray4x2();
    runLength.Compression = 1;
    runLength.Rows = {4, 16, 0, 1};  // four pixels of 16, end of the picture

    // Texts holds the first point, second point, ratio and number of levels, in that order. The
    // stretch ratio row is refused because 1.5 * (200 - 0) = 300 exceeds 255. The whole scale row
    // uses 1.0 * 255 = 255, which is not larger than 255, so it gets past that rule and meets the
    // other one. The area, point and scale rows each step just outside 0 to 255, with -1 or 256.
    const struct {
        const char* Name;
        int Operation;  // the menu command
        BmpFixture Input;
        DialogTexts Texts;
        const char* Err;
    } cases[] = {
        {"true color only", IDM_TRUE_TO_256, Gray4x2(), {}, "Error Message: Must be a true color bitmap!\n"},
        {"stretch needs 256 entries",
         IDM_STRETCH,
         Color2x1(),
         {},
         "Error Message: Must be a 256 grayscale bitmap!\n"},
        {"equalize needs 256 entries",
         IDM_EQUALIZE,
         gray200,
         {},
         "Error Message: Must be a 256 grayscale bitmap!\n"},
        {"stretch ratio",
         IDM_STRETCH,
         Gray4x2(),
         {"0", "200", "1.5", "128"},
         "Error Message: StretchRatio*(SecondPoint-FirstPoint)  can not be larger than 255!\n"},
        {"stretch whole scale",
         IDM_STRETCH,
         Gray4x2(),
         {"0", "255", "1.0", "128"},
         "Error Message: The area you selected can not be the whole scale!\n"},
        {"clip area",
         IDM_CLIP,
         Gray4x2(),
         {"0", "256", "2.0", "128"},
         "Error Message: The area you selected must be within [0-255]!\n"},
        {"slice area",
         IDM_SLICE,
         Gray4x2(),
         {"-1", "255", "2.0", "128"},
         "Error Message: The area you selected must be within [0-255]!\n"},
        {"sliceb area",
         IDM_SLICE_BACKGROUND,
         Gray4x2(),
         {"0", "256", "2.0", "128"},
         "Error Message: The area you selected must be within [0-255]!\n"},
        {"threshold point",
         IDM_THRESHOLD,
         Gray4x2(),
         {"256", "0", "2.0", "128"},
         "Error Message: The point you selected must be within [0-255]\n"},
        {"new scale",
         IDM_EQUALIZE,
         Gray4x2(),
         {"0", "0", "2.0", "256"},
         "Error Message: The new scale can not be larger than 255\n"},
        {"16 bits", IDM_INVERT, sixteenBits, {}, "Error Message: Invalid color numbers!\n"},
        {"top-down rows", IDM_GRAYSCALE, upsideDown, {}, "Error Message: Invalid bitmap size!\n"},
        {"run-length rows",
         IDM_INVERT,
         runLength,
         {},
         "Error Message: Compressed bitmaps are not supported!\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const BatchCommand command = Command(c.Operation, c.Input, c.Texts);
        const RunOutcome run = RunCommand(command);
        EXPECT_EQ(run.Status, 1);
        EXPECT_EQ(run.Err, command.Input + ": " + c.Err);
        EXPECT_EQ(run.Out, "");
        // The cases share one folder, so an output left by one of them would fail this check in
        // the later ones too.
        EXPECT_FALSE(folder.Exists("out.bmp"));
    }
}

// No folder for the file, a folder or a FIFO at its name: reported, and
// whatever was there is left so. The FIFO has a reader, so that a fault fails
// the test rather than blocking it.
TEST_F(BatchRun, AnOutputThatCannotBeWrittenIsReported) {
    const std::string folderName = folder.Path("folder.bmp"), fifoName = folder.Path("fifo.bmp");
    ASSERT_EQ(mkdir(folderName.c_str(), 0755), 0);
    ASSERT_EQ(mkfifo(fifoName.c_str(), 0644), 0);
    // O_NONBLOCK lets this open return at once; without it, opening a FIFO for reading waits until
    // something opens it for writing.
    const int reader = open(fifoName.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    for (const std::string& output : {folder.Path("no-such-folder/out.bmp"), folderName, fifoName}) {
        SCOPED_TRACE(output);
        BatchCommand command = Command(IDM_INVERT, Gray4x2());
        command.Output = output;
        const RunOutcome run = RunCommand(command);
        EXPECT_EQ(run.Status, 1);
        EXPECT_EQ(run.Err, command.Input + ": Error Message: Cannot write " + command.Output + "!\n");
    }
    EXPECT_TRUE(std::filesystem::is_directory(folderName));
    EXPECT_TRUE(std::filesystem::is_fifo(fifoName));
    char byte;
    // With no writer left and nothing buffered, read returns 0. Bytes written during the run would
    // still be waiting here, because the reader has stayed open, and read would return 1.
    EXPECT_EQ(read(reader, &byte, 1), 0) << "bytes were written into the FIFO";
    close(reader);
}

// The color table of the written gray image, as levels (its blue bytes).
std::vector<int> WrittenLevels(const std::vector<uint8_t>& file, std::initializer_list<int> entries) {
    // Table entries follow the headers at four bytes each, blue first, so entry 128 is read at
    // kHeadersSize + 512. Because at() checks the range, a file that is too short throws instead
    // of being read past its end.
    std::vector<int> levels;
    for (int i : entries) levels.push_back(file.at(kHeadersSize + 4 * size_t(i)));
    return levels;
}

TEST_F(BatchRun, TheTextsReachTheirFieldsAsTheDialogParsesThem) {
    // For stretch 50 150 2.0, entries between the points rise by 2 each: 50 gives 17, 51 gives 19
    // and 150 gives 217. The 55 levels left over are spread across the 155 steps outside, so 200
    // gives 235. With ratio -1, entry 100 becomes -100, which is 156 as a byte. Clip 100 200
    // climbs 2.55 per entry, cut to whole numbers: 150 gives 127. Three levels lie 127.5 apart,
    // hence 0, 127 and 255. Texts such as "200x", "+128" and "\t3" are read as 200, 128 and 3.
    const struct {
        const char* Name;
        int Operation;  // the menu command
        DialogTexts Texts;
        // Indexes into the written color table, paired by position with Levels. The list does not
        // own its numbers; they live as long as the cases array, so do not keep a copy of it
        // beyond that.
        std::initializer_list<int> Entries;
        std::vector<int> Levels;
    } cases[] = {
        {"defaults: stretch keeps the table", IDM_STRETCH, {}, {0, 1, 128, 254, 255}, {0, 1, 128, 254, 255}},
        {"defaults: threshold at 0", IDM_THRESHOLD, {}, {0, 1, 255}, {255, 255, 255}},
        {"defaults: slice with background at 0..0", IDM_SLICE_BACKGROUND, {}, {0, 1, 200}, {255, 1, 200}},
        {"defaults: 128 levels", IDM_EQUALIZE, {}, {1, 2, 127}, {2, 4, 255}},
        {"stretch 50 150 2.0",
         IDM_STRETCH,
         {"50", "150", "2.0", "128"},
         {0, 49, 50, 51, 100, 149, 150, 200, 254, 255},
         {0, 17, 17, 19, 117, 215, 217, 235, 254, 255}},
        {"stretch with a negative ratio",
         IDM_STRETCH,
         {"0", "100", "-1", "128"},
         {1, 2, 100, 255},
         {255, 254, 156, 255}},
        {"clip 100 200", IDM_CLIP, {"100", "200x", "", ""}, {100, 101, 150, 199, 200}, {0, 2, 127, 252, 255}},
        {"threshold at +128", IDM_THRESHOLD, {"+128", "", "", ""}, {127, 128}, {0, 255}},
        {"slice 100 150", IDM_SLICE, {" 100", "150", "", ""}, {99, 100, 149, 150}, {0, 255, 255, 0}},
        {"3 levels", IDM_EQUALIZE, {"", "", "", "\t3"}, {0, 1, 2}, {0, 127, 255}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const RunOutcome run = RunCommand(Command(c.Operation, Gray4x2(), c.Texts));
        ASSERT_EQ(run.Status, 0) << run.Err;
        EXPECT_EQ(run.Out, "");
        EXPECT_EQ(run.Err, "");
        EXPECT_EQ(WrittenLevels(folder.Read("out.bmp"), c.Entries), c.Levels);
    }
}

TEST_F(BatchRun, HistogramListsTheCountsThenMaxAndMin) {
    const RunOutcome run = RunCommand(Command(IDM_HISTOGRAM, Gray4x2()));
    ASSERT_EQ(run.Status, 0);
    EXPECT_EQ(run.Err, "");
    std::string expected;
    for (int v = 0; v < 256; ++v) {
        // These add up to the eight pixels of Gray4x2: 3 + 3 + 2.
        const int count = v == 0 || v == 16 ? 3 : v == 255 ? 2 : 0;
        expected += "Counts[" + std::to_string(v) + "] " + std::to_string(count) + "\n";
    }
    // The minimum is taken over the values that occur: 253 counts are 0, yet 2 is expected.
    expected += "MaxCount 3\nMinCount 2\n";
    EXPECT_EQ(run.Out, expected);
    // The command names an output as all those built here do, but a histogram must not create it.
    EXPECT_FALSE(folder.Exists("out.bmp"));
}

TEST_F(BatchRun, OutputIsTruncatedAndMayBeTheInput) {
    BatchCommand command = Command(IDM_INVERT, Color2x1());
    // Far longer than the result, so that any old bytes left behind the new picture would show in
    // the size check below.
    folder.Write("out.bmp", std::vector<uint8_t>(5000, 0x55));
    ASSERT_EQ(RunCommand(command).Status, 0);
    const std::vector<uint8_t> inverted = folder.Read("out.bmp");
    ASSERT_EQ(inverted.size(), kHeadersSize + 8);
    // Pixel bytes inverted, fill bytes as they were.
    EXPECT_EQ(std::vector<uint8_t>(inverted.begin() + kHeadersSize, inverted.end()),
              (std::vector<uint8_t>{55, 105, 155, 255, 255, 0, 0xAA, 0xBB}));

    // Inverting the result in place gives the input back: the input is read
    // whole before the output is created.
    command.Input = command.Output;
    ASSERT_EQ(RunCommand(command).Status, 0);
    // Compares the whole file, so headers and fill bytes must also survive two inversions; a pixel
    // byte of 200 goes to 55 and back to 200.
    EXPECT_EQ(folder.Read("out.bmp"), BuildBmp(Color2x1()));
}

}  // namespace
