// colorop-batch prepare on pictures written at test time by an independent
// encoder (ImageMagick's convert-im6.q16) and on BMPs of the corpus: the
// output opens in the workbench's loader, and its pixels are ImageMagick's
// own decoding of the same file, over white, exactly (JPEG within the two
// decoders' rounding). --gray gives the pixels "gray" makes of the
// true-color output. Hostile and unreadable inputs are refused with one line
// and no output file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "image/bmp_loader.h"
#include "tests/tools/batch/batch_program.h"
#include "tests/fixtures/file_bytes.h"
#include "tests/fixtures/temp_folder.h"
#include "prepare/prepare_picture.h"

namespace {

const std::string kConvert = "convert-im6.q16";
const std::filesystem::path kCorpus = COLOROP_CORPUS_DIR;

// The largest difference of a component between the two JPEG decoders, over
// these fixtures: measured 3 for 4:2:0 (baseline, progressive, quality 50),
// 2 for 4:4:4, 1 for gray. (4:2:2, not tested here, differed by up to 23 at
// sharp color edges: the decoders upsample its chroma differently.)
constexpr int kJpegTolerance = 3;

class PrepareProgram : public testing::Test {
  protected:
    void SetUp() override {
        if (std::system(("command -v " + kConvert + " > /dev/null").c_str()) != 0)
            GTEST_SKIP() << kConvert << " (Debian's imagemagick) is not installed: the pictures of "
                         << "this test cannot be made";
        Shell(kConvert + " -seed 7 -size 37x23 plasma: source.png");
        Shell(kConvert + " -size 37x23 gradient:white-black alpha.png");
    }

    void Shell(const std::string& command) {
        const std::string line = "cd '" + folder.Path("") + "' && " + command;
        ASSERT_EQ(std::system(line.c_str()), 0) << command;
    }

    // The output of prepare, as the workbench's loader opens it.
    LoadedImage Prepared(const std::string& input, const std::string& output, const char* options = "") {
        const ProgramRun run = RunProgram(folder, "prepare '" + input + "' " + output + " " + options);
        EXPECT_EQ(run.Status, 0) << input << ": " << run.Err;
        EXPECT_EQ(run.Err, "");
        LoadedImage image;
        EXPECT_EQ(LoadBitmapBytes(ReadFileBytes(folder.Path(output)), image), LoadStatus::Loaded) << input;
        return image;
    }

    // ImageMagick's decoding of the first frame: RGBA, 8 bits, top row first.
    // 16-bit samples are taken at 16 bits and reduced as prepare promises,
    // round(v / 257): ImageMagick's own 8-bit reading of such PNGs differs
    // from that by 1 in about a tenth of the samples.
    std::vector<uint8_t> Decoded(const std::string& input, bool sixteenBits = false) {
        if (!sixteenBits) {
            Shell(kConvert + " '" + input + "[0]' -depth 8 RGBA:reference.rgba");
            return ReadFileBytes(folder.Path("reference.rgba"));
        }
        Shell(kConvert + " '" + input + "[0]' -depth 16 -endian LSB RGBA:reference.rgba");
        const std::vector<uint8_t> wide = ReadFileBytes(folder.Path("reference.rgba"));
        std::vector<uint8_t> rgba(wide.size() / 2);
        for (size_t i = 0; i < rgba.size(); ++i)
            rgba[i] = uint8_t(((wide[2 * i] | wide[2 * i + 1] << 8) * 255 + 32767) / 65535);
        return rgba;
    }

    TempFolder folder{"colorop-prepare"};
};

// The largest difference between the 24-bit image's pixels and the reference
// put over white; -1 when the sizes differ.
int LargestDifference(const LoadedImage& image, const std::vector<uint8_t>& rgba) {
    if (image.InfoHeader.biBitCount != 24 || rgba.size() != size_t(image.Width) * size_t(image.Height) * 4)
        return -1;
    int largest = 0;
    const uint8_t* reference = rgba.data();
    for (int32_t y = 0; y < image.Height; ++y) {
        const uint8_t* p = image.Row(y);
        for (int32_t x = 0; x < image.Width; ++x, p += 3, reference += 4)
            for (int c = 0; c < 3; ++c)
                largest =
                    std::max(largest, std::abs(int(p[2 - c]) - int(OverWhite(reference[c], reference[3]))));
    }
    return largest;
}

struct Fixture {
    const char* Name;  // the picture's file name
    std::string
        Make;  // the convert arguments that make it from source.png and alpha.png; "" for a corpus file
    int Tolerance;
    bool SixteenBits = false;
};

const Fixture kFixtures[] = {
    {"rgb8.png", "source.png -depth 8 PNG24:rgb8.png", 0},
    {"palette.png", "source.png -colors 50 PNG8:palette.png", 0},
    {"rgb16.png", "source.png -depth 16 PNG48:rgb16.png", 0, true},
    {"gray.png", "source.png -colorspace Gray -depth 8 PNG:gray.png", 0},
    {"gray16.png", "source.png -colorspace Gray -depth 16 PNG:gray16.png", 0, true},
    {"alpha.png", "source.png alpha.png -compose CopyOpacity -composite PNG32:alpha.png", 0},
    {"alpha16.png", "source.png alpha.png -compose CopyOpacity -composite -depth 16 PNG64:alpha16.png", 0,
     true},
    {"baseline.jpg", "source.png -quality 85 baseline.jpg", kJpegTolerance},
    {"progressive.jpg", "source.png -quality 85 -interlace JPEG progressive.jpg", kJpegTolerance},
    {"full-chroma.jpg", "source.png -quality 92 -sampling-factor 1x1 full-chroma.jpg", kJpegTolerance},
    {"gray.jpg", "source.png -colorspace Gray gray.jpg", kJpegTolerance},
    {"colors.gif", "source.png -colors 64 colors.gif", 0},
    {"transparent.gif", "source.png -fuzz 30% -transparent white -colors 32 transparent.gif", 0},
    {"animated.gif", "source.png \\( source.png -negate \\) -colors 64 animated.gif", 0},
    {"v5.bmp", "source.png v5.bmp", 0},  // 124-byte header, 24 bits
    {"v5alpha.bmp", "source.png alpha.png -compose CopyOpacity -composite v5alpha.bmp", 0},
    {"rle8.bmp", "source.png -colors 200 -compress RLE BMP3:rle8.bmp", 0},
    {"gray.pgm", "source.png -colorspace Gray -depth 8 gray.pgm", 0},
    {"color.ppm", "source.png -depth 8 color.ppm", 0},
    // ImageMagick writes no 4-bit run-length, top-down or bit-field BMPs.
    {"bmpsuite/g/pal4rle.bmp", "", 0},
    {"bmpsuite/g/pal8rle.bmp", "", 0},
    {"bmpsuite/g/pal8topdown.bmp", "", 0},
    {"bmpsuite/g/rgb16-565.bmp", "", 0},
    {"bmpsuite/g/rgb32bf.bmp", "", 0},
    {"bmpsuite/g/pal8os2.bmp", "", 0},  // 12-byte header
};

TEST_F(PrepareProgram, PixelsAreTheIndependentDecodingOverWhite) {
    for (const Fixture& f : kFixtures) {
        SCOPED_TRACE(f.Name);
        std::string input = f.Name;
        if (f.Make.empty())
            input = (kCorpus / f.Name).string();
        else
            Shell(kConvert + " " + f.Make);
        const LoadedImage image = Prepared(input, "out.bmp");
        const int difference = LargestDifference(image, Decoded(input, f.SixteenBits));
        EXPECT_GE(difference, 0) << "sizes differ";
        EXPECT_LE(difference, f.Tolerance);
        if (f.Tolerance > 0) std::cout << f.Name << ": largest difference " << difference << '\n';

        // --gray: exactly the pixels "gray" makes of the true-color output.
        const LoadedImage gray = Prepared(input, "prepared-gray.bmp", "--gray");
        ASSERT_EQ(RunProgram(folder, "gray out.bmp gray.bmp").Status, 0);
        LoadedImage converted;
        ASSERT_EQ(LoadBitmapBytes(ReadFileBytes(folder.Path("gray.bmp")), converted), LoadStatus::Loaded);
        EXPECT_EQ(gray.InfoHeader.biBitCount, 8);
        EXPECT_EQ(gray.ColorCount, 256u);
        // The table and the Width pixel bytes of every row; gray.bmp's fill
        // bytes are what its copy of the 24-bit rows left there.
        EXPECT_TRUE(std::equal(gray.ColorTable(), gray.ColorTable() + 1024, converted.ColorTable()));
        for (int32_t y = 0; y < gray.Height; ++y)
            ASSERT_TRUE(std::equal(gray.Row(y), gray.Row(y) + gray.Width, converted.Row(y))) << "row " << y;
    }
}

TEST_F(PrepareProgram, TheFixturesAreWhatTheyClaimToBe) {
    Shell(kConvert + " source.png -colors 200 -compress RLE BMP3:rle8.bmp");
    Shell(kConvert + " source.png v5.bmp");
    const std::vector<uint8_t> rle8 = ReadFileBytes(folder.Path("rle8.bmp"));
    const std::vector<uint8_t> v5 = ReadFileBytes(folder.Path("v5.bmp"));
    ASSERT_GE(rle8.size(), 54u);
    ASSERT_GE(v5.size(), 54u);
    EXPECT_EQ(ReadU16(rle8.data() + 28), 8);
    EXPECT_EQ(ReadU32(rle8.data() + 30), 1u);  // RLE8
    EXPECT_EQ(ReadU32(v5.data() + 14), 124u);
}

TEST_F(PrepareProgram, TopDownRowsComeOutTheRightWayUp) {
    // ImageMagick's bottom-up BMP turned into a top-down one: biHeight
    // negated, rows reversed.
    Shell(kConvert + " source.png BMP3:bottom-up.bmp");
    std::vector<uint8_t> file = ReadFileBytes(folder.Path("bottom-up.bmp"));
    ASSERT_EQ(file.size(), 54u + 23 * 112);
    std::vector<uint8_t> topDown(file.begin(), file.begin() + 54);
    WriteU32(topDown.data() + 22, uint32_t(-23));
    for (int row = 22; row >= 0; --row)
        topDown.insert(topDown.end(), file.begin() + 54 + row * 112, file.begin() + 54 + (row + 1) * 112);
    WriteFileBytes(folder.Path("top-down.bmp"), topDown);
    const LoadedImage image = Prepared("top-down.bmp", "out.bmp");
    EXPECT_EQ(LargestDifference(image, Decoded("top-down.bmp")), 0);
    EXPECT_EQ(LargestDifference(image, Decoded("bottom-up.bmp")), 0);
}

TEST_F(PrepareProgram, RefusalsNameTheFileWriteNothingAndKeepAnEarlierOutput) {
    Shell(kConvert + " source.png rgb.png");
    Shell(kConvert + " source.png rgb.jpg");
    Shell(kConvert + " source.png -colors 64 rgb.gif");
    const std::vector<uint8_t> png = ReadFileBytes(folder.Path("rgb.png"));
    const auto write = [&](const char* name, std::vector<uint8_t> bytes) {
        WriteFileBytes(folder.Path(name), bytes);
        return bytes;
    };
    const auto cut = [&](const char* from, size_t keep, const char* name) {
        std::vector<uint8_t> bytes = ReadFileBytes(folder.Path(from));
        bytes.resize(std::min(bytes.size(), keep));
        write(name, bytes);
    };
    cut("rgb.png", png.size() / 2, "cut.png");
    cut("rgb.jpg", 400, "cut.jpg");
    // Cut in its header: stb_image takes a GIF cut inside its pixel data as
    // ended there, the rest transparent.
    cut("rgb.gif", 20, "cut.gif");
    // Claims in the headers of ImageMagick's BMP: 100000 x 100000 (beyond
    // the loader's sizes), 20000 x 20000 (beyond the pixels decoded), 2^24 + 1
    // wide (beyond the decoder's limit); and a PNG beyond what the decoder
    // decodes (2^30 bytes of rows).
    Shell(kConvert + " source.png BMP3:rgb.bmp");
    const auto claim = [&](const char* from, size_t at, bool bigEndian, uint32_t width, uint32_t height,
                           const char* name) {
        std::vector<uint8_t> bytes = ReadFileBytes(folder.Path(from));
        for (int i = 0; i < 4; ++i) {
            const int shift = bigEndian ? 24 - 8 * i : 8 * i;
            bytes[at + i] = uint8_t(width >> shift);
            bytes[at + 4 + i] = uint8_t(height >> shift);
        }
        write(name, bytes);
    };
    claim("rgb.bmp", 18, false, 100000, 100000, "huge.bmp");
    claim("rgb.bmp", 18, false, 20000, 20000, "many.bmp");
    claim("rgb.bmp", 18, false, 16777217, 1, "wide.bmp");
    claim("rgb.png", 16, true, 100000, 100000, "huge.png");
    std::vector<uint8_t> badChunk = png;  // the compressed pixels overwritten
    const auto idat = std::search(badChunk.begin(), badChunk.end(), std::begin("IDAT"), std::end("IDAT") - 1);
    ASSERT_NE(idat, badChunk.end());
    std::fill(idat + 4, std::min(idat + 64, badChunk.end()), 0xFF);
    write("bad-chunk.png", badChunk);
    write("text.png", {'n', 'o', 't', ' ', 'a', ' ', 'p', 'i', 'c'});
    std::filesystem::create_directory(folder.Folder() / "folder.png");

    const struct {
        const char* Input;
        const char* Reason;
    } cases[] = {
        {"missing.png", "cannot be opened"},
        {"folder.png", "cannot be opened"},
        {"text.png", "not a PNG, JPEG, GIF, BMP or binary PNM picture"},
        {"cut.png", "a PNG cut short"},
        {"cut.jpg", "the decoder cannot read it"},
        {"cut.gif", "the decoder cannot read it"},
        {"bad-chunk.png", "the decoder cannot read it"},
        {"huge.bmp", "100000 x 100000 pixels, too large for the workbench (\"Invalid bitmap size!\")"},
        {"many.bmp", "20000 x 20000 pixels, more than the 268435456 pixels decoded here"},
        {"wide.bmp", "a side of more than 16777216 pixels"},
        {"huge.png", "a PNG header the decoder refuses (damaged, or too large to decode)"},
    };
    const std::vector<uint8_t> earlier = {'e', 'a', 'r', 'l', 'i', 'e', 'r'};
    write("out.bmp", earlier);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Input);
        for (const char* options : {"", "--gray"}) {
            const ProgramRun run =
                RunProgram(folder, std::string("prepare ") + c.Input + " out.bmp " + options);
            EXPECT_EQ(run.Status, 1);
            EXPECT_TRUE(run.Err.starts_with(std::string("colorop-batch prepare: ") + c.Input + ": "))
                << run.Err;
            EXPECT_NE(run.Err.find(c.Reason), std::string::npos) << run.Err;
            EXPECT_EQ(std::count(run.Err.begin(), run.Err.end(), '\n'), 1) << run.Err;
            EXPECT_EQ(ReadFileBytes(folder.Path("out.bmp")), earlier);
            EXPECT_FALSE(std::filesystem::exists(folder.Folder() / "new.bmp"));
        }
    }
    const ProgramRun help = RunProgram(folder, "prepare --help");
    EXPECT_EQ(help.Status, 0);
    const std::string& helpText = help.Out;
    for (const char* part : {"colorop-batch prepare INPUT OUTPUT.bmp [--gray]", "no color profile",
                             "over white", "16777216", "268435456", "Invalid bitmap size!"})
        EXPECT_NE(helpText.find(part), std::string::npos) << part;
    // A command line prepare cannot take.
    EXPECT_EQ(RunProgram(folder, "prepare rgb.png").Status, 2);
    EXPECT_EQ(RunProgram(folder, "prepare rgb.png out.bmp --grey").Status, 2);
}

}  // namespace
