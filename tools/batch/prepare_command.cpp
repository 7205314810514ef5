#include "tools/batch/prepare_command.h"

#include <algorithm>
#include <cstdint>
#include <new>
#include <vector>

#include "image/result_file.h"
#include "app/warning.h"
#include "platform/win32.h"
#include "prepare/prepare_picture.h"
#include "tools/batch/batch_messages.h"

namespace {

constexpr LONG kReadChunk = LONG(4) << 20;

// The whole file through the platform's file calls, read to its end.
bool ReadPictureFile(const std::string& path, std::vector<uint8_t>& bytes, std::string& reason) {
    HFILE file = _lopen(path.c_str(), OF_READ);
    if (file == HFILE_ERROR) {
        reason = "cannot be opened";
        return false;
    }
    bool complete = false;
    try {
        while (bytes.size() <= kMaxPictureFileBytes) {
            const size_t filled = bytes.size();
            bytes.resize(filled + size_t(kReadChunk));
            const LONG read = _hread(file, bytes.data() + filled, kReadChunk);
            bytes.resize(filled + size_t(std::max<LONG>(read, 0)));
            if (read < 0) {
                reason = "cannot be read";
                break;
            }
            if (read < kReadChunk) {
                complete = true;
                break;
            }
        }
        if (!complete && reason.empty()) reason = kPictureFileTooLarge;
    } catch (const std::bad_alloc&) {
        reason = "does not fit in memory";
    }
    _lclose(file);
    return complete;
}

int Refuse(std::ostream& err, const PrepareCommand& command, const std::string& reason) {
    err << "colorop-batch prepare: " << QuotedName(command.Input) << ": " << reason << '\n';
    return 1;
}

}  // namespace

ParsedPrepareCommand ParsePrepareCommandLine(std::span<const std::string_view> args) {
    ParsedPrepareCommand parsed;
    std::vector<std::string_view> files;
    for (const std::string_view arg : args) {
        if (arg == "--gray") {
            parsed.Command.Gray = true;
        } else if (arg.starts_with("--")) {
            parsed.Error = "unknown option " + std::string(arg) + " for prepare";
            return parsed;
        } else {
            files.push_back(arg);
        }
    }
    if (files.size() != 2) {
        parsed.Error = "prepare takes INPUT and OUTPUT.bmp";
        return parsed;
    }
    parsed.Command.Input = files[0];
    parsed.Command.Output = files[1];
    return parsed;
}

int RunPrepareCommand(const PrepareCommand& command, std::ostream& err) {
    std::vector<uint8_t> bytes;
    std::string reason;
    if (!ReadPictureFile(command.Input, bytes, reason)) return Refuse(err, command, reason);
    PreparedPicture prepared =
        PreparePicture(bytes, command.Gray ? PreparedColors::Gray : PreparedColors::TrueColor);
    if (!prepared.Refusal.empty()) return Refuse(err, command, prepared.Refusal);
    prepared.Result.OutputPath = command.Output.c_str();
    if (!WriteResultFile(prepared.Result)) {
        // As every other command of colorop-batch words it.
        err << CannotWriteText(command.Output) << '\n';
        return 1;
    }
    return 0;
}

const std::string kPrepareHelpText =
    "\n"
    "prepare makes from INPUT, a picture in any everyday format, a file that the\n"
    "workbench's \"Open\" takes as c:\\test.bmp:\n"
    "  reads  PNG (any bit depth, palette, alpha), JPEG (baseline and progressive),\n"
    "         GIF (the first frame), BMP (12- to 124-byte headers, 1 to 32 bits,\n"
    "         run-length RLE4 and RLE8, bit fields, top-down rows) and binary\n"
    "         8-bit PNM (P5, P6);\n"
    "  writes a plain BMP: 40-byte info header, bottom-up rows padded to 4 bytes,\n"
    "         no compression; 24-bit true color without a color table, or with\n"
    "         --gray 8-bit with the 256 grays (entry i is i, i, i) and each pixel\n"
    "         the level \"Color to Grayscale\" gives its color, so the same pixels\n"
    "         as gray.bmp made from the true-color file.\n"
    "Colors are taken as decoded: no color profile, gamma or EXIF orientation is\n"
    "applied. 16-bit PNG samples become the nearest 8-bit level, round(v/257).\n"
    "Transparent pixels are put over white: each component c of alpha a (0\n"
    "transparent, 255 opaque) becomes (c*a + 255*(255-a) + 127) / 255, in\n"
    "integers. Pixels of a run-length BMP that no run sets count as transparent.\n"
    "Refused, with one line \"colorop-batch prepare: INPUT: reason\", exit status 1\n"
    "and no output file: a file that cannot be read or is larger than 1 GiB, one\n"
    "that is not such a picture or does not decode, a side of more than 16777216\n"
    "pixels, more than 268435456 pixels, or a picture whose BMP the workbench\n"
    "would refuse as \"Invalid bitmap size!\" (more than 2147483647 bytes).\n"
    "The output is written as every result file is; a failed write reports\n"
    "\"Error Message: Cannot write OUTPUT.bmp!\".\n"
    "Decoding is by stb_image, built the same on every host (no SIMD, no HDR), so\n"
    "the same picture gives the same file byte for byte.\n"
    "Example: colorop-batch prepare photo.jpg test.bmp --gray\n";
