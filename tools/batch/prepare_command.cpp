/*
 * Turns a picture file into a BMP for the prepare subcommand. ParsePrepareCommandLine fills a
 * command or an error from the arguments after the subcommand's name. RunPrepareCommand then reads
 * the whole input into memory, has PreparePicture decode and convert it, and writes the result,
 * stopping at the first step that refuses. Refusals of the input go through Refuse, which prints
 * one line and gives exit status 1; a failed write is worded on its own, with the output's name.
 */
#include "tools/batch/prepare_command.h"

#include <algorithm>
#include <cstdint>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "image/result_file.h"
#include "platform/win32.h"
#include "prepare/prepare_picture.h"
#include "tools/batch/batch_messages.h"

namespace {

// The most asked of one _hread call, typed LONG because that is how the call takes its count.
constexpr LONG kReadChunk = LONG(4) << 20;

// The size the file system gives for an open file; false when it has none.
bool OpenFileSize(HFILE file, uint64_t& size) {
    // The size comes in two 32-bit halves: high 1 and low 5 make 4294967296 + 5 = 4294967301
    // bytes.
    DWORD high = 0;
    const DWORD low = GetFileSize(reinterpret_cast<HANDLE>(INT_PTR(file)), &high);
    if (low == INVALID_FILE_SIZE) return false;
    size = uint64_t(high) << 32 | low;
    return true;
}

// The whole file through the platform's file calls; the refusal, without a
// caption, when it cannot be had. Its size is judged before anything is read
// or allocated, and the reading still stops at the limit for a file that
// grows meanwhile.
std::optional<Refusal> ReadPictureFile(const std::string& path, std::vector<uint8_t>& bytes) {
    // From here on the file is open, so failures below set reason and fall through to the one
    // _lclose instead of returning.
    HFILE file = _lopen(path.c_str(), OF_READ);
    if (file == HFILE_ERROR) return Refusal{"", "cannot be opened"};
    std::string reason;
    uint64_t size = 0;
    bool complete = false;
    if (!OpenFileSize(file, size)) {
        reason = "cannot be read";
    } else if (size > kMaxPictureFileBytes) {
        reason = kPictureFileTooLarge;
    } else {
        try {
            // One byte beyond the size, to see the end of a file that has not grown.
            bytes.reserve(size_t(size) + 1);
            // The bound is inclusive: a file of exactly the limit needs one more read to show that
            // it ends there. Leaving by this condition means that more than the limit was read.
            while (bytes.size() <= kMaxPictureFileBytes) {
                const size_t filled = bytes.size();
                // Within what is reserved; in whole chunks once a growing file passes it.
                const size_t room = bytes.capacity() - filled;
                // For a 10-byte file with 11 bytes reserved, room is 11 and the read brings 10,
                // fewer than asked, which marks the end. Staying within the capacity keeps the
                // resize below from moving the buffer. An empty file asks for at least 1 byte,
                // gets 0 and counts as complete, with bytes left empty.
                const size_t chunk = room > 0 ? std::min(room, size_t(kReadChunk)) : size_t(kReadChunk);
                bytes.resize(filled + chunk);
                const LONG read = _hread(file, bytes.data() + filled, LONG(chunk));
                // Cut back to what was really read; a negative result, which means an error,
                // counts as 0 here so that the size never drops below filled.
                bytes.resize(filled + size_t(std::max<LONG>(read, 0)));
                if (read < 0) {
                    reason = "cannot be read";
                    break;
                }
                if (size_t(read) < chunk) {
                    complete = true;
                    break;
                }
            }
            // Neither an end nor an error was seen, so the loop ran past the limit: the file grew
            // after its size was judged.
            if (!complete && reason.empty()) reason = kPictureFileTooLarge;
        } catch (const std::bad_alloc&) {
            // Caught here rather than by the caller so that the file is still closed.
            reason = "does not fit in memory";
        }
    }
    _lclose(file);
    // The bytes are the whole file only in this case; after a refusal they may hold a part of it.
    if (complete) return std::nullopt;
    return Refusal{"", reason};
}

// Returns the exit status, so that a caller can print and leave in one statement. A refusal
// without a caption reads "colorop-batch prepare: photo.jpg: cannot be opened".
int Refuse(std::ostream& err, const PrepareCommand& command, const Refusal& refusal) {
    err << "colorop-batch prepare: " << InputLine(command.Input, RefusalText(refusal));
    return 1;
}

// "WxH", each side a plain decimal number within the BMP sides prepare makes.
bool ParseFit(std::string_view text, PrepareCommand& command) {
    // Splits at the first x; a second one falls into the height and fails as a non-digit, so
    // "10x20x30" is refused.
    const size_t x = text.find('x');
    if (x == std::string_view::npos) return false;
    const auto side = [](std::string_view digits, int32_t& value) {
        // Eight digits are enough for the largest side, 16777216, and keep the sum within int32_t:
        // at most 99999999. Leading zeros count as digits, so "000000001" is refused.
        if (digits.empty() || digits.size() > 8) return false;
        value = 0;
        for (const char c : digits) {
            if (c < '0' || c > '9') return false;
            value = value * 10 + (c - '0');
        }
        return value >= 1 && value <= kMaxPictureSide;
    };
    // The width may already be stored when the height fails; the caller then returns an error, and
    // the command is not run.
    return side(text.substr(0, x), command.FitWidth) && side(text.substr(x + 1), command.FitHeight);
}

}  // namespace

ParsedPrepareCommand ParsePrepareCommandLine(std::span<const std::string_view> args) {
    ParsedPrepareCommand parsed;
    std::vector<std::string_view> files;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        if (arg == "--gray") {
            parsed.Command.Gray = true;
        } else if (arg == "--fit") {
            // The end is checked before ++i steps onto the value, which also keeps the loop from
            // taking "1920x1080" for a file name. If --fit is given twice, the later one holds.
            if (i + 1 == args.size() || !ParseFit(args[++i], parsed.Command)) {
                parsed.Error =
                    CommandLineRefusal("--fit takes WIDTHxHEIGHT, each 1 to 16777216 (such as 1920x1080)");
                return parsed;
            }
        } else if (arg.starts_with("--")) {
            // Only a leading "--" makes an option: "-" or "-x" is taken as a file name, while a
            // bare "--" is refused here.
            parsed.Error = CommandLineRefusal("unknown option " + std::string(arg) + " for prepare");
            return parsed;
        } else {
            files.push_back(arg);
        }
    }
    // Options may stand before, between or after the names; only the order of the two names
    // matters, input first.
    if (files.size() != 2) {
        parsed.Error = CommandLineRefusal("prepare takes INPUT and OUTPUT.bmp");
        return parsed;
    }
    parsed.Command.Input = files[0];
    parsed.Command.Output = files[1];
    return parsed;
}

int RunPrepareCommand(const PrepareCommand& command, std::ostream& err) {
    std::vector<uint8_t> bytes;
    if (const std::optional<Refusal> refusal = ReadPictureFile(command.Input, bytes))
        return Refuse(err, command, *refusal);
    // A width of 0 can stand for "no --fit" because ParseFit accepts no side below 1.
    const PictureSize fit = command.FitWidth ? PictureSize{command.FitWidth, command.FitHeight} : kNoFit;
    PreparedPicture prepared =
        PreparePicture(bytes, command.Gray ? PreparedColors::Gray : PreparedColors::TrueColor, fit);
    // Checked before the result is touched, so a refused picture never reaches the writer and no
    // output is made.
    if (prepared.Refused) return Refuse(err, command, *prepared.Refused);
    prepared.Result.OutputPath = command.Output.c_str();
    if (!WriteResultFile(prepared.Result)) {
        // As every other command of colorop-batch words it, but without the input's name.
        err << RefusalText(WriteRefusal(QuotedName(command.Output))) << '\n';
        return 1;
    }
    return 0;
}

// Printed straight after the general help, hence the empty first line. The limits are spelled out
// as numbers, so a change to kMaxPictureSide or kMaxPictureFileBytes has to be repeated here, and
// for the side also in the --fit message above.
const std::string kPrepareHelpText =
    "\n"
    "prepare makes from INPUT, a picture in any everyday format, a file that the\n"
    "workbench's \"Open\" takes as c:\\test.bmp:\n"
    "  reads  JPEG (baseline, progressive, CMYK), PNG (any bit depth, palette,\n"
    "         alpha; the first frame of an APNG), GIF (the first frame), WebP\n"
    "         (lossy, lossless, alpha; the first frame), HEIC and AVIF (the\n"
    "         primary picture), TIFF (strips, tiles; none, LZW, deflate, JPEG),\n"
    "         binary PNM (P5, P6; 8 or 16 bits, any maxval) and BMP (12- to\n"
    "         124-byte headers, 1 to 32 bits, run-length RLE4 and RLE8, bit\n"
    "         fields, top-down rows); any other format is named and refused\n"
    "         (\"a JPEG XL picture: not read here\");\n"
    "  writes a plain BMP: 40-byte info header, bottom-up rows padded to 4 bytes,\n"
    "         no compression; 24-bit true color without a color table, or with\n"
    "         --gray 8-bit with the 256 grays (entry i is i, i, i) and each pixel\n"
    "         the level \"Color to Grayscale\" gives its color, so the same pixels\n"
    "         as gray.bmp made from the true-color file.\n"
    "The picture is turned upright as its EXIF orientation (1 to 8) says (HEIC\n"
    "and AVIF: their own turn and mirror). An embedded color profile is\n"
    "converted to sRGB with the relative colorimetric intent (CMYK without one\n"
    "through a standard CMYK profile); without a profile the colors are taken as\n"
    "sRGB.\n"
    "16-bit samples become the nearest 8-bit level, round(v/257); PNM samples\n"
    "round(v*255/maxval). Transparent pixels are put over white: each\n"
    "component c of alpha a (0 transparent, 255 opaque) becomes\n"
    "(c*a + 255*(255-a) + 127) / 255, in integers. Pixels of a run-length BMP\n"
    "that no run sets count as transparent.\n"
    "--fit WxH scales an upright picture larger than W x H down to fit it,\n"
    "never up, keeping its aspect ratio: the side that fills its bound is\n"
    "exact, the other rounded to the nearest pixel (halves up, at least 1).\n"
    "Each output pixel is the mean of the area it covers (area averaging, in\n"
    "integers, rounded to the nearest level); a JPEG is first decoded at a half,\n"
    "quarter or eighth of its size when that still leaves at least W x H.\n"
    "Refused, with one line \"colorop-batch prepare: INPUT: reason\", exit status 1\n"
    "and no output file: a file that cannot be read or is larger than 1 GiB (its\n"
    "size is judged before it is read), one that is not such a picture, does not\n"
    "decode or is cut short (a PNM too; a JPEG whose data is damaged or missing,\n"
    "which libjpeg would fill in with gray), a side of more than 16777216\n"
    "pixels, more than 268435456 pixels decoded, or a picture whose BMP the\n"
    "workbench would refuse as \"Invalid bitmap size!\" (more than 2147483647\n"
    "bytes). All of it is checked on the header before the pixels are decoded.\n"
    "The output is written as every result file is; a failed write reports\n"
    "\"Error Message: Cannot write OUTPUT.bmp!\".\n"
    "JPEG is decoded by libjpeg-turbo; the other formats and CMYK JPEG by libvips\n"
    "(libpng, libwebp, libheif, libtiff), loaded only for them, with only these\n"
    "formats' decoders let run; profiles by lcms2; BMP by stb_image; PNM,\n"
    "run-length BMP and EXIF orientation by code of our own.\n"
    "Example: colorop-batch prepare photo.jpg test.bmp --gray --fit 1078x717\n";
