// Small files made to break the size arithmetic of the loader and of every
// operation, opened as c:\test.bmp and, when they load, put through every
// operation (see every_operation.h). The loader's own answer to each header
// field is tested in tests/image; here the point is what happens next,
// under the sanitizers: rows are laid out so that a pass reading past its
// row runs off the end of the packed image.
#include <gtest/gtest.h>

#include <string>

#include "app/image_document.h"
#include "tests/fixtures/bmp_builder.h"
#include "tests/hostile/every_operation.h"

namespace {

constexpr size_t kOffBits = 10, kWidth = 18, kHeight = 22, kCompression = 30;

struct HostileCase {
    const char* Name;
    std::vector<uint8_t> File;
    Outcome Expected;
};

void PrintTo(const HostileCase& c, std::ostream* os) { *os << c.Name; }

std::vector<uint8_t> Patched(std::vector<uint8_t> file, size_t offset, uint32_t value) {
    WriteU32(file.data() + offset, value);
    return file;
}

std::vector<uint8_t> Cut(std::vector<uint8_t> file, size_t length) {
    file.resize(length);
    return file;
}

// The file with biCompression set to compression and, if given, its rows
// replaced by these bytes.
std::vector<uint8_t> Compressed(std::vector<uint8_t> file, uint32_t compression, std::vector<uint8_t> rows) {
    WriteU32(file.data() + kCompression, compression);
    if (!rows.empty()) {
        file.resize(ReadU32(file.data() + kOffBits));
        file.insert(file.end(), rows.begin(), rows.end());
    }
    return file;
}

// A picture of width x height at this bit count: a table of this many
// entries (the gray ramp when 256), this biClrUsed, and rows of varying
// bytes, as long as the header implies.
std::vector<uint8_t> Image(int32_t width, int32_t height, uint16_t bits, uint32_t entries, uint32_t clrUsed) {
    BmpFixture f{.Width = width, .Height = height, .BitCount = bits, .ClrUsed = clrUsed};
    f.Table = entries == 256 ? GrayRamp() : std::vector<Quad>(entries, Quad{90, 60, 30, 0});
    f.Rows.resize(size_t(height) * size_t(RowBytesFor(width, bits)));
    for (size_t i = 0; i < f.Rows.size(); ++i) f.Rows[i] = uint8_t(i * 37 + 11);
    return BuildBmp(f);
}

// Headers only: what the header claims is left to zeros the file lacks.
std::vector<uint8_t> Headers(int32_t width, int32_t height, uint16_t bits, uint32_t clrUsed,
                             uint32_t offBits) {
    std::vector<uint8_t> file =
        BuildBmp({.Width = width, .Height = height, .BitCount = bits, .ClrUsed = clrUsed});
    return Patched(file, kOffBits, offBits);
}

const std::vector<uint8_t> kGray8 = Image(5, 3, 8, 256, 0);

const HostileCase kCases[] = {
    // A huge biClrUsed: 54 + 4 x 2^30 wraps to 54, and 54 + 4 x (2^32 - 1)
    // to 50; with 70000 entries that fit, the palette's 16-bit entry count
    // wraps, while every pass walks the table the header gives.
    {"ClrUsedWrappingToTheOffset", Headers(1, 1, 24, 0x40000000, 54), kInvalidColors},
    {"ClrUsedAllOnes", Headers(1, 1, 8, 0xFFFFFFFF, 50), kInvalidColors},
    {"ClrUsedOfMoreThan65535Entries", Image(3, 2, 8, 70000, 70000), kLoads},
    {"ClrUsedTableBeyondTheFile", Headers(3, 2, 8, 70000, 54 + 4 * 70000), kLoads},
    // biWidth x biBitCount: 2^27 x 32 is 0 in 32 bits; 30000 bits fit at width 2.
    {"WidthTimesBitsWrapsToZero", Headers(0x08000000, 1, 32, 1, 58), kInvalidSize},
    {"WidthTimesBitsBeyond31Bits", Headers(0x00012000, 1, 30000, 1, 58), kInvalidSize},
    {"RowsTimesHeightBeyond31Bits", Headers(0x10000, 0x10000, 24, 0, 54), kInvalidSize},
    {"ThirtyThousandBitsAPixel", Image(2, 2, 30000, 1, 1), kLoadsUnshown},
    // Negative dimensions.
    {"NegativeWidth", Patched(kGray8, kWidth, uint32_t(-5)), kInvalidSize},
    {"NegativeHeight", Patched(kGray8, kHeight, uint32_t(-3)), kInvalidSize},
    {"SmallestHeight", Patched(kGray8, kHeight, 0x80000000), kInvalidSize},
    // bfOffBits not just past the table.
    {"OffBitsOneEntryShort", Patched(kGray8, kOffBits, 54 + 4 * 255), kInvalidColors},
    {"OffBitsOneBytePast", Patched(kGray8, kOffBits, 54 + 4 * 256 + 1), kInvalidColors},
    {"OffBitsZero", Patched(kGray8, kOffBits, 0), kInvalidColors},
    // Compressed rows, refused after the other tests: run-length at 8 and 4
    // bits (runs that would write past the picture), bit fields with their
    // masks where a three-entry table would be; compressed and top-down keeps
    // the size message.
    {"RunLengthEightBits", Compressed(Image(5, 3, 8, 256, 0), 1, {255, 7, 0, 1}), kCompressed},
    {"RunLengthFourBits", Compressed(Image(5, 3, 4, 16, 0), 2, {255, 0x12, 0, 1}), kCompressed},
    {"BitFields", Compressed(Image(5, 3, 16, 3, 3), 3, {}), kCompressed},
    {"RunLengthTopDown", Patched(Compressed(kGray8, 1, {}), kHeight, uint32_t(-3)), kInvalidSize},
    // Files shorter than their headers: missing bytes are zeros, so most
    // have bit count 0 and no table; a 24-bit header cut after biBitCount
    // loads, and its rows are all zeros.
    {"EmptyFile", {}, kInvalidColors},
    {"OneByte", {'B'}, kInvalidColors},
    {"FileHeaderOnly", Cut(kGray8, 14), kInvalidColors},
    {"CutBeforeBitCount", Cut(kGray8, 28), kInvalidColors},
    {"TrueColorCutAfterBitCount", Cut(Image(4, 3, 24, 0, 0), 30), kLoads},
    {"GrayCutInsideTheTable", Cut(kGray8, 54 + 4 * 100 + 2), kLoads},
    {"GrayCutInsideTheRows", Cut(kGray8, kGray8.size() - 7), kLoads},
    // Width or Height 0, with a huge other dimension: rows of 0 bytes.
    {"WidthZero", Image(0, 4, 24, 0, 0), kLoads},
    {"HeightZero", Image(7, 0, 8, 256, 0), kLoads},
    {"WidthZeroHugeHeight", Headers(0, 0x7FFFFFFF, 8, 0, 54 + 4 * 256), kLoads},
    {"HeightZeroHugeWidth", Headers(0x7FFFFFE0, 0, 1, 0, 54 + 4 * 2), kLoads},
    // A 256-entry table on bit counts other than 8, through the histogram and
    // equalization: at 1 and 4 bits Width is larger than RowBytes.
    {"GrayTableOnOneBit", Image(37, 3, 1, 256, 256), kLoads},
    {"GrayTableOnFourBits", Image(37, 3, 4, 256, 256), kLoads},
    {"GrayTableOnSixteenBits", Image(5, 3, 16, 256, 256), kLoadsUnshown},
    {"GrayTableOnTrueColor", Image(5, 3, 24, 256, 256), kLoads},
    {"GrayTableOnThirtyTwoBits", Image(5, 3, 32, 256, 256), kLoadsUnshown},
    // Bit counts without a default table, given one by biClrUsed: bit count
    // 0 has rows of 0 bytes; 2 and 3 bits pack Width past RowBytes. The
    // window draws none of these, nor 16, 32 or 30000 bits.
    {"BitCountZeroWithATable", Image(9, 4, 0, 256, 256), kLoadsUnshown},
    {"BitCountTwoWithATable", Image(21, 3, 2, 4, 4), kLoadsUnshown},
    {"BitCountThreeWithAGrayTable", Image(21, 3, 3, 256, 256), kLoadsUnshown},
};

class HostileFixture : public testing::TestWithParam<HostileCase> {
  protected:
    void TearDown() override { ReleaseImage(); }
};

TEST_P(HostileFixture, LoadsAsExpectedAndRunsEveryOperationClean) {
    const HostileCase& c = GetParam();
    ScopedDriveC drive;
    HWND window = CreateOperationsWindow();
    const LoadOutcome load = LoadAsTestBmp(window, drive, c.File);
    if (!Loads(c.Expected)) {
        EXPECT_EQ(load.Returned, 0);
        EXPECT_EQ(load.Messages, std::vector<std::string>{RefusalMessage(c.Expected)});
        return;
    }
    ASSERT_EQ(load.Returned, 1);
    EXPECT_TRUE(load.Messages.empty());
    EXPECT_EQ(Document.Bitmap != nullptr, c.Expected == kLoads);
    EXPECT_EQ(RunEveryOperation(window), PresentedRunsFor(Document.ColorCount));
}

INSTANTIATE_TEST_SUITE_P(Cases, HostileFixture, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<HostileCase>& testCase) {
                             return std::string(testCase.param.Name);
                         });

// A refused file after a loaded one and its results: the document is
// emptied, and no file changes (LoadAsTestBmp checks both).
TEST(HostileFixtureAfterALoad, RefusalKeepsTheResultsOfTheLoadBefore) {
    ScopedDriveC drive;
    HWND window = CreateOperationsWindow();
    ASSERT_EQ(LoadAsTestBmp(window, drive, kGray8).Returned, 1);
    ASSERT_EQ(RunEveryOperation(window), PresentedRunsFor(256));
    EXPECT_EQ(LoadAsTestBmp(window, drive, Patched(kGray8, kHeight, uint32_t(-3))).Returned, 0);
}

}  // namespace
