// "Histogram Equalization" through the real platform layer: the InputBox
// answered by a scripted user, the messages, the display objects and the
// written file.
#include <gtest/gtest.h>

#include <string>

#include "ops/histogram/equalize_command.h"
#include "app/input_box.h"
#include "tests/support/document_flow.h"
#include "tests/support/scripted_user.h"

namespace {

// 3 x 2 with a fill byte per row: levels 10, 20 and 30 on two pixels each,
// so their cumulative shares are float(1/3), float(2/3) and 1.
BmpFixture ThreeLevels() {
    return {.Width = 3,
            .Height = 2,
            .BitCount = 8,
            .Table = MarkedTable(),
            .Rows = {10, 10, 20, 0xEE, 20, 30, 30, 0xEE}};
}

// The loaded table with entries 0 .. newScale - 1 turned into the grays
// 255 x L / (newScale - 1) (integer division truncates as the operation does).
std::vector<Quad> EqualizedTable(int newScale) {
    std::vector<Quad> table = MarkedTable();
    for (int level = 0; level < newScale; ++level) {
        const uint8_t g = uint8_t(255 * level / (newScale - 1));
        table[level] = {g, g, g, 0};
    }
    return table;
}

DialogAnswer TypedScale(const char* text, DialogClose close = DialogClose::Ok) {
    return DialogAnswer{.Typed = {{309, text}}, .Close = close};
}

class EqualizeFlow : public DocumentFlow {
  protected:
    std::vector<uint8_t> Output() { return ReadFileBytes(drive.Path("equa.bmp")); }
};

TEST_F(EqualizeFlow, DefaultScaleWritesTheRemappedImageAndShowsIt) {
    Load(ThreeLevels());
    WriteFileBytes(drive.Path("equa.bmp"), std::vector<uint8_t>(5000, 1));  // truncated on rewrite

    ScriptedUser user;  // the dialog is answered with OK: NewScale 128
    ASSERT_EQ(EqualizeHistogram(window), 1);
    EXPECT_TRUE(user.MessageBoxes().empty());
    ASSERT_EQ(user.Dialogs().size(), 1u);
    EXPECT_EQ(OperationParams.NewScale, 128);

    // 1/3, 2/3 and 1 of 127 truncate to 42, 84 and 127; fill bytes become 0.
    BmpFixture expected = ThreeLevels();
    expected.Table = EqualizedTable(128);
    expected.Rows = {42, 42, 84, 0, 84, 127, 127, 0};
    EXPECT_EQ(Output(), BuildBmp(expected));

    // The palette shown is black from 128 on, where the file keeps the loaded entries.
    const std::vector<PALETTEENTRY> palette = PaletteOf(Document.Palette);
    ASSERT_EQ(palette.size(), 256u);
    EXPECT_EQ((std::vector<int>{palette[1].peRed, palette[1].peGreen, palette[1].peBlue}),
              (std::vector<int>{2, 2, 2}));
    EXPECT_EQ(palette[127].peRed, 255);
    for (int i = 128; i < 256; ++i)
        EXPECT_EQ(palette[i].peRed | palette[i].peGreen | palette[i].peBlue, 0) << i;

    // Top row = the last stored row: levels 84, 127, 127 show as 255 x 84 / 127 = 168 and white.
    const QImage picture = BitmapPicture(Document.Bitmap);
    ASSERT_EQ(picture.size(), QSize(3, 2));
    EXPECT_EQ(picture.pixel(0, 0), qRgb(168, 168, 168));
    EXPECT_EQ(picture.pixel(2, 0), qRgb(255, 255, 255));
    EXPECT_EQ(picture.pixel(0, 1), qRgb(84, 84, 84));
}

TEST_F(EqualizeFlow, LargestScaleIsAcceptedHoweverTheDialogCloses) {
    for (const DialogClose close :
         {DialogClose::Ok, DialogClose::Enter, DialogClose::Escape, DialogClose::CloseBox}) {
        Load(ThreeLevels());
        ScriptedUser user;
        user.AnswerNextDialog(TypedScale("255", close));
        ASSERT_EQ(EqualizeHistogram(window), 1);
        EXPECT_TRUE(user.MessageBoxes().empty());

        // 1/3, 2/3 and 1 of 254: 84.67, 169.33, 254.
        BmpFixture expected = ThreeLevels();
        expected.Table = EqualizedTable(255);
        expected.Rows = {84, 84, 169, 0, 169, 254, 254, 0};
        EXPECT_EQ(Output(), BuildBmp(expected));
        EXPECT_EQ(PaletteOf(Document.Palette)[255].peRed, 0);
    }
}

TEST_F(EqualizeFlow, ScaleAbove255IsRefusedAfterTheDialogAndChangesNothing) {
    Load(ThreeLevels());
    const HPALETTE palette = Document.Palette;
    const HBITMAP bitmap = Document.Bitmap;
    for (const char* typed : {"256", "1000"}) {
        ScriptedUser user;
        user.AnswerNextDialog(TypedScale(typed));
        EXPECT_EQ(EqualizeHistogram(window), 0);
        EXPECT_EQ(user.Dialogs().size(), 1u);
        ASSERT_NO_FATAL_FAILURE(ExpectOneErrorMessage(user, "The new scale can not be larger than 255"));
        EXPECT_EQ(OperationParams.NewScale, std::stoi(typed));  // the value stays
    }
    EXPECT_EQ(Document.Palette, palette);
    EXPECT_EQ(Document.Bitmap, bitmap);
    EXPECT_TRUE(Output().empty());
}

TEST_F(EqualizeFlow, ImageWithoutA256EntryTableIsRefusedWithoutTheDialog) {
    const BmpFixture refused[] = {
        {.Width = 1, .Height = 1, .BitCount = 24, .Rows = {1, 2, 3, 0}},
        {.Width = 1,
         .Height = 1,
         .BitCount = 8,
         .ClrUsed = 255,
         .Table = std::vector<Quad>(255),
         .Rows = {0, 0, 0, 0}},
        {.Width = 8, .Height = 1, .BitCount = 1, .Table = std::vector<Quad>(2), .Rows = {0xF0, 0, 0, 0}},
    };
    for (const BmpFixture& f : refused) {
        Load(f);
        ScriptedUser user;
        EXPECT_EQ(EqualizeHistogram(window), 0);
        EXPECT_TRUE(user.Dialogs().empty());
        ASSERT_NO_FATAL_FAILURE(ExpectOneErrorMessage(user, "Must be a 256 grayscale bitmap!"));
    }
    EXPECT_TRUE(Output().empty());
}

TEST_F(EqualizeFlow, ScaleOfOneOrLessWritesABlackImage) {
    for (const char* typed : {"1", "0", "-5"}) {
        Load(ThreeLevels());
        ScriptedUser user;
        user.AnswerNextDialog(TypedScale(typed));
        ASSERT_EQ(EqualizeHistogram(window), 1) << typed;
        EXPECT_TRUE(user.MessageBoxes().empty());

        BmpFixture expected = ThreeLevels();
        expected.Table[0] = {0, 0, 0, 0};
        expected.Rows = {0, 0, 0, 0, 0, 0, 0, 0};
        EXPECT_EQ(Output(), BuildBmp(expected)) << typed;
        EXPECT_EQ(BitmapPicture(Document.Bitmap).pixel(1, 1), qRgb(0, 0, 0));
    }
}

TEST_F(EqualizeFlow, SingleGrayImageTurnsWhiteAndScaleTwoSplitsAtTheTop) {
    struct Case {
        const char* Typed;
        std::vector<uint8_t> Rows, Remapped;
    };
    const Case cases[] = {
        // One gray: cumulative 1 everywhere, all pixels at the top level.
        {"128", {77, 77, 77, 0, 77, 77, 77, 0}, {127, 127, 127, 0, 127, 127, 127, 0}},
        // Two levels: only the highest occupied one reaches 1.0.
        {"2", {5, 5, 5, 0, 5, 5, 6, 0}, {0, 0, 0, 0, 0, 0, 1, 0}},
    };
    for (const Case& c : cases) {
        BmpFixture f = ThreeLevels();
        f.Rows = c.Rows;
        Load(f);
        ScriptedUser user;
        user.AnswerNextDialog(TypedScale(c.Typed));
        ASSERT_EQ(EqualizeHistogram(window), 1);

        BmpFixture expected = f;
        expected.Table = EqualizedTable(std::stoi(c.Typed));
        expected.Rows = c.Remapped;
        EXPECT_EQ(Output(), BuildBmp(expected)) << c.Typed;
        EXPECT_EQ(BitmapPicture(Document.Bitmap).pixel(2, 0), qRgb(255, 255, 255)) << c.Typed;
    }
}

TEST_F(EqualizeFlow, SinglePrecisionSumMissesTheTopLevel) {
    // 12 pixels on 12 levels: the float running sum ends at 0.99999988, and
    // 0.99999988 x 127 truncates to 126.
    BmpFixture f{.Width = 4, .Height = 3, .BitCount = 8, .Table = MarkedTable()};
    for (int i = 0; i < 12; ++i) f.Rows.push_back(uint8_t(20 * i));
    Load(f);
    ScriptedUser user;
    ASSERT_EQ(EqualizeHistogram(window), 1);
    const std::vector<uint8_t> file = Output();
    ASSERT_EQ(file.size(), 1078u + 12u);
    EXPECT_EQ(file.back(), 126);
}

TEST_F(EqualizeFlow, ImageWithoutPixelsStillWritesItsTable) {
    Load({.Width = 0, .Height = 0, .BitCount = 8, .Table = MarkedTable()});
    ScriptedUser user;
    ASSERT_EQ(EqualizeHistogram(window), 1);
    EXPECT_EQ(Output(), BuildBmp({.Width = 0, .Height = 0, .BitCount = 8, .Table = EqualizedTable(128)}));
}

TEST_F(EqualizeFlow, FullTableOnAOneBitImageIsTakenAndStaysWithinItsRows) {
    // Width 40 at 1 bit: rows of 8 bytes, each byte taken as one pixel.
    BmpFixture f{.Width = 40,
                 .Height = 1,
                 .BitCount = 1,
                 .ClrUsed = 256,
                 .Table = MarkedTable(),
                 .Rows = {9, 9, 9, 9, 9, 9, 9, 9}};
    Load(f);
    ScriptedUser user;
    ASSERT_EQ(EqualizeHistogram(window), 1);
    EXPECT_TRUE(user.MessageBoxes().empty());

    // 8 of Width x Height = 40 pixels counted: 0.2 x 127 = 25.4.
    BmpFixture expected = f;
    expected.Table = EqualizedTable(128);
    expected.Rows = std::vector<uint8_t>(8, 25);
    EXPECT_EQ(Output(), BuildBmp(expected));
}

}  // namespace
