// The palette point transforms on the platform layer: the InputBox answered
// by a scripted user, the messages in order, the written files byte for byte
// and the display objects.
#include "ops/gray/point_map_commands.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/input_box.h"
#include "ops/gray/point_maps.h"
#include "tests/fixtures/fixture_bytes.h"
#include "tests/ops/gray/worked_levels.h"
#include "tests/support/document_flow.h"
#include "tests/support/scripted_user.h"

namespace {

// 5 x 3 with three fill bytes per row, kept as they are by every transform.
BmpFixture GrayImage() {
    // Five pixels are padded to a row of eight bytes. The levels sit on both sides of the limits
    // used below, such as 49 and 50, 127 and 128, or 149, 150 and 151.
    return {.Width = 5,
            .Height = 3,
            .BitCount = 8,
            .Table = GrayRamp(),
            .Rows = {0,   1,   49,  50,  255, 0xF1, 0xF2, 0xF3,  //
                     100, 149, 150, 151, 199, 0xF4, 0xF5, 0xF6,  //
                     127, 128, 200, 254, 7,   0xF7, 0xF8, 0xF9}};
}

using Operation = int (*)(HWND);
// SliceGrayLevels takes a flag besides the window. These wrappers fix it, so both variants fit the
// one-argument Operation pointer.
int SliceWithout(HWND window) { return SliceGrayLevels(window, 0); }
int SliceWith(HWND window) { return SliceGrayLevels(window, 1); }

// Ties a command to the name used in traces and to its output file, so one loop can run different
// transforms and still find what each wrote.
struct Command {
    const char* Name;
    Operation Run;
    const char* File;  // the output file on drive c:
};
const Command kStretch{"stretch", StretchContrast, "stretch.bmp"};
const Command kClip{"clip", ClipGrayLevels, "cliping.bmp"};
const Command kThreshold{"threshold", ThresholdGrayLevels, "threshold.bmp"};
const Command kSlice{"slice", SliceWithout, "slice.bmp"};
const Command kSliceBackground{"slice with background", SliceWith, "sliceb.bmp"};

// The keys are dialog control numbers and do not follow the parameter order: 308 feeds FirstPoint,
// 306 SecondPoint and 307 StretchRatio.
std::map<int, std::string> Typed(const char* first, const char* second, const char* ratio = "2.0") {
    return {{308, first}, {306, second}, {307, ratio}};
}

// The default ratio matches the one in Typed, so a case can leave it out in both places and still
// describe the same parameters.
OperationParamsRecord Params(int32_t first, int32_t second, float ratio = 2.0f) {
    return {.FirstPoint = first, .SecondPoint = second, .StretchRatio = ratio};
}

// The input file with its table rewritten as (g, g, g, 0), g = level(b).
std::vector<uint8_t> Expected(const BmpFixture& input, const std::function<uint8_t(uint8_t)>& level) {
    // The change is made on a copy, so the same input can serve the next case.
    BmpFixture expected = input;
    for (Quad& entry : expected.Table) {
        // The level comes from the blue byte alone and must be read before the entry is
        // overwritten.
        const uint8_t g = level(entry[0]);
        entry = {g, g, g, 0};
    }
    return BuildBmp(expected);
}

class PointTransforms : public DocumentFlow {
  protected:
    // Gives the bytes of the command's output file. The refusal tests take an empty result as the
    // sign that nothing was written.
    std::vector<uint8_t> Output(const Command& command) { return ReadFileBytes(drive.Path(command.File)); }
};

// An empty Typed leaves the dialog at its default texts. Level often calls the same map functions
// as the command and so cannot expose an error in them; Worked holds literal numbers for that.
struct ResultCase {
    const char* What;
    Command Flow;
    std::map<int, std::string> Typed;
    std::function<uint8_t(uint8_t)> Level;  // the whole table
    WorkedLevels Worked;                    // checked on the file itself
};

TEST_F(PointTransforms, WorkedExamplesWriteTheImageWithItsTableRemapped) {
    // The default points are 0 and 0. Thresholding at 0 makes every level white, the plain slice
    // covers the half-open range [0, 0) and so gives black, and the slice with background covers
    // the closed range [0, 0], so only level 0 turns white.
    const auto identity = [](uint8_t b) { return b; };
    const auto white = [](uint8_t) { return uint8_t(255); };
    const auto black = [](uint8_t) { return uint8_t(0); };
    // In the case 0 170 1.5 the product is 170 x 1.5 = 255, the largest value accepted. Level 169
    // gives 253.5, which is cut to 253.
    const ResultCase cases[] = {
        {"defaults", kStretch, {}, identity, {}},
        {"defaults", kClip, {}, white, {}},
        {"defaults", kThreshold, {}, white, {}},
        {"defaults", kSlice, {}, black, {}},
        {"defaults", kSliceBackground, {}, [](uint8_t b) { return b == 0 ? uint8_t(255) : b; }, {}},
        {"50 150 2.0", kStretch, Typed("50", "150", "2.0"),
         [](uint8_t b) { return StretchLevel(b, Params(50, 150, 2.0f)); }, kStretch50To150By2},
        {"0 45 0.5: single-precision s takes 255 to 254", kStretch, Typed("0", "45", "0.5"),
         [](uint8_t b) { return StretchLevel(b, Params(0, 45, 0.5f)); }, kStretch0To45ByHalf},
        {"0 100 -1.0 wraps", kStretch, Typed("0", "100", "-1.0"),
         [](uint8_t b) { return StretchLevel(b, Params(0, 100, -1.0f)); }, kStretch0To100ByMinus1},
        {"P = 255 passes",
         kStretch,
         Typed("0", "170", "1.5"),
         [](uint8_t b) { return StretchLevel(b, Params(0, 170, 1.5f)); },
         {{169, 253}, {170, 255}, {255, 255}}},
        {"0 254 1.0", kStretch, Typed("0", "254", "1.0"), identity, {}},
        // D * ratio is NaN and passes; NaN levels give 0.
        {"0 0 1e39", kStretch, Typed("0", "0", "1e39"), black, {}},
        {"100 200", kClip, Typed("100", "200"), [](uint8_t b) { return ClipLevel(b, Params(100, 200)); },
         kClip100To200},
        {"0 255", kClip, Typed("0", "255"), identity, {}},
        {"128", kThreshold, Typed("128", "0"), [](uint8_t b) { return uint8_t(b < 128 ? 0 : 255); }, {}},
        {"-5", kThreshold, Typed("-5", "0"), white, {}},
        {"255", kThreshold, Typed("255", "0"), [](uint8_t b) { return uint8_t(b == 255 ? 255 : 0); }, {}},
        {"100 150",
         kSlice,
         Typed("100", "150"),
         [](uint8_t b) { return uint8_t(b >= 100 && b < 150 ? 255 : 0); },
         {}},
        {"100 150",
         kSliceBackground,
         Typed("100", "150"),
         [](uint8_t b) { return b >= 100 && b <= 150 ? uint8_t(255) : b; },
         {}},
        {"200 100", kSlice, Typed("200", "100"), black, {}},
        {"200 100", kSliceBackground, Typed("200", "100"), identity, {}},
    };
    const BmpFixture input = GrayImage();
    // One load serves all the cases. The default clip already turns the whole table white, so the
    // cases after it can pass only if each command starts from the loaded image and not from the
    // last result.
    Load(input);
    for (const ResultCase& c : cases) {
        SCOPED_TRACE(std::string(c.Flow.Name) + " " + c.What);
        // A new user for each case keeps the dialog and message counts below limited to this run.
        ScriptedUser user;
        // The answer has to be queued first, because the command opens its dialog and reads the
        // values within the single call below.
        user.AnswerNextDialog({.Typed = c.Typed});
        ASSERT_EQ(c.Flow.Run(window), 1);
        EXPECT_EQ(user.Dialogs().size(), 1u);
        EXPECT_TRUE(user.MessageBoxes().empty());

        const std::vector<uint8_t> file = Output(c.Flow);
        EXPECT_EQ(file, Expected(input, c.Level));
        // Headers of 14 + 40 bytes, a table of 256 x 4 and three rows of 8 make 1102 bytes. The
        // check is fatal because the loop below indexes into the file.
        ASSERT_EQ(file.size(), 54 + 1024 + 24u);
        for (const auto& [b, g] : c.Worked) {
            // Entry b starts at 54 + 4 x b, so level 170 is read from bytes 734 to 737.
            const std::vector<uint8_t> entry(file.begin() + 54 + 4 * b, file.begin() + 58 + 4 * b);
            EXPECT_EQ(entry, (std::vector<uint8_t>{uint8_t(g), uint8_t(g), uint8_t(g), 0})) << "b = " << b;
        }
    }
}

struct RefusalCase {
    Command Flow;
    std::map<int, std::string> Typed;
    const char* Message;
};

TEST_F(PointTransforms, ParameterTestsShowTheFirstFailureAndChangeNothing) {
    const char* tooLarge = "StretchRatio*(SecondPoint-FirstPoint)  can not be larger than 255!";
    const char* wholeScale = "The area you selected can not be the whole scale!";
    const char* area = "The area you selected must be within [0-255]!";
    // For -10 250 0.1 the product is only 26, so it is the span of 260 that draws the whole-scale
    // message. The area cases have a span of 256, one above the limit.
    const RefusalCase cases[] = {
        {kStretch, Typed("0", "200", "1.5"), tooLarge},    // P = 300
        {kStretch, Typed("0", "300", "1.0"), tooLarge},    // both fail: A is tested first
        {kStretch, Typed("0", "255", "1.0"), wholeScale},  // P = 255 passes, D = 255 does not
        {kStretch, Typed("-10", "250", "0.1"), wholeScale},
        {kStretch, Typed("0", "1", "1e39"), tooLarge},  // infinity
        {kClip, Typed("0", "256"), area},
        {kSlice, Typed("0", "256"), area},
        {kSliceBackground, Typed("-1", "255"), area},
        {kThreshold, Typed("256", "0"), "The point you selected must be within [0-255]"},
    };
    Load(GrayImage());
    // The handles are noted before the loop. Finding the same ones afterwards shows that no
    // refusal replaced a display object.
    const HPALETTE palette = Document.Palette;
    const HBITMAP bitmap = Document.Bitmap;
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(std::string(c.Flow.Name) + " " + c.Message);
        ScriptedUser user;
        user.AnswerNextDialog({.Typed = c.Typed});
        EXPECT_EQ(c.Flow.Run(window), 0);
        EXPECT_EQ(user.Dialogs().size(), 1u);
        // A fatal failure inside a helper ends only the helper, so the macro is needed to stop the
        // test here as well.
        ASSERT_NO_FATAL_FAILURE(ExpectOneErrorMessage(user, c.Message));
        EXPECT_EQ(OperationParams.FirstPoint, std::stoi(c.Typed.at(308)));  // the typed values stay
        EXPECT_EQ(OperationParams.SecondPoint, std::stoi(c.Typed.at(306)));
        EXPECT_TRUE(Output(c.Flow).empty());
    }
    EXPECT_EQ(Document.Palette, palette);
    EXPECT_EQ(Document.Bitmap, bitmap);
}

// The first image has 8 bits per pixel but declares only 200 entries, and the second, at 24 bits,
// has no table. What counts is the number of entries, not the depth.
TEST_F(PointTransforms, ImageWithoutA256EntryTableIsRefusedBeforeTheDialog) {
    const BmpFixture refused[] = {
        {.Width = 1,
         .Height = 1,
         .BitCount = 8,
         .ClrUsed = 200,
         .Table = std::vector<Quad>(200),
         .Rows = {0, 0, 0, 0}},
        {.Width = 1, .Height = 1, .BitCount = 24, .Rows = {1, 2, 3, 0}},
    };
    for (const BmpFixture& f : refused) {
        Load(f);
        for (const Command& command : {kStretch, kClip, kThreshold, kSlice, kSliceBackground}) {
            SCOPED_TRACE(command.Name);
            // No answer is queued, since the refusal has to come before any dialog opens.
            ScriptedUser user;
            EXPECT_EQ(command.Run(window), 0);
            EXPECT_TRUE(user.Dialogs().empty());
            ASSERT_NO_FATAL_FAILURE(ExpectOneErrorMessage(user, "Must be a 256 grayscale bitmap!"));
            EXPECT_TRUE(Output(command).empty());
        }
    }
}

// Leaving the dialog by Escape or the close box does not cancel the command: the result must be
// the same as with Enter.
TEST_F(PointTransforms, EscapeAndTheCloseBoxGoOnWithTheTypedValues) {
    const BmpFixture input = GrayImage();
    Load(input);
    for (const DialogClose close : {DialogClose::Escape, DialogClose::CloseBox, DialogClose::Enter}) {
        ScriptedUser user;
        // Only the first point is typed, as the threshold depends on no other value. Level 40
        // itself already turns white.
        user.AnswerNextDialog({.Typed = {{308, "40"}}, .Close = close});
        ASSERT_EQ(ThresholdGrayLevels(window), 1) << int(close);
        EXPECT_EQ(OperationParams.FirstPoint, 40);
        EXPECT_EQ(Output(kThreshold), Expected(input, [](uint8_t b) { return uint8_t(b < 40 ? 0 : 255); }));
    }
}

TEST_F(PointTransforms, ColoredTableIsMappedThroughItsBlueBytes) {
    // Any bit depth is accepted once the table has 256 entries.
    BmpFixture f{.Width = 8,
                 .Height = 2,
                 .BitCount = 4,
                 .ClrUsed = 256,
                 .Table = GrayRamp(),
                 .Rows = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF}};
    // In both entries green would decide the other way from blue, so a map reading the wrong byte,
    // or a weighted gray dominated by green, would show.
    f.Table[1] = {10, 200, 30, 0};     // blue 10: black
    f.Table[2] = {200, 10, 30, 0x77};  // blue 200: white, reserved cleared
    Load(f);
    ScriptedUser user;
    user.AnswerNextDialog({.Typed = {{308, "128"}}});
    ASSERT_EQ(ThresholdGrayLevels(window), 1);

    const std::vector<uint8_t> file = Output(kThreshold);
    EXPECT_EQ(file, Expected(f, [](uint8_t b) { return uint8_t(b < 128 ? 0 : 255); }));
    // Bytes 58 to 65 hold entries 1 and 2, the two coloured ones.
    EXPECT_EQ(std::vector<uint8_t>(file.begin() + 58, file.begin() + 66),
              (std::vector<uint8_t>{0, 0, 0, 0, 255, 255, 255, 0}));
}

TEST_F(PointTransforms, ResultIsShownAndRewrittenFromTheLoadedImageEachTime) {
    const BmpFixture input = GrayImage();
    Load(input);
    // The old file is longer than the 1102 bytes of the result, so a tail left behind would fail
    // the comparison.
    WriteFileBytes(drive.Path("sliceb.bmp"), std::vector<uint8_t>(5000, 1));  // truncated on rewrite
    const auto level = [](uint8_t b) { return b >= 100 && b <= 150 ? uint8_t(255) : b; };
    for (int run = 0; run < 2; ++run) {
        ScriptedUser user;
        user.AnswerNextDialog({.Typed = Typed("100", "150")});
        ASSERT_EQ(SliceGrayLevels(window, 1), 1);
        EXPECT_EQ(Output(kSliceBackground), Expected(input, level));
    }

    // The palette on display is separate from the table in the file, so it is checked on its own
    // against the same map.
    const std::vector<PALETTEENTRY> palette = PaletteOf(Document.Palette);
    ASSERT_EQ(palette.size(), 256u);
    for (int i = 0; i < 256; ++i) {
        const uint8_t g = level(uint8_t(i));
        EXPECT_EQ(EntryFields(palette[i]), (std::vector<int>{g, g, g, 0})) << i;
    }
    // Rows are stored bottom-up: the picture's top row is the last stored
    // one (127, 128, 200, 254, 7), its bottom row the first (0, 1, 49, 50, 255).
    const QImage picture = BitmapPicture(Document.Bitmap);
    ASSERT_EQ(picture.size(), QSize(5, 3));
    // Level 127 lies inside 100 to 150 and shows white, while 200 beside it lies outside and keeps
    // its gray.
    EXPECT_EQ(picture.pixel(0, 0), qRgb(255, 255, 255));
    EXPECT_EQ(picture.pixel(2, 0), qRgb(200, 200, 200));
    // 151 is the first level past the closed upper limit, so it must come through unchanged.
    EXPECT_EQ(picture.pixel(3, 1), qRgb(151, 151, 151));
    EXPECT_EQ(picture.pixel(4, 2), qRgb(255, 255, 255));
    EXPECT_EQ(picture.pixel(3, 2), qRgb(50, 50, 50));
}

}  // namespace
