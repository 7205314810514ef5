/*
 * Sorts a picture file by its first bytes and hands it to the reader for its format, once for the
 * header and once for the pixels. Both entry points test in the same order: run-length BMP, binary
 * PNM, other BMP, then the formats listed in kLibraryFormats. What is left is refused with a
 * reason built from the signature table. No state is kept between the two calls, so each sorts the
 * file afresh.
 */
#include "prepare/picture_decoder.h"

#include <algorithm>
#include <string_view>

#include "prepare/binary_pnm.h"
#include "prepare/iso_media_size.h"
#include "prepare/picture_library.h"
#include "prepare/prepare_picture.h"
#include "prepare/run_length_bmp.h"
#include "prepare/stb_pictures.h"

namespace {

// The length test comes first, so a file shorter than the signature gives false and is never read
// past its end. The cast matters where char is signed: 0x89 would otherwise compare as -119
// against 137.
bool StartsWith(std::span<const uint8_t> file, size_t at, std::string_view signature) {
    return file.size() >= at + signature.size() &&
           std::equal(signature.begin(), signature.end(), file.begin() + at,
                      [](char c, uint8_t b) { return uint8_t(c) == b; });
}

// The format of an ISO media file (HEIF, AVIF) by its major brand.
const char* IsoMediaFormat(std::span<const uint8_t> file) {
    // Bytes 4 to 7 hold the box type and 8 to 11 the major brand; the box length in bytes 0 to 3
    // is not looked at.
    if (!StartsWith(file, 4, "ftyp")) return nullptr;
    for (std::string_view brand : {"avif", "avis"})
        if (StartsWith(file, 8, brand)) return "AVIF";
    for (std::string_view brand : {"heic", "heix", "heim", "heis", "hevc", "hevx", "mif1", "msf1"})
        if (StartsWith(file, 8, brand)) return "HEIC";
    // The compatible brands are not searched, so a file with another major brand gets null even if
    // it lists one of these.
    return nullptr;
}

// The format a file's first bytes announce, read here or not; null when
// they announce none known.
const char* FormatBySignature(std::span<const uint8_t> file) {
    using namespace std::string_view_literals;
    // Signatures containing a zero byte need the sv suffix: converted from a plain literal,
    // "II*\0" would end at its zero and match on three bytes.
    static constexpr struct {
        std::string_view Signature;
        const char* Format;
    } kSignatures[] = {
        {"\x89PNG", "PNG"},
        {"\xFF\xD8", "JPEG"},
        {"GIF8", "GIF"},
        {"BM", "BMP"},
        {"II*\0"sv, "TIFF"},
        {"MM\0*"sv, "TIFF"},
        {"II+\0"sv, "TIFF"},
        {"MM\0+"sv, "TIFF"},
        {"\xFF\x0A", "JPEG XL"},
        {"\0\0\0\x0CJXL \r\n\x87\n"sv, "JPEG XL"},
        {"\0\0\0\x0CjP  \r\n\x87\n"sv, "JPEG 2000"},
        {"\xFF\x4F\xFF\x51", "JPEG 2000"},
        {"%PDF", "PDF"},
        {"8BPS", "Photoshop (PSD)"},
        {"\x76\x2F\x31\x01", "OpenEXR"},
        {"#?RADIANCE", "Radiance HDR"},
        {"qoif", "QOI"},
        {"DDS ", "DirectDraw Surface (DDS)"},
        {"\0\0\1\0"sv, "Windows icon (ICO)"},
        {"P1", "text PNM (P1)"},
        {"P2", "text PNM (P2)"},
        {"P3", "text PNM (P3)"},
        {"P4", "1-bit PBM (P4)"},
        {"P7", "PAM (P7)"},
        {"PF", "floating-point PNM (PFM)"},
        {"Pf", "floating-point PNM (PFM)"},
    };
    // These two are tested apart from the table, which only matches at offset 0. RIFF alone is not
    // enough, as WAV and AVI files start with it too.
    if (StartsWith(file, 0, "RIFF") && StartsWith(file, 8, "WEBP")) return "WebP";
    if (const char* format = IsoMediaFormat(file)) return format;
    for (const auto& known : kSignatures)
        if (StartsWith(file, 0, known.Signature)) return known.Format;
    return nullptr;
}

// Why a file that no decoder here takes is refused, naming its format.
std::string NotRead(std::span<const uint8_t> file) {
    // A known format can still end here when this build's library doesn't list it: with the page's
    // list, a TIFF gives "a TIFF picture: not read here".
    const char* format = FormatBySignature(file);
    if (!format) {
        std::string text = "not a ";
        for (std::string_view read : kLibraryFormats) text.append(read).append(", ");
        return text + "BMP or binary PNM picture";
    }
    // "an AVIF", "an OpenEXR"; "a HEIC", "a PDF".
    const bool vowel = std::string_view("AEIOU").find(format[0]) != std::string_view::npos;
    return std::string(vowel ? "an " : "a ") + format + " picture: not read here";
}

bool IsBmp(std::span<const uint8_t> file) { return StartsWith(file, 0, "BM"); }

// Goes by the build's own list, so the names in the signature table must be spelled exactly as in
// kLibraryFormats; the comparison is by characters, not by pointer.
bool ReadByLibrary(std::span<const uint8_t> file) {
    const char* format = FormatBySignature(file);
    if (!format) return false;
    const auto read = std::find(kLibraryFormats.begin(), kLibraryFormats.end(), std::string_view(format));
    return read != kLibraryFormats.end();
}

}  // namespace

// Passes on a picture already decoded whole, top row first, its rows packed at 4 bytes a pixel
// without padding. If Start refuses the size, no row is handed over.
bool HandRows(const DecodedPicture& picture, PictureRows& rows, std::string& reason) {
    if (!rows.Start(picture.Size, reason)) return false;
    const size_t rowBytes = size_t(picture.Size.Width) * 4;
    for (int32_t y = 0; y < picture.Size.Height; ++y) rows.Row(picture.Rgba.get() + size_t(y) * rowBytes);
    return true;
}

bool ReadPictureInfo(std::span<const uint8_t> file, PictureInfo& info, std::string& reason) {
    // Must come before IsBmp, which looks only at "BM" and would take these files too.
    if (IsRunLengthBmp(file)) {
        // BMP has no orientation tag; 1 means stored upright.
        info.Orientation = 1;
        return ReadRunLengthBmpSize(file, info.Size, reason);
    }
    if (IsBinaryPnm(file)) return ReadBinaryPnmInfo(file, info, reason);
    if (IsBmp(file)) return ReadStbPictureInfo(file, info, reason);
    if (ReadByLibrary(file)) {
        // A HEIF or AVIF claiming too large a size is refused on our own
        // reading of its boxes, before any library parses it: the page's
        // decoder has no way to read the size without decoding.
        if (PictureInfo claimed; IsoMediaFormat(file) && ReadIsoMediaInfo(file, claimed))
            if (reason = DecodingRefusal(claimed.Size); !reason.empty()) return false;
        return ReadLibraryPictureInfo(file, info, reason);
    }
    reason = NotRead(file);
    return false;
}

// Only the library is given shrink; the other readers ignore it, so the caller must go by the size
// passed to rows.Start. That call is also where a size limit can be enforced, as none is checked
// here.
bool DecodePicture(std::span<const uint8_t> file, int shrink, PictureRows& rows, std::string& reason) {
    if (IsRunLengthBmp(file)) {
        DecodedPicture picture;
        return DecodeRunLengthBmp(file, picture, reason) && HandRows(picture, rows, reason);
    }
    if (IsBinaryPnm(file)) return DecodeBinaryPnm(file, rows, reason);
    if (IsBmp(file)) return DecodeStbPicture(file, rows, reason);
    if (ReadByLibrary(file)) return DecodeLibraryPicture(file, shrink, rows, reason);
    reason = NotRead(file);
    return false;
}
