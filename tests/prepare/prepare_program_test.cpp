// colorop-batch prepare on pictures written at test time by an independent
// encoder (ImageMagick's convert-im6.q16) and on BMPs of the corpus: the
// output opens in the workbench's loader, and its pixels are ImageMagick's
// own decoding of the same file, over white, exactly (JPEG within the two
// decoders' rounding). --gray gives the pixels "gray" makes of the
// true-color output. Hostile and unreadable inputs are refused with one line
// and no output file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <set>

#include "image/bmp_loader.h"
#include "prepare/prepare_picture.h"
#include "tests/fixtures/file_bytes.h"
#include "tests/fixtures/temp_folder.h"
#include "tests/tools/batch/batch_program.h"

namespace {

const std::string kConvert = "convert-im6.q16";
const std::filesystem::path kCorpus = COLOROP_CORPUS_DIR;
// colord-data's profiles: the reference's sRGB, and Adobe RGB for tagged
// pictures (ImageMagick's first -profile on an untagged picture only tags it).
const std::string kSrgb = "/usr/share/color/icc/colord/sRGB.icc";
const std::string kAdobeRgb = "/usr/share/color/icc/colord/AdobeRGB1998.icc";
// ghostscript's CMYK profile (a table-based one), for CMYK JPEGs.
const std::string kCmykProfile = "/usr/share/color/icc/ghostscript/default_cmyk.icc";

// The largest difference of a component between prepare and ImageMagick's
// decoding, measured over these fixtures. JPEG and lossy WebP: 0 (both
// decode through libjpeg-turbo, libwebp). HEIC and AVIF: 3 (libheif in
// both, its YCbCr to RGB asked for differently). An embedded profile
// applied: 3 (lcms2 in both, with its built-in sRGB here and colord's
// sRGB.icc there).
// A CMYK JPEG with a CMYK profile: 3 as YCCK, 10 as plain CMYK (lcms2 in
// both, from 8-bit samples here and 16-bit ones there, through the
// profile's tables).
constexpr int kJpegTolerance = 0;
constexpr int kLossyTolerance = 0;
constexpr int kHeifTolerance = 3;
constexpr int kProfileTolerance = 3;
constexpr int kYcckTolerance = 3;
constexpr int kCmykTolerance = 10;

// Refusals hold within 1 GiB of address space: none reads or allocates
// much. Not under AddressSanitizer, whose shadow memory alone needs more.
#ifdef __SANITIZE_ADDRESS__
constexpr uint64_t kAddressSpaceLimit = 0;
#else
constexpr uint64_t kAddressSpaceLimit = uint64_t(1) << 20;  // KiB
#endif

// A Display P3 profile (what recent phones embed) of our own making, as no
// Debian package holds one: an ICC v2 display profile with the P3 primaries
// adapted to D50 and the sRGB tone curve (a parametric curve of type 3).
std::vector<uint8_t> DisplayP3Profile() {
    std::vector<uint8_t> icc(128, 0);
    const auto u32 = [&](uint32_t v, size_t at) {
        for (int i = 0; i < 4; ++i) icc[at + i] = uint8_t(v >> (24 - 8 * i));
    };
    const auto append32 = [&](uint32_t v) {
        icc.resize(icc.size() + 4);
        u32(v, icc.size() - 4);
    };
    const auto fixed = [](double v) { return uint32_t(int32_t(std::lround(v * 65536))); };
    const auto tag = [](const char* s) {
        return uint32_t(s[0]) << 24 | uint32_t(s[1]) << 16 | s[2] << 8 | s[3];
    };
    u32(0x02100000, 8);
    u32(tag("mntr"), 12);
    u32(tag("RGB "), 16);
    u32(tag("XYZ "), 20);
    u32(tag("acsp"), 36);
    u32(fixed(0.9642), 68);
    u32(fixed(1.0), 72);
    u32(fixed(0.8249), 76);
    const char* names[] = {"desc", "wtpt", "rXYZ", "gXYZ", "bXYZ", "rTRC", "gTRC", "bTRC"};
    append32(8);
    const size_t table = icc.size();
    icc.resize(table + 8 * 12);
    const auto place = [&](int index, size_t at, size_t length) {
        u32(tag(names[index]), table + 12 * index);
        u32(uint32_t(at), table + 12 * index + 4);
        u32(uint32_t(length), table + 12 * index + 8);
    };
    size_t at = icc.size();
    append32(tag("desc"));
    append32(0);
    append32(11);
    for (const char c : std::string("Display P3", 11)) icc.push_back(uint8_t(c));
    icc.resize(icc.size() + 4 + 4 + 2 + 1 + 67);
    place(0, at, icc.size() - at);
    icc.resize((icc.size() + 3) / 4 * 4);
    const double xyz[4][3] = {
        {0.9642, 1.0, 0.8249}, {0.5151, 0.2412, -0.0011}, {0.2920, 0.6922, 0.0419}, {0.1571, 0.0666, 0.7841}};
    for (int i = 0; i < 4; ++i) {
        at = icc.size();
        append32(tag("XYZ "));
        append32(0);
        for (const double v : xyz[i]) append32(fixed(v));
        place(1 + i, at, 20);
    }
    at = icc.size();
    append32(tag("para"));
    append32(0);
    append32(3 << 16);  // function type 3, then g, a, b, c, d
    for (const double v : {2.4, 1 / 1.055, 0.055 / 1.055, 1 / 12.92, 0.04045}) append32(fixed(v));
    for (int i = 5; i < 8; ++i) place(i, at, 32);
    u32(uint32_t(icc.size()), 0);
    return icc;
}

struct Fixture;

class PrepareProgram : public testing::Test {
  protected:
    void SetUp() override {
        for (const std::string& tool :
             {kConvert, std::string("cwebp"), std::string("img2webp"), std::string("heif-enc"),
              std::string("exiftool"), kAdobeRgb, kCmykProfile})
            if (std::system(("command -v " + tool + " > /dev/null || test -f " + tool).c_str()) != 0)
                GTEST_SKIP()
                    << tool << " is not installed (Debian's imagemagick, webp, libheif-examples, "
                    << "libimage-exiftool-perl, colord-data, ghostscript's libgs-common): the pictures "
                    << "of this test cannot be made";
        Shell(kConvert + " -seed 7 -size 37x23 plasma: source.png");
        // Even sides, for a HEIF turned: turning odd sides, libheif's
        // chroma lands a pixel apart in libvips' and ImageMagick's decoding
        // (a difference of 23).
        Shell(kConvert + " -seed 5 -size 40x24 plasma: -depth 8 even8.png");
        Shell(kConvert + " source.png -negate -depth 8 negated8.png");
        Shell(kConvert + " -size 37x23 gradient:white-black alpha.png");
        Shell(kConvert + " source.png -depth 8 source8.png");
        WriteFileBytes(folder.Path("p3.icc"), DisplayP3Profile());
        Shell(kConvert + " source.png alpha.png -compose CopyOpacity -composite -depth 8 PNG32:alpha8.png");
    }

    void Make(const Fixture& f);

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
    // Profiles are converted with the intent prepare uses (for matrix
    // profiles every intent is the same).
    // 16-bit samples are taken at 16 bits and reduced as prepare promises,
    // round(v / 257): ImageMagick's own 8-bit reading of such PNGs differs
    // from that by 1 in about a tenth of the samples.
    // Turned upright as its orientation tag says, and its embedded profile (if
    // any) converted to sRGB.
    std::vector<uint8_t> Decoded(const std::string& input, bool sixteenBits = false) {
        const std::string read =
            kConvert + " '" + input + "[0]' -auto-orient -intent Relative -profile " + kSrgb;
        if (!sixteenBits) {
            Shell(read + " -depth 8 RGBA:reference.rgba");
            return ReadFileBytes(folder.Path("reference.rgba"));
        }
        Shell(read + " -depth 16 -endian LSB RGBA:reference.rgba");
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

// PNG's checksum (ISO 3309 CRC-32) of the bytes given.
uint32_t Crc32(const uint8_t* bytes, size_t count) {
    uint32_t crc = 0xFFFFFFFF;
    for (size_t i = 0; i < count; ++i) {
        crc ^= bytes[i];
        for (int bit = 0; bit < 8; ++bit) crc = crc & 1 ? (crc >> 1) ^ 0xEDB88320 : crc >> 1;
    }
    return ~crc;
}

struct Fixture {
    const char* Name;  // the picture's file name
    // The command that makes it from source.png, source8.png (8 bits) and
    // alpha.png: convert's arguments, or a whole command after "!"; "" for a
    // corpus file.
    std::string Make;
    int Tolerance;
    bool SixteenBits = false;
    // The picture ImageMagick decodes for the reference, when not this one
    // (the first frame's own file, for a format whose frames it reads
    // otherwise).
    const char* Reference = nullptr;
};

// A HEIF's pixel-information property (12 bytes after its size) made into
// one that turns (irot) or mirrors (imir) the primary picture, of the same
// length: libheif reads its one byte and skips the rest. heif-enc writes
// neither.
std::string HeifTransformed(const std::string& from, const char* box, int value, const std::string& to) {
    return "!perl -0777 -pe 's/pixi\\x00.{7}/" + std::string(box) + "\\x0" + std::to_string(value) +
           "\\x00\\x00\\x00\\x00\\x00\\x00\\x00/s' " + from + " > " + to;
}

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
    // ImageMagick writes CMYK as YCCK (Adobe transform 2); with the
    // transform made 0 the same samples are read as plain CMYK.
    {"ycck.jpg", "source8.png -profile " + kSrgb + " -profile " + kCmykProfile + " -quality 90 ycck.jpg",
     kYcckTolerance},
    {"cmyk.jpg", "!perl -0777 -pe 's/(Adobe.{6})\\x02/$1\\x00/s' ycck.jpg > cmyk.jpg", kCmykTolerance},
    {"progressive.jpg", "source.png -quality 85 -interlace JPEG progressive.jpg", kJpegTolerance},
    {"full-chroma.jpg", "source.png -quality 92 -sampling-factor 1x1 full-chroma.jpg", kJpegTolerance},
    {"gray.jpg", "source.png -colorspace Gray gray.jpg", kJpegTolerance},
    {"chroma422.jpg", "source.png -quality 85 -sampling-factor 2x1 chroma422.jpg", kJpegTolerance},
    {"colors.gif", "source.png -colors 64 colors.gif", 0},
    {"transparent.gif", "source.png -fuzz 30% -transparent white -colors 32 transparent.gif", 0},
    {"animated.gif", "source.png \\( source.png -negate \\) -colors 64 animated.gif", 0},
    {"v5.bmp", "source.png v5.bmp", 0},  // 124-byte header, 24 bits
    {"v5alpha.bmp", "source.png alpha.png -compose CopyOpacity -composite v5alpha.bmp", 0},
    {"rle8.bmp", "source.png -colors 200 -compress RLE BMP3:rle8.bmp", 0},
    {"gray.pgm", "source.png -colorspace Gray -depth 8 gray.pgm", 0},
    {"color.ppm", "source.png -depth 8 color.ppm", 0},
    {"color16.ppm", "source.png -depth 16 color16.ppm", 0, true},
    {"gray16.pgm", "source.png -colorspace Gray -depth 16 gray16.pgm", 0, true},
    {"color10.ppm", "source.png -depth 10 color10.ppm", 0, true},  // maxval 1023
    {"gray12.pgm", "source.png -colorspace Gray -depth 12 gray12.pgm", 0, true},
    {"lossless.webp", "!cwebp -quiet -lossless source8.png -o lossless.webp", 0},
    {"lossy.webp", "!cwebp -quiet -q 80 source8.png -o lossy.webp", kLossyTolerance},
    {"alpha.webp", "!cwebp -quiet -lossless alpha8.png -o alpha.webp", 0},
    {"animated.webp", "!img2webp -lossless source8.png negated8.png -o animated.webp > /dev/null 2>&1", 0,
     false, "source8.png"},
    {"photo.heic", "!heif-enc -q 80 -o photo.heic source8.png > /dev/null", kHeifTolerance},
    {"even.heic", "!heif-enc -q 80 -o even.heic even8.png > /dev/null", kHeifTolerance},
    {"turned.heic", HeifTransformed("even.heic", "irot", 1, "turned.heic"), kHeifTolerance},
    {"mirrored.heic", HeifTransformed("even.heic", "imir", 1, "mirrored.heic"), kHeifTolerance},
    {"photo.avif", "!heif-enc -A -q 80 -o photo.avif source8.png > /dev/null", kHeifTolerance},
    {"lzw.tif", "source.png -depth 8 -compress LZW lzw.tif", 0},
    {"none.tif", "source.png -depth 8 -compress None none.tif", 0},
    {"deflate.tif", "source.png -depth 8 -compress Zip deflate.tif", 0},
    {"tiles.tif", "source.png -depth 8 -define tiff:tile-geometry=16x16 -compress Zip tiles.tif", 0},
    {"tiles-none.tif", "source.png -depth 8 -define tiff:tile-geometry=16x16 -compress None tiles-none.tif",
     0},
    {"tiles-lzw.tif", "source.png -depth 8 -define tiff:tile-geometry=16x16 -compress LZW tiles-lzw.tif", 0},
    {"jpeg.tif", "source.png -depth 8 -compress JPEG -quality 90 jpeg.tif", kJpegTolerance},
    {"tiles-jpeg.tif",
     "source.png -depth 8 -define tiff:tile-geometry=16x16 -compress JPEG -quality 90 tiles-jpeg.tif",
     kJpegTolerance},
    {"rgb16.tif", "source.png -depth 16 -compress None rgb16.tif", 0, true},
    {"alpha.tif", "alpha8.png -compress LZW alpha.tif", 0},
    {"adobe.png", "source8.png -profile " + kAdobeRgb + " adobe.png", kProfileTolerance},
    {"adobe16.png", "source.png -profile " + kAdobeRgb + " PNG48:adobe16.png", kProfileTolerance, true},
    {"adobe.jpg", "source8.png -profile " + kAdobeRgb + " -quality 90 adobe.jpg", kProfileTolerance},
    {"p3.png", "source8.png -profile p3.icc p3.png", kProfileTolerance},
    {"p3.jpg", "source8.png -profile p3.icc -quality 90 p3.jpg", kProfileTolerance},
    // ImageMagick writes no 4-bit run-length, top-down or bit-field BMPs.
    {"bmpsuite/g/pal4rle.bmp", "", 0},
    {"bmpsuite/g/pal8rle.bmp", "", 0},
    {"bmpsuite/g/pal8topdown.bmp", "", 0},
    {"bmpsuite/g/rgb16-565.bmp", "", 0},
    {"bmpsuite/g/rgb32bf.bmp", "", 0},
    {"bmpsuite/g/pal8os2.bmp", "", 0},  // 12-byte header
};

void PrepareProgram::Make(const Fixture& f) {
    Shell(f.Make.starts_with("!") ? f.Make.substr(1) : kConvert + " " + f.Make);
}

const Fixture& Named(std::string_view name) {
    return *std::find_if(std::begin(kFixtures), std::end(kFixtures),
                         [&](const Fixture& f) { return f.Name == name; });
}

TEST_F(PrepareProgram, PixelsAreTheIndependentDecodingOverWhite) {
    for (const Fixture& f : kFixtures) {
        SCOPED_TRACE(f.Name);
        std::string input = f.Name;
        if (f.Make.empty())
            input = (kCorpus / f.Name).string();
        else
            Make(f);
        const LoadedImage image = Prepared(input, "out.bmp");
        const int difference =
            LargestDifference(image, Decoded(f.Reference ? f.Reference : input, f.SixteenBits));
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

    for (const char* name : {"ycck.jpg", "cmyk.jpg", "even.heic", "turned.heic", "mirrored.heic",
                             "animated.webp", "color10.ppm", "tiles-none.tif"})
        Make(Named(name));
    const auto has = [&](const char* name, std::string_view part, size_t times = 1) {
        const std::vector<uint8_t> bytes = ReadFileBytes(folder.Path(name));
        size_t found = 0;
        for (auto at = bytes.begin();
             (at = std::search(at, bytes.end(), part.begin(), part.end())) != bytes.end(); ++at)
            ++found;
        return found == times;
    };
    using namespace std::string_view_literals;
    // The Adobe marker's color transform: 2 YCCK, 0 none (CMYK).
    EXPECT_TRUE(has("ycck.jpg", "Adobe\0\x64\0\0\0\0\x02"sv));
    EXPECT_TRUE(has("cmyk.jpg", "Adobe\0\x64\0\0\0\0\0"sv));
    EXPECT_TRUE(has("turned.heic", "irot\x01"sv) && has("mirrored.heic", "imir\x01"sv));
    EXPECT_EQ(Prepared("turned.heic", "turned.bmp").Width, 24);
    EXPECT_GE(LargestDifference(Prepared("mirrored.heic", "mirrored.bmp"), Decoded("even.heic")), 50);
    EXPECT_TRUE(has("animated.webp", "ANMF", 2));
    EXPECT_TRUE(has("color10.ppm", "\n1023\n"));
    EXPECT_TRUE(has("tiles-none.tif", "\x42\x01"sv));  // the TileWidth tag, 322
}

// PNG's chunks in order: type and data.
std::vector<std::pair<std::string, std::vector<uint8_t>>> PngChunks(const std::vector<uint8_t>& png) {
    std::vector<std::pair<std::string, std::vector<uint8_t>>> chunks;
    for (size_t at = 8; at + 12 <= png.size();) {
        const uint32_t length = uint32_t(png[at]) << 24 | png[at + 1] << 16 | png[at + 2] << 8 | png[at + 3];
        const auto data = png.begin() + ptrdiff_t(at) + 8;
        chunks.emplace_back(std::string(data - 4, data), std::vector<uint8_t>(data, data + length));
        at += 12 + length;
    }
    return chunks;
}

// Most significant byte first, as PNG stores its numbers.
void PutU32(uint8_t* to, uint32_t v) {
    for (int i = 0; i < 4; ++i) to[i] = uint8_t(v >> (24 - 8 * i));
}

// Resized and written in place: GCC 12 at -O3 warns of an overflow that
// cannot happen when such bytes are pushed or inserted.
void AppendU32(std::vector<uint8_t>& to, uint32_t v) {
    to.resize(to.size() + 4);
    PutU32(to.data() + to.size() - 4, v);
}

void AppendChunk(std::vector<uint8_t>& png, const std::string& type, const std::vector<uint8_t>& data) {
    std::vector<uint8_t> chunk(type.begin(), type.end());
    chunk.insert(chunk.end(), data.begin(), data.end());
    AppendU32(png, uint32_t(data.size()));
    png.insert(png.end(), chunk.begin(), chunk.end());
    AppendU32(png, Crc32(chunk.data(), chunk.size()));
}

// An animated PNG of two frames of the same size: the first file's chunks,
// its picture the first frame, and the second file's pixel data the next.
std::vector<uint8_t> Apng(const std::vector<uint8_t>& first, const std::vector<uint8_t>& second) {
    std::vector<uint8_t> png(first.begin(), first.begin() + 8);
    const auto chunks = PngChunks(first);
    const std::vector<uint8_t>& header = chunks.at(0).second;
    uint32_t sequence = 0;
    const auto frameControl = [&] {
        // Sequence, width and height, x and y 0, 1/10 s, no disposal, no blending.
        std::vector<uint8_t> control(26, 0);
        PutU32(control.data(), sequence++);
        std::copy_n(header.data(), 8, control.data() + 4);
        control[21] = 1;
        control[23] = 10;
        AppendChunk(png, "fcTL", control);
    };
    for (const auto& [type, data] : chunks) {
        if (type == "IDAT" && sequence == 0) frameControl();
        if (type == "IEND") {
            frameControl();
            for (const auto& [secondType, secondData] : PngChunks(second)) {
                if (secondType != "IDAT") continue;
                std::vector<uint8_t> frame;
                AppendU32(frame, sequence++);
                frame.insert(frame.end(), secondData.begin(), secondData.end());
                AppendChunk(png, "fdAT", frame);
            }
        }
        AppendChunk(png, type, data);
        if (type == "IHDR") {
            std::vector<uint8_t> animation;
            AppendU32(animation, 2);  // frames
            AppendU32(animation, 0);  // played for ever
            AppendChunk(png, "acTL", animation);
        }
    }
    return png;
}

// An animated PNG and an animated WebP: the first frame, exactly.
TEST_F(PrepareProgram, AnimatedPicturesGiveTheirFirstFrame) {
    Shell(kConvert + " source8.png PNG24:first.png");
    Shell(kConvert + " negated8.png PNG24:second.png");
    WriteFileBytes(folder.Path("animated.png"),
                   Apng(ReadFileBytes(folder.Path("first.png")), ReadFileBytes(folder.Path("second.png"))));
    Make(Named("animated.webp"));
    for (const char* name : {"animated.png", "animated.webp"}) {
        SCOPED_TRACE(name);
        const LoadedImage image = Prepared(name, "out.bmp");
        EXPECT_EQ(LargestDifference(image, Decoded("first.png")), 0);
        EXPECT_GE(LargestDifference(image, Decoded("second.png")), 100);
    }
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

// The tagged fixtures' profiles are converted, not ignored: their colors
// move away from the same values read as sRGB.
TEST_F(PrepareProgram, EmbeddedProfilesChangeTheColors) {
    for (const std::string& profile : {kAdobeRgb, std::string("p3.icc")}) {
        SCOPED_TRACE(profile);
        Shell(kConvert + " source8.png -profile " + profile + " tagged.png");
        EXPECT_GE(LargestDifference(Prepared("tagged.png", "out.bmp"), Decoded("source8.png")), 10);
    }
}

// Every EXIF orientation, in a lossless TIFF and in a JPEG: upright as
// ImageMagick's -auto-orient stands it, the sides swapped from 5 on.
TEST_F(PrepareProgram, EveryOrientationComesOutUpright) {
    for (const char* format : {"tif", "jpg"}) {
        for (int orientation = 1; orientation <= 8; ++orientation) {
            const std::string name = "turned" + std::to_string(orientation) + "." + format;
            SCOPED_TRACE(name);
            Shell(kConvert + " source8.png -quality 90 " + name);
            Shell("exiftool -q -overwrite_original -Orientation#=" + std::to_string(orientation) + " " +
                  name);
            const LoadedImage image = Prepared(name, "out.bmp");
            EXPECT_EQ(image.Width, orientation >= 5 ? 23 : 37);
            EXPECT_EQ(LargestDifference(image, Decoded(name)), 0);
        }
    }
}

// --fit: the upright picture scaled down to fit, never up; and scaling
// commutes with turning, so a turned picture fitted is the upright one
// fitted, byte for byte.
TEST_F(PrepareProgram, FitScalesTheUprightPictureDownOnly) {
    Shell(kConvert + " source8.png turned.tif");
    Shell("exiftool -q -overwrite_original -Orientation#=6 turned.tif");
    Prepared("turned.tif", "upright.bmp");
    const struct {
        const char* Box;
        int32_t Width, Height;
    } cases[] = {{"10x10", 6, 10}, {"100x20", 12, 20}, {"23x37", 23, 37}, {"1000x1000", 23, 37}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Box);
        const LoadedImage turned =
            Prepared("turned.tif", "fit-turned.bmp", (std::string("--fit ") + c.Box).c_str());
        Prepared("upright.bmp", "fit-upright.bmp", (std::string("--fit ") + c.Box).c_str());
        EXPECT_EQ(turned.Width, c.Width);
        EXPECT_EQ(turned.Height, c.Height);
        EXPECT_EQ(ReadFileBytes(folder.Path("fit-turned.bmp")),
                  ReadFileBytes(folder.Path("fit-upright.bmp")));
    }
    for (const char* bad : {"--fit", "--fit 0x10", "--fit 10", "--fit 10x", "--fit x10", "--fit 16777217x1",
                            "--fit 10x10x", "--fit -5x5"}) {
        SCOPED_TRACE(bad);
        const ProgramRun run = RunProgram(folder, std::string("prepare turned.tif out.bmp ") + bad);
        EXPECT_EQ(run.Status, 2);
        EXPECT_NE(run.Err.find("--fit takes WIDTHxHEIGHT"), std::string::npos) << run.Err;
    }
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
    // Cut in the scan, ended there or by the end-of-picture marker: libjpeg
    // only warns and fills the rest in gray. The YCCK one (without a profile,
    // which would be most of the file) goes to libvips.
    Shell(kConvert + " source8.png -colorspace CMYK -quality 90 ycck.jpg");
    const auto cutInScan = [&](const char* from, const char* name, bool marked) {
        std::vector<uint8_t> bytes = ReadFileBytes(folder.Path(from));
        bytes.resize(bytes.size() * 3 / 4);
        if (marked) bytes.insert(bytes.end(), {0xFF, 0xD9});
        write(name, bytes);
    };
    cutInScan("rgb.jpg", "cut-scan.jpg", true);
    cutInScan("rgb.jpg", "cut-scan-open.jpg", false);
    cutInScan("ycck.jpg", "cut-ycck.jpg", true);
    // A TIFF strip whose width (a SHORT in ImageMagick's file) is claimed as
    // the LONG 2^24 + 1.
    Shell(kConvert + " -size 37x1 xc:red -depth 8 -compress None strip.tif");
    {
        std::vector<uint8_t> bytes = ReadFileBytes(folder.Path("strip.tif"));
        ASSERT_EQ(ReadU16(bytes.data()), 0x4949);  // "II"
        const uint32_t ifd = ReadU32(bytes.data() + 4);
        for (uint32_t entry = ifd + 2; entry < ifd + 2 + 12u * ReadU16(bytes.data() + ifd); entry += 12)
            if (ReadU16(bytes.data() + entry) == 256) {
                WriteU16(bytes.data() + entry + 2, 4);
                WriteU32(bytes.data() + entry + 8, 16777217);
            }
        write("wide.tif", bytes);
    }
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
    {  // its header's checksum made right again, so that only the size is wrong
        std::vector<uint8_t> bytes = ReadFileBytes(folder.Path("huge.png"));
        PutU32(bytes.data() + 29, Crc32(bytes.data() + 12, 17));
        write("huge.png", bytes);
    }
    std::vector<uint8_t> badChunk = png;  // the compressed pixels overwritten
    const auto idat = std::search(badChunk.begin(), badChunk.end(), std::begin("IDAT"), std::end("IDAT") - 1);
    ASSERT_NE(idat, badChunk.end());
    std::fill(idat + 4, std::min(idat + 64, badChunk.end()), 0xFF);
    write("bad-chunk.png", badChunk);
    write("text.png", {'n', 'o', 't', ' ', 'a', ' ', 'p', 'i', 'c'});
    // Binary PNMs cut in their pixels: one white pixel of 16, a 35-byte file
    // claiming 16384 x 16384, a header cut short.
    const auto text = [&](const char* name, std::string_view bytes) {
        write(name, {bytes.begin(), bytes.end()});
    };
    text("cut.ppm", "P6\n4 4\n255\n\xff\xff\xff");
    text("cut-huge.pgm", "P5 # comment\n16384 16384\n255\n0123456789ABCD");
    text("cut-header.ppm", "P6\n4 4\n25");

    std::filesystem::create_directory(folder.Folder() / "folder.png");
    write("sparse.bmp", {});
    std::filesystem::resize_file(folder.Folder() / "sparse.bmp", uintmax_t(100) << 30);

    const struct {
        const char* Input;
        const char* Reason;
    } cases[] = {
        {"missing.png", "cannot be opened"},
        {"folder.png", "cannot be opened"},
        {"text.png", "not a PNG, JPEG, GIF, WebP, HEIC, AVIF, TIFF, BMP or binary PNM picture"},
        {"cut.png", "the decoder cannot read it"},
        {"cut.jpg", "the decoder cannot read it"},
        {"cut.gif", "the decoder cannot read it"},
        {"cut-scan.jpg", "the decoder cannot read it (Corrupt JPEG data: premature end of data segment)"},
        {"cut-scan-open.jpg", "the decoder cannot read it (Premature end of JPEG file)"},
        {"cut-ycck.jpg", "the decoder cannot read it"},
        {"wide.tif", "the decoder cannot read it (tiff2vips: width/height out of range)"},
        {"bad-chunk.png", "the decoder cannot read it"},
        {"huge.bmp", "100000 x 100000 pixels, too large for the workbench (\"Invalid bitmap size!\")"},
        {"many.bmp", "20000 x 20000 pixels, more than the 268435456 pixels decoded here"},
        {"wide.bmp", "a side of more than 16777216 pixels"},
        {"huge.png", "100000 x 100000 pixels, too large for the workbench (\"Invalid bitmap size!\")"},
        {"cut.ppm", "a PNM cut short (45 of its 48 pixel bytes missing)"},
        {"cut-huge.pgm", "a PNM cut short (268435442 of its 268435456 pixel bytes missing)"},
        {"cut-header.ppm", "a PNM header that cannot be read"},
        {"sparse.bmp", "is larger than 1 GiB"},
    };
    const std::vector<uint8_t> earlier = {'e', 'a', 'r', 'l', 'i', 'e', 'r'};
    write("out.bmp", earlier);
    // A refusal leaves the folder as it was: no temporary or partial file.
    const auto names = [&] {
        std::set<std::string> found;
        for (const auto& entry : std::filesystem::directory_iterator(folder.Folder()))
            found.insert(entry.path().filename().string());
        found.erase("stdout.txt");  // the run's own standard streams
        found.erase("stderr.txt");
        return found;
    };
    const std::set<std::string> before = names();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Input);
        for (const char* options : {"", "--gray"}) {
            const ProgramRun run =
                RunProgram(folder, std::string("prepare ") + c.Input + " out.bmp " + options, "stdout.txt",
                           kAddressSpaceLimit);
            EXPECT_EQ(run.Status, 1);
            EXPECT_TRUE(run.Err.starts_with(std::string("colorop-batch prepare: ") + c.Input + ": "))
                << run.Err;
            EXPECT_NE(run.Err.find(c.Reason), std::string::npos) << run.Err;
            EXPECT_EQ(std::count(run.Err.begin(), run.Err.end(), '\n'), 1) << run.Err;
            EXPECT_EQ(ReadFileBytes(folder.Path("out.bmp")), earlier);
            EXPECT_EQ(names(), before);
        }
    }
    const ProgramRun help = RunProgram(folder, "prepare --help");
    EXPECT_EQ(help.Status, 0);
    const std::string& helpText = help.Out;
    for (const char* part : {"colorop-batch prepare INPUT OUTPUT.bmp [--gray] [--fit WxH]", "color profile",
                             "relative colorimetric", "EXIF orientation", "area averaging", "over white",
                             "16777216", "268435456", "Invalid bitmap size!"})
        EXPECT_NE(helpText.find(part), std::string::npos) << part;
    // A command line prepare cannot take.
    EXPECT_EQ(RunProgram(folder, "prepare rgb.png").Status, 2);
    EXPECT_EQ(RunProgram(folder, "prepare rgb.png out.bmp --grey").Status, 2);
}

}  // namespace
