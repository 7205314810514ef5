// "Color to Grayscale" and "True to 256" through the real platform layer: the
// written file, its reloading, the document's palette and device bitmap, and
// the refusal message.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/operation_command.h"
#include "ops/color/gray_level.h"
#include "ops/color/grayscale.h"
#include "ops/color/true_to_256.h"
#include "resources/resource.h"
#include "tests/fixtures/fixture_bytes.h"
#include "tests/support/document_flow.h"
#include "tests/support/file_picture.h"
#include "tests/support/scripted_user.h"
#include "tools/sample_image.h"

namespace {

// Each test loads a built BMP into the document, runs one or more commands by identifier and then
// checks the outcome from the file on the scripted drive and from the document's palette and
// bitmap handles.
class ColorFlow : public DocumentFlow {
  protected:
    // What the file shows must be what the window's device bitmap holds, and
    // the file must open again.
    void ExpectShownAsWritten(const std::vector<uint8_t>& file) {
        // A separate image takes the reloaded file, so Document still holds the input and the
        // result handles the caller goes on to check.
        LoadedImage reloaded;
        ASSERT_EQ(LoadBitmapBytes(file, reloaded), LoadStatus::Loaded);
        ASSERT_NE(Document.Bitmap, nullptr);
        // QImage equality also looks at the pixel format, so the device bitmap is brought to 32
        // bits before the comparison.
        EXPECT_EQ(BitmapPicture(Document.Bitmap).convertToFormat(QImage::Format_RGB32), FilePicture(file));
    }
};

// The expected levels pin down cutting off instead of rounding: with weights 0.299, 0.587 and
// 0.114, pure green gives 149.685 and must become 149, and red 100, green 150, blue 200 gives
// 140.75 and must become 140. Gray 59 drops to 58, while 60 and 1 keep their value.
TEST_F(ColorFlow, GrayscaleOfATrueColorImage) {
    BmpFixture input{.Width = 5, .Height = 2, .BitCount = 24, .Type = 0x4D42, .SizeImage = 32};
    input.Rows = {
        0,  0,   255, 0,   255, 0,   255, 0,
        0,  255, 255, 255, 200, 150, 100, 0xEE,  // red, green, blue, white, 140
        0,  0,   0,   59,  59,  59,  60,  60,
        60, 200, 150, 100, 1,   1,   1,   0xEE,  // black, 58, 60, 140, 1
    };
    Load(BuildBmp(input));

    ScriptedUser user;
    ASSERT_EQ(RunOperationCommand(window, IDM_GRAYSCALE), 1);
    EXPECT_TRUE(user.MessageBoxes().empty());

    // SizeImage stays at the input's 32, although two padded 8-bit rows take only 16 bytes: the
    // header field is carried over. The padding is written as zeros, not as the input's 0xEE.
    BmpFixture expected{.Width = 5, .Height = 2, .BitCount = 8, .Table = GrayRamp(), .SizeImage = 32};
    expected.Rows = {76, 149, 29, 255, 140, 0, 0, 0, 0, 58, 60, 140, 1, 0, 0, 0};
    const std::vector<uint8_t> file = ReadFileBytes(drive.Path("gray.bmp"));
    EXPECT_EQ(file, BuildBmp(expected));
    ExpectShownAsWritten(file);

    const std::vector<PALETTEENTRY> palette = PaletteOf(Document.Palette);
    ASSERT_EQ(palette.size(), 256u);
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ(EntryFields(palette[size_t(i)]), (std::vector<int>{i, i, i, 0})) << i;
}

// An image with a color table keeps its number of entries, each turned gray, where a true color
// image without one gets the 256-step ramp. A ClrUsed of 0 stands for the full table, 2 or 16
// entries here.
TEST_F(ColorFlow, GrayscaleOfColorTableImages) {
    struct Case {
        const char* Name;
        uint16_t Bits;
        uint32_t ClrUsed;
        uint32_t Entries;
    };
    for (const Case& c : {Case{"1-bit", 1, 0, 2},
                          {"4-bit", 4, 0, 16},
                          {"8-bit, 100 entries", 8, 100, 100},
                          {"24-bit with a table", 24, 2, 2}}) {
        SCOPED_TRACE(c.Name);
        BmpFixture input{.Width = 9, .Height = 3, .BitCount = c.Bits, .ClrUsed = c.ClrUsed};
        // The fourth byte is 0x44 so that the check for palette flags of 0 below would notice it
        // being copied.
        for (uint32_t i = 0; i < c.Entries; ++i)
            input.Table.push_back({uint8_t(i * 37), uint8_t(i * 91 + 5), uint8_t(255 - i * 13), 0x44});
        // In the 100-entry case some pixels point past the table: byte 4 is 4 * 29 = 116.
        for (size_t i = 0; i < 3 * size_t(RowBytesFor(9, c.Bits)); ++i) input.Rows.push_back(uint8_t(i * 29));
        Load(BuildBmp(input));

        ScriptedUser user;
        ASSERT_EQ(RunOperationCommand(window, IDM_GRAYSCALE), 1);
        EXPECT_TRUE(user.MessageBoxes().empty());

        const std::vector<uint8_t> file = ReadFileBytes(drive.Path("gray.bmp"));
        // The expected file is computed from Document after the command has run, which works only
        // because the command leaves the loaded pixels and table as they were.
        ResultImage core = BuildGrayscaleResult(Document);
        ConvertPixelsToGray(Document, core);
        EXPECT_EQ(file, ResultFileBytes(core));
        ExpectShownAsWritten(file);

        const std::vector<PALETTEENTRY> palette = PaletteOf(Document.Palette);
        ASSERT_EQ(palette.size(), c.Entries);
        for (uint32_t i = 0; i < c.Entries; ++i) {
            const Quad& q = input.Table[i];
            // Table entries are stored blue, green, red, hence the reversed indices.
            const int y = GrayLevel(q[2], q[1], q[0]);
            EXPECT_EQ(EntryFields(palette[i]), (std::vector<int>{y, y, y, 0})) << i;
        }
    }
}

// Keys keep the top four bits of a channel, so 0x30 gives 3 and comes back as 48. The most
// frequent key takes entry 0; of the two keys with count 1 the larger goes first, so 0x20 gets
// entry 1 and 0x10 entry 2. Unused entries stay black, and the odd SizeImage of 777 must reach the
// output unchanged.
TEST_F(ColorFlow, TrueTo256TieExample) {
    // Red 0x10, 0x20, 0x30, 0x30: keys 0x001, 0x002, 0x003 with counts 1, 1, 2.
    Load(BuildBmp({.Width = 4,
                   .Height = 1,
                   .BitCount = 24,
                   .Rows = {0, 0, 0x10, 0, 0, 0x20, 0, 0, 0x30, 0, 0, 0x30},
                   .SizeImage = 777}));

    ScriptedUser user;
    ASSERT_EQ(RunOperationCommand(window, IDM_TRUE_TO_256), 1);
    EXPECT_TRUE(user.MessageBoxes().empty());

    BmpFixture expected{.Width = 4, .Height = 1, .BitCount = 8, .Rows = {2, 1, 0, 0}, .SizeImage = 777};
    expected.Table.assign(256, {0, 0, 0, 0});
    expected.Table[0] = {0, 0, 48, 0};
    expected.Table[1] = {0, 0, 32, 0};
    expected.Table[2] = {0, 0, 16, 0};
    const std::vector<uint8_t> file = ReadFileBytes(drive.Path("256.bmp"));
    EXPECT_EQ(file, BuildBmp(expected));
    ExpectShownAsWritten(file);

    const std::vector<PALETTEENTRY> palette = PaletteOf(Document.Palette);
    ASSERT_EQ(palette.size(), 256u);
    EXPECT_EQ(EntryFields(palette[0]), (std::vector<int>{48, 0, 0, 0}));
    EXPECT_EQ(EntryFields(palette[2]), (std::vector<int>{16, 0, 0, 0}));
    EXPECT_EQ(EntryFields(palette[3]), (std::vector<int>{0, 0, 0, 0}));
}

// A photo with all 4096 keys, after "Color to Grayscale" on the same image:
// both runs start from the loaded image and write the same file.
TEST_F(ColorFlow, TrueTo256OfAPhotoWithEveryKey) {
    Load(MakePhotoBmp(96, 64));
    ASSERT_EQ(RunOperationCommand(window, IDM_GRAYSCALE), 1);

    ScriptedUser user;
    ASSERT_EQ(RunOperationCommand(window, IDM_TRUE_TO_256), 1);
    EXPECT_TRUE(user.MessageBoxes().empty());
    const std::vector<uint8_t> file = ReadFileBytes(drive.Path("256.bmp"));
    ResultImage core = OpenTrueTo256Result(Document);
    // The palette has to be built first: that step fills the entries of core and returns what the
    // pixel mapping needs.
    MapTrueTo256Pixels(Document, BuildTrueTo256Palette(Document, core), core);
    EXPECT_EQ(file, ResultFileBytes(core));
    ExpectShownAsWritten(file);

    const std::vector<PALETTEENTRY> palette = PaletteOf(Document.Palette);
    ASSERT_EQ(palette.size(), 256u);
    for (size_t i = 0; i < 256; ++i) {
        const PaletteEntry e = core.PaletteEntries[i];
        ASSERT_EQ(EntryFields(palette[i]), (std::vector<int>{e.peRed, e.peGreen, e.peBlue, 0})) << i;
    }

    // A repeated run must give the same bytes, so showing the first result may not have altered
    // the loaded image.
    ASSERT_EQ(RunOperationCommand(window, IDM_TRUE_TO_256), 1);
    EXPECT_EQ(ReadFileBytes(drive.Path("256.bmp")), file);
}

TEST_F(ColorFlow, TrueTo256RefusesAnImageWithAColorTable) {
    BmpFixture input{.Width = 3, .Height = 2, .BitCount = 8, .Table = GrayRamp()};
    input.Rows = {0, 128, 255, 0, 64, 32, 16, 0};
    Load(BuildBmp(input));
    ASSERT_EQ(RunOperationCommand(window, IDM_GRAYSCALE), 1);  // something shown that must stay
    const HPALETTE palette = Document.Palette;
    const HBITMAP bitmap = Document.Bitmap;
    // The pixels are kept as well as the handles, since an unchanged handle would not reveal a
    // bitmap that was drawn over.
    const QImage shown = BitmapPicture(bitmap);

    ScriptedUser user;
    EXPECT_EQ(RunOperationCommand(window, IDM_TRUE_TO_256), 0);
    // A fatal failure inside the helper ends only the helper; the wrapper ends the test too.
    ASSERT_NO_FATAL_FAILURE(ExpectOneErrorMessage(user, "Must be a true color bitmap!"));
    EXPECT_EQ(Document.Palette, palette);
    EXPECT_EQ(Document.Bitmap, bitmap);
    EXPECT_EQ(BitmapPicture(Document.Bitmap), shown);
    // The refusal has to come before the output file is created, so not even an empty one may be
    // left.
    EXPECT_FALSE(std::filesystem::exists(drive.Path("256.bmp")));
}

}  // namespace
