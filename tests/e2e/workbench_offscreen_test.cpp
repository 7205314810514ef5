// The workbench run in this process (workbench_run.h); its window grabbed.
// WinMain registers its window classes once per process, as on Windows, so
// each test runs in a process of its own (ctest runs them that way).
#include <gtest/gtest.h>

#include "image/bmp_loader.h"
#include "ops/color/invert.h"
#include "tests/e2e/workbench_run.h"
#include "tests/support/file_picture.h"
#include "tests/support/scripted_user.h"
#include "tests/support/test_window.h"
#include "tools/sample_image.h"

namespace {

// The client area shows picture at its top-left and white everywhere else.
void ExpectShown(const QImage& picture) {
    // RGB32 pixels read back as opaque, so client.pixel() can equal a qRgb() value, whose alpha is
    // 255. A null QImage has width and height 0: no pixel is inside, and the whole client area
    // must then be white.
    const QImage client = GrabClientArea(MainWindow()).convertToFormat(QImage::Format_RGB32);
    // A picture larger than the client area would be compared only in part, so this stops first.
    // ASSERT leaves only this helper; the step that called it goes on.
    ASSERT_GE(client.width(), picture.width());
    ASSERT_GE(client.height(), picture.height());
    int wrong = 0;
    for (int y = 0; y < client.height(); ++y)
        for (int x = 0; x < client.width(); ++x) {
            const bool inside = x < picture.width() && y < picture.height();
            const QRgb expected = inside ? picture.pixel(x, y) : qRgb(255, 255, 255);
            wrong += client.pixel(x, y) != expected;
        }
    EXPECT_EQ(wrong, 0) << "pixels that differ from the expected window";
}

// Checks the caption and icon of each box on the way and returns the texts in the order
// MessageBoxes() lists them, so a test can compare the whole run at once.
std::vector<std::string> Texts(const ScriptedUser& user) {
    std::vector<std::string> texts;
    for (const MessageBoxSeen& box : user.MessageBoxes()) {
        EXPECT_EQ(box.Caption, "Error Message");
        EXPECT_TRUE(box.WarningIcon);
        texts.push_back(box.Text);
    }
    return texts;
}

// Choose() compares item texts exactly, so the dots and the spelling here have to match the menu.
const char* const kImageCommands[] = {"True to 256",
                                      "Color to Grayscale",
                                      "Invert",
                                      "Contrast Stretching...",
                                      "Cliping...",
                                      "Thresholding...",
                                      "Slicing without Background...",
                                      "Slicing with Background...",
                                      "Histogram Display...",
                                      "Histogram Equalization"};

TEST(Workbench, ImageCommandsBeforeOpenAnswerFileNotLoaded) {
    ScopedDriveC drive;
    ScriptedUser user;
    std::vector<Step> steps;
    // The steps run later, inside RunWorkbench, when the loop variable is gone; so each lambda
    // copies the pointer, which goes on pointing at a string literal.
    for (const char* command : kImageCommands)
        steps.push_back([command] { Choose("Color Operation", command); });
    steps.push_back([] { Choose("File", "Exit"); });
    EXPECT_EQ(RunWorkbench(steps), 0);
    EXPECT_EQ(Texts(user), std::vector<std::string>(std::size(kImageCommands), "File not loaded yet!"));
    EXPECT_TRUE(user.Dialogs().empty());
}

TEST(Workbench, OpenInvertAndAFailedOpenThroughTheMenu) {
    ScopedDriveC drive;
    const std::vector<uint8_t> input = MakePhotoBmp(90, 70);
    WriteFileBytes(drive.Path("test.bmp"), input);
    LoadedImage loaded;
    ASSERT_EQ(LoadBitmapBytes(input, loaded), LoadStatus::Loaded);
    // The expected file is the input's own file header followed by the packed image that
    // BuildInvertResult() makes from the same bytes, so the written file can be compared byte by
    // byte.
    std::vector<uint8_t> expectedInvert(kFileHeaderSize);
    StoreFileHeader(loaded.FileHeader, expectedInvert.data());
    const ResultImage inverted = BuildInvertResult(loaded);
    expectedInvert.insert(expectedInvert.end(), inverted.PackedImage.begin(), inverted.PackedImage.end());

    ScriptedUser user;
    const int exitCode = RunWorkbench({
        [] { ExpectShown(QImage()); },  // white before anything is open
        [] { Choose("File", "Open"); }, [&] { ExpectShown(FilePicture(input)); },
        [] { Choose("Color Operation", "Invert"); },
        [&] {
            EXPECT_EQ(ReadFileBytes(drive.Path("invert.bmp")), expectedInvert);
            ExpectShown(FilePicture(expectedInvert));
            // Deleting test.bmp here makes the next Open fail. The failed Open must also empty the
            // document: the Invert after it is refused, and the repaint requested through
            // InvalidateRect shows only white.
            std::remove(drive.Path("test.bmp").c_str());
        },
        [] { Choose("File", "Open"); }, [] { Choose("Color Operation", "Invert"); },
        [] { InvalidateRect(MainWindow(), nullptr, TRUE); },
        [] { ExpectShown(QImage()); },            // the document is empty: only white
        [] { WidgetOf(MainWindow())->close(); },  // the close box
    });
    EXPECT_EQ(exitCode, 0);
    // The first Open and Invert must add no box: the two texts belong to the second Open and the
    // second Invert, in that order.
    EXPECT_EQ(Texts(user),
              (std::vector<std::string>{"File c:\\test.bmp not found!", "File not loaded yet!"}));
}

// After each operation the window shows its result file decoded through the
// file's own color table.
TEST(Workbench, EveryResultIsShownAsWritten) {
    ScopedDriveC drive;
    struct Case {
        std::vector<uint8_t> Input;
        const char* Command;
        const char* Output;
    };
    const std::vector<uint8_t> photo = MakePhotoBmp(80, 64);
    // BMP rows are padded to a multiple of four bytes, and 77 pixels do not fill one: at one byte
    // a pixel, 77 becomes 80.
    const std::vector<uint8_t> gray = MakeGrayBmp(77, 50);
    const Case cases[] = {
        {photo, "True to 256", "256.bmp"},
        {photo, "Color to Grayscale", "gray.bmp"},
        {gray, "Color to Grayscale", "gray.bmp"},
        {gray, "Invert", "invert.bmp"},
        {gray, "Contrast Stretching...", "stretch.bmp"},
        {gray, "Cliping...", "cliping.bmp"},
        {gray, "Thresholding...", "threshold.bmp"},
        {gray, "Slicing without Background...", "slice.bmp"},
        {gray, "Slicing with Background...", "sliceb.bmp"},
        {gray, "Histogram Equalization", "equa.bmp"},
    };
    ScriptedUser user;
    std::vector<Step> steps;
    for (const Case& c : cases) {
        // Writing and opening the input again for each case keeps one operation's result from
        // being the next one's input.
        steps.push_back([&] {
            WriteFileBytes(drive.Path("test.bmp"), c.Input);
            Choose("File", "Open");
        });
        steps.push_back([&] { Choose("Color Operation", c.Command); });
        steps.push_back([&] {
            SCOPED_TRACE(c.Command);
            ExpectShown(FilePicture(ReadFileBytes(drive.Path(c.Output))));
            // Both grayscale cases write gray.bmp; removing it makes the second write its own
            // instead of passing on the first one's file.
            std::remove(drive.Path(c.Output).c_str());
        });
    }
    steps.push_back([] { Choose("File", "Exit"); });
    EXPECT_EQ(RunWorkbench(steps), 0);
    EXPECT_TRUE(user.MessageBoxes().empty());
}

TEST(Workbench, HistogramOpensAWindowAndLeavesTheMainWindowAsItWas) {
    ScopedDriveC drive;
    const std::vector<uint8_t> gray = MakeGrayBmp(60, 40);
    WriteFileBytes(drive.Path("test.bmp"), gray);
    const int exitCode = RunWorkbench({
        [] { Choose("File", "Open"); },
        [] { Choose("Color Operation", "Histogram Display..."); },
        [] { Choose("Color Operation", "Histogram Display..."); },
        [&] {
            EXPECT_EQ(WindowsTitled("Histogram Statistic Window").size(), 2u);
            ExpectShown(FilePicture(gray));
        },
        [&] { WidgetOf(FindWindowByTitle("Histogram Statistic Window"))->close(); },
        [&] {
            EXPECT_EQ(WindowsTitled("Histogram Statistic Window").size(),
                      1u);  // closing one does not end the program
            // Exit is chosen with one histogram window still open, and the program must end all
            // the same.
            Choose("File", "Exit");
        },
    });
    EXPECT_EQ(exitCode, 0);
}

}  // namespace
