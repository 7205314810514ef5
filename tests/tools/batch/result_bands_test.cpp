// colorop-batch's results made band by band: byte for byte the file the whole
// result makes, and the histogram the whole picture's, whatever the band's
// height, for pictures whose rows have fill bytes, none, or no bytes at all,
// and for a file shorter than its headers.
#include <gtest/gtest.h>

#include <random>
#include <sstream>

#include "image/bmp_file_reader.h"
#include "resources/resource.h"
#include "tests/fixtures/bmp_builder.h"
#include "tests/tools/batch/batch_files.h"
#include "tools/batch/batch_run.h"
#include "tools/batch/result_bands.h"

namespace {

struct Picture {
    const char* Name;
    BmpFixture Fixture;
    // Must not exceed the size of the built file, since the test subtracts it from that size as
    // size_t and a larger value would wrap.
    size_t CutBytes = 0;  // taken off the file's end
};

// Width and height alone seed the generator, so a picture has the same bytes in every run, and the
// "cut short" pictures differ from their full twins only in the missing end. Height must not be
// negative, as it is cast to size_t.
BmpFixture Random(int32_t width, int32_t height, uint16_t bitCount, std::vector<Quad> table) {
    BmpFixture f;
    f.Width = width;
    f.Height = height;
    f.BitCount = bitCount;
    f.Table = std::move(table);
    std::mt19937 random(uint32_t(width * 7919 + height));
    // Stored rows are a multiple of 4 bytes: 37 pixels at 24 bits take 111 bytes, stored as 112.
    // The fill byte gets a random value too.
    const size_t rowBytes = size_t(RowBytesFor(width, bitCount));
    f.Rows.resize(rowBytes * size_t(height));
    for (uint8_t& byte : f.Rows) byte = uint8_t(random());
    return f;
}

std::vector<Quad> Colors(size_t count) {
    std::vector<Quad> table(count);
    // Each product wraps at 256, so entry 8 is {40, 216, 151, 0}: 296 - 256, 728 - 512 and 255 -
    // 104.
    for (size_t i = 0; i < count; ++i)
        table[i] = {uint8_t(i * 37), uint8_t(i * 91), uint8_t(255 - i * 13), 0};
    return table;
}

// The 0 x 7 picture has rows of 0 bytes, so a band's height cannot come from a plain division by
// the row size; 9 x 0 has no rows to put in a band.
std::vector<Picture> Pictures() {
    return {
        {"color 37 x 23, 1 fill byte", Random(37, 23, 24, {})},
        {"color 38 x 9, 2 fill bytes", Random(38, 9, 24, {})},
        {"color 1 x 50", Random(1, 50, 24, {})},
        {"color 64 x 5, no fill bytes", Random(64, 5, 24, {})},
        {"color 37 x 23, cut short", Random(37, 23, 24, {}), 1500},
        {"color 0 x 7", Random(0, 7, 24, {})},
        {"color 9 x 0", Random(9, 0, 24, {})},
        {"gray 41 x 19", Random(41, 19, 8, GrayRamp())},
        {"gray 41 x 19, cut short", Random(41, 19, 8, GrayRamp()), 300},
        {"16 colors 13 x 9", Random(13, 9, 4, Colors(16))},
        {"2 colors 29 x 7", Random(29, 7, 1, Colors(2))},
    };
}

std::vector<uint8_t> WholeResultFile(const BatchCommand& command, const BatchFolder& folder) {
    LoadedImage image;
    EXPECT_EQ(ReadBitmapFile(command.Input.c_str(), image), LoadStatus::Loaded);
    ResultImage result;
    if (BuildBatchResult(image, command, result)) return {};  // refused
    const std::string path = folder.Path("whole.bmp");
    // OutputPath only points into path, which therefore has to live until the file is written.
    result.OutputPath = path.c_str();
    EXPECT_TRUE(WriteResultFile(result));
    return folder.Read("whole.bmp");
}

std::vector<uint8_t> BandedResultFile(const BatchCommand& command, const BatchFolder& folder,
                                      size_t bandBytes) {
    PendingResultFile pending;
    std::ostringstream err;
    // A refusal returns empty before the read, because banded.bmp may still hold the result of an
    // earlier operation.
    if (StreamBatchResult(command, true, pending, err, bandBytes)) return {};
    EXPECT_TRUE(CommitResultFile(pending));
    return folder.Read("banded.bmp");
}

TEST(ResultBands, AreTheWholeResultsFileAndHistogramForEveryBandHeight) {
    BatchFolder folder;
    for (const Picture& picture : Pictures()) {
        std::vector<uint8_t> file = BuildBmp(picture.Fixture);
        // 37 x 23 in color is 54 + 23 * 112 = 2630 bytes; without the last 1500, the pixels end 68
        // bytes into the tenth stored row, so a band has to cope with a partly supplied row.
        file.resize(file.size() - picture.CutBytes);
        BatchCommand command;
        command.Input = folder.Write("in.bmp", file);
        command.Output = folder.Path("banded.bmp");
        command.Texts = {"50", "150", "1.5", "7"};
        const size_t rowBytes = size_t(RowBytesFor(picture.Fixture.Width, picture.Fixture.BitCount));
        LoadedImage image;
        ASSERT_EQ(ReadBitmapFile(command.Input.c_str(), image), LoadStatus::Loaded);
        const HistogramStatsRecord counted = CountHistogram(image);
        for (const size_t bandBytes : {size_t(1), 3 * rowBytes + 1}) {
            SCOPED_TRACE(std::string(picture.Name) + ", histogram, bands of " + std::to_string(bandBytes) +
                         " bytes");
            // The reader keeps its file open until it is destroyed, so each band size gets a new
            // one.
            BandReader reader;
            size_t missingBytes;
            ASSERT_EQ(reader.Open(command.Input.c_str(), &missingBytes), LoadStatus::Loaded);
            const HistogramStatsRecord banded = CountHistogramInBands(reader, bandBytes);
            EXPECT_EQ(banded.Counts, counted.Counts);
            EXPECT_EQ(banded.MaxCount, counted.MaxCount);
            EXPECT_EQ(banded.MinCount, counted.MinCount);
        }
        for (const OperationEntry& entry : Operations()) {
            if (entry.Kind != OperationKind::Result) continue;
            command.Operation = &entry;
            const std::vector<uint8_t> whole = WholeResultFile(command, folder);
            // One byte is less than any row that has bytes, 3 * rowBytes + 1 is no whole number of
            // rows (337 for rows of 112), and 1 MiB exceeds every picture here.
            for (const size_t bandBytes : {size_t(1), 3 * rowBytes + 1, size_t(1) << 20}) {
                SCOPED_TRACE(std::string(picture.Name) + ", " + std::string(entry.CommandLineName) +
                             ", bands of " + std::to_string(bandBytes) + " bytes");
                // An operation refused on both paths compares empty with empty and passes; one
                // refused on a single path fails here.
                EXPECT_EQ(BandedResultFile(command, folder, bandBytes), whole);
            }
        }
    }
}

}  // namespace
