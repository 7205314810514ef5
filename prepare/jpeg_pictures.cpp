#include "prepare/jpeg_pictures.h"

// jpeglib.h takes size_t and FILE from these.
#include <cstddef>
#include <cstdio>
// clang-format off
#include <jpeglib.h>
#include <jerror.h>
// clang-format on

#include <algorithm>
#include <csetjmp>
#include <cstring>
#include <vector>

#include "prepare/exif_orientation.h"
#include "prepare/srgb_transform.h"
#include "prepare/strip_pipeline.h"

namespace {

// Progressive files with more scans are refused: a few bytes a scan can
// otherwise have every coefficient passed over thousands of times (the limit
// libjpeg-turbo's own fuzzing sets).
constexpr int kMaxScans = 500;

// Rows decoded at a time, handed on while libjpeg decodes the next ones.
constexpr int kStripRows = 64;

struct Errors {
    jpeg_error_mgr Library;  // first: libjpeg knows only this part
    std::jmp_buf Jump;
    char Message[JMSG_LENGTH_MAX];
};

[[noreturn]] void FailWith(j_common_ptr info, const char* message) {
    Errors* errors = reinterpret_cast<Errors*>(info->err);
    std::snprintf(errors->Message, sizeof errors->Message, "%s", message);
    std::longjmp(errors->Jump, 1);
}

[[noreturn]] void Fail(j_common_ptr info) {
    char message[JMSG_LENGTH_MAX];
    info->err->format_message(info, message);
    FailWith(info, message);
}

// libjpeg only warns where data is damaged or missing, fills the rest in
// (gray) and goes on: those warnings end the decoding. Others (an unknown
// JFIF revision, bytes between markers, a bad ICC marker) lose no pixel.
void Warn(j_common_ptr info, int level) {
    if (level >= 0) return;  // a trace message
    switch (info->err->msg_code) {
        case JWRN_ARITH_BAD_CODE:
        case JWRN_BOGUS_PROGRESSION:
        case JWRN_HIT_MARKER:
        case JWRN_HUFF_BAD_CODE:
        case JWRN_JPEG_EOF:
        case JWRN_MUST_RESYNC:
        case JWRN_NOT_SEQUENTIAL: Fail(info);
        default: ++info->err->num_warnings;
    }
}

void Progress(j_common_ptr info) {
    if (reinterpret_cast<j_decompress_ptr>(info)->input_scan_number > kMaxScans)
        FailWith(info, "more than 500 scans");
}

bool StartsWith(const jpeg_saved_marker_ptr marker, const char* prefix, size_t length) {
    return marker->data_length >= length && std::memcmp(marker->data, prefix, length) == 0;
}

// One JPEG's decompression. Every libjpeg call goes through Call, where an
// error comes back as the reason instead of ending the process.
class Decoder {
  public:
    Decoder() {
        info_.err = jpeg_std_error(&errors_.Library);
        errors_.Library.error_exit = Fail;
        errors_.Library.emit_message = Warn;
        progress_.progress_monitor = Progress;
    }
    Decoder(const Decoder&) = delete;
    Decoder& operator=(const Decoder&) = delete;
    ~Decoder() { jpeg_destroy_decompress(&info_); }

    // Runs step, libjpeg calls only (no object to destroy is made in it: the
    // error jumps back over it); false with the reason when libjpeg ends it.
    template <typename Step>
    bool Call(Step step, std::string& reason) {
        if (setjmp(errors_.Jump)) {
            reason = std::string("the decoder cannot read it (") + errors_.Message + ")";
            return false;
        }
        step();
        return true;
    }

    // The header and the markers before the first scan.
    bool ReadHeader(std::span<const uint8_t> file, std::string& reason) {
        return Call(
            [&] {
                jpeg_create_decompress(&info_);
                info_.progress = &progress_;
                jpeg_mem_src(&info_, file.data(), static_cast<unsigned long>(file.size()));
                jpeg_save_markers(&info_, JPEG_APP0 + 1, 0xFFFF);
                jpeg_save_markers(&info_, JPEG_APP0 + 2, 0xFFFF);
                jpeg_read_header(&info_, TRUE);
            },
            reason);
    }

    jpeg_decompress_struct& Info() { return info_; }

    bool FourChannels() const {
        return info_.jpeg_color_space == JCS_CMYK || info_.jpeg_color_space == JCS_YCCK;
    }

    // The first EXIF block's orientation, 1 without one.
    int Orientation() const {
        for (jpeg_saved_marker_ptr m = info_.marker_list; m; m = m->next)
            if (m->marker == JPEG_APP0 + 1 && StartsWith(m, "Exif\0", 6))
                return ExifOrientation({m->data, m->data_length});
        return 1;
    }

    // The ICC profile's pieces after their 14-byte headers, joined in the
    // file's order; empty without one.
    std::vector<uint8_t> Profile() const {
        std::vector<uint8_t> profile;
        for (jpeg_saved_marker_ptr m = info_.marker_list; m; m = m->next)
            if (m->marker == JPEG_APP0 + 2 && m->data_length > 14 && StartsWith(m, "ICC_PROFILE", 12))
                profile.insert(profile.end(), m->data + 14, m->data + m->data_length);
        return profile;
    }

  private:
    jpeg_decompress_struct info_{};
    Errors errors_{};
    jpeg_progress_mgr progress_{};
};

}  // namespace

bool IsJpeg(std::span<const uint8_t> file) { return file.size() >= 2 && file[0] == 0xFF && file[1] == 0xD8; }

bool IsFourChannelJpeg(std::span<const uint8_t> file) {
    Decoder decoder;
    std::string reason;
    return decoder.ReadHeader(file, reason) && decoder.FourChannels();
}

bool ReadJpegInfo(std::span<const uint8_t> file, PictureInfo& info, std::string& reason) {
    Decoder decoder;
    if (!decoder.ReadHeader(file, reason)) return false;
    info = {{int32_t(decoder.Info().image_width), int32_t(decoder.Info().image_height)},
            decoder.Orientation()};
    return true;
}

bool DecodeJpeg(std::span<const uint8_t> file, int shrink, PictureRows& rows, std::string& reason) {
    Decoder decoder;
    if (!decoder.ReadHeader(file, reason)) return false;
    jpeg_decompress_struct& info = decoder.Info();
    const bool gray = info.jpeg_color_space == JCS_GRAYSCALE;
    const std::vector<uint8_t> profile = decoder.Profile();
    SrgbTransform toSrgb;
    if (!profile.empty() && !toSrgb.Open(profile, {gray ? 1 : 3}, reason)) return false;
    // Unprofiled color comes out as the rows want it, alpha opaque.
    const bool direct = !gray && profile.empty();
    info.out_color_space = gray ? JCS_GRAYSCALE : direct ? JCS_EXT_RGBA : JCS_RGB;
    info.scale_num = 1;
    info.scale_denom = unsigned(shrink);
    if (!decoder.Call([&] { jpeg_start_decompress(&info); }, reason)) return false;
    // Shrunk, libjpeg rounds each side up; the sides rounded down are taken,
    // the top left of what it decodes, as libvips takes them.
    const int32_t width = int32_t(info.image_width / unsigned(shrink)),
                  height = int32_t(info.image_height / unsigned(shrink));
    if (!rows.Start({width, height}, reason)) return false;

    const size_t rowBytes = size_t(info.output_width) * size_t(info.output_components);
    const JDIMENSION last = JDIMENSION(height);
    std::string failure;
    const auto decode = [&](uint8_t* strip, int& count) {
        JSAMPROW lines[kStripRows];
        for (int i = 0; i < kStripRows; ++i) lines[i] = strip + rowBytes * size_t(i);
        for (count = 0; count < kStripRows && info.output_scanline < last;) {
            JDIMENSION read = 0;
            const JDIMENSION wanted = std::min(JDIMENSION(kStripRows - count), last - info.output_scanline);
            if (!decoder.Call([&] { read = jpeg_read_scanlines(&info, lines + count, wanted); }, failure))
                return false;
            count += int(read);
        }
        return true;
    };
    std::vector<uint8_t> rgba(size_t(width) * 4);
    const auto handOn = [&](const uint8_t* strip, int count) {
        for (int i = 0; i < count; ++i) {
            const uint8_t* line = strip + rowBytes * size_t(i);
            if (direct) {
                rows.Row(line);
                continue;
            }
            if (!profile.empty())
                toSrgb.Row(line, width, rgba.data());
            else
                for (int32_t x = 0; x < width; ++x) {
                    std::fill_n(rgba.data() + size_t(x) * 4, 3, line[x]);
                    rgba[size_t(x) * 4 + 3] = 255;
                }
            rows.Row(rgba.data());
        }
    };
    if (RunStrips(rowBytes * kStripRows, decode, handOn)) return true;
    reason = failure;
    return false;
}

bool JpegDataIsWhole(std::span<const uint8_t> file, int shrink, std::string& reason) {
    Decoder decoder;
    if (!decoder.ReadHeader(file, reason)) return false;
    jpeg_decompress_struct& info = decoder.Info();
    info.scale_num = 1;
    info.scale_denom = unsigned(shrink);
    if (!decoder.Call([&] { jpeg_start_decompress(&info); }, reason)) return false;
    std::vector<uint8_t> row(size_t(info.output_width) * size_t(info.output_components));
    JSAMPROW line = row.data();
    while (info.output_scanline < info.output_height)
        if (!decoder.Call([&] { jpeg_read_scanlines(&info, &line, 1); }, reason)) return false;
    return true;
}
