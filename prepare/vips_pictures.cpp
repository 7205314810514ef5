// libvips natively: JPEG through libjpeg-turbo, PNG through libpng, GIF,
// WebP, HEIC and AVIF through libheif, TIFF; embedded color profiles to sRGB
// through lcms2 directly. Only these loaders are let run, each limited as it is for
// untrusted files (libvips' defaults); nothing is cached between pictures.
#include <lcms2.h>
#include <vips/vips.h>

#include <climits>
#include <memory>
#include <mutex>
#include <vector>

#include "prepare/picture_library.h"

namespace {

constexpr std::string_view kFormats[] = {"PNG", "JPEG", "GIF", "WebP", "HEIC", "AVIF", "TIFF"};

// Rows asked of the loader at a time: its own strips are of 8 or 16.
constexpr int kStripRows = 16;

void Quiet(const gchar*, GLogLevelFlags, const gchar*, gpointer) {}

// Once per process: every loader blocked but ours, no operation cache, the
// library's warnings on damaged files kept off standard error (a refusal
// is one line of ours).
bool StartVips() {
    static bool started = false;
    static std::once_flag once;
    std::call_once(once, [] {
        if (VIPS_INIT("colorop-batch") != 0) return;
        vips_cache_set_max(0);
        vips_concurrency_set(1);
        vips_operation_block_set("VipsForeignLoad", TRUE);
        for (const char* loader : {"VipsForeignLoadJpeg", "VipsForeignLoadPng", "VipsForeignLoadNsgif",
                                   "VipsForeignLoadWebp", "VipsForeignLoadHeif", "VipsForeignLoadTiff"})
            vips_operation_block_set(loader, FALSE);
        g_log_set_handler("VIPS",
                          GLogLevelFlags(G_LOG_LEVEL_WARNING | G_LOG_LEVEL_MESSAGE | G_LOG_LEVEL_INFO), Quiet,
                          nullptr);
        started = true;
    });
    return started;
}

struct ImageRelease {
    void operator()(VipsImage* image) const { g_object_unref(image); }
};
using Image = std::unique_ptr<VipsImage, ImageRelease>;

// The library's last words on what went wrong, on one line.
std::string LibraryReason(const char* silent = "the decoder cannot read it") {
    std::string text = vips_error_buffer();
    vips_error_clear();
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    if (const size_t last = text.rfind('\n'); last != std::string::npos) text.erase(0, last + 1);
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 0x20) c = ' ';
    return text.empty() ? silent : "the decoder cannot read it (" + text + ")";
}

bool IsJpeg(std::span<const uint8_t> file) { return file.size() >= 2 && file[0] == 0xFF && file[1] == 0xD8; }

// The picture's header, read lazily: no pixel is decoded here. Sequential
// access streams the rows from the file's bytes, which must outlive it.
Image Open(std::span<const uint8_t> file, int shrink, std::string& reason) {
    if (!StartVips()) {
        reason = "the decoding library cannot be started";
        return nullptr;
    }
    if (file.size() > size_t(INT_MAX)) {
        reason = "a file of 2 GiB or more";
        return nullptr;
    }
    vips_error_clear();
    VipsImage* image =
        shrink > 1 && IsJpeg(file)
            ? vips_image_new_from_buffer(file.data(), file.size(), "", "access", VIPS_ACCESS_SEQUENTIAL,
                                         "fail_on", VIPS_FAIL_ON_ERROR, "shrink", shrink, nullptr)
            : vips_image_new_from_buffer(file.data(), file.size(), "", "access", VIPS_ACCESS_SEQUENTIAL,
                                         "fail_on", VIPS_FAIL_ON_ERROR, nullptr);
    if (!image) reason = LibraryReason("the decoder refuses its header (damaged, or too large to decode)");
    return Image(image);
}

// EXIF's orientation as the loader read it; 1 when absent or out of range.
// libheif has already applied a HEIF file's own turns and mirrors.
int OrientationOf(VipsImage* image) {
    int orientation = 1;
    if (vips_image_get_typeof(image, VIPS_META_ORIENTATION) == 0 ||
        vips_image_get_int(image, VIPS_META_ORIENTATION, &orientation) != 0)
        vips_error_clear();
    return orientation >= 1 && orientation <= 8 ? orientation : 1;
}

// CMYK without a profile of its own goes to sRGB through the library's
// CMYK profile; every other picture is left as decoded.
Image WithoutCmyk(Image image, std::string& reason) {
    const bool profiled = vips_image_get_typeof(image.get(), VIPS_META_ICC_NAME) != 0;
    if (profiled || image->Type != VIPS_INTERPRETATION_CMYK) return image;
    VipsImage* converted = nullptr;
    if (vips_icc_transform(image.get(), &converted, "srgb", "intent", VIPS_INTENT_RELATIVE, nullptr) != 0) {
        reason = LibraryReason();
        return nullptr;
    }
    return Image(converted);
}

// An embedded profile's colors to sRGB, straight from device to device
// through lcms2 with the relative colorimetric intent, 16 bits out (as
// ImageMagick's -profile does; libvips' own transform goes through Lab and a
// table, which differs from it by up to 17 levels at the gamut's edges).
class SrgbTransform {
  public:
    // False with the reason when the profile cannot be used; true and no
    // transform when the picture has none.
    bool Open(VipsImage* image, std::string& reason) {
        const void* data = nullptr;
        size_t length = 0;
        if (vips_image_get_typeof(image, VIPS_META_ICC_NAME) == 0) return true;
        if (vips_image_get_blob(image, VIPS_META_ICC_NAME, &data, &length) != 0) {
            reason = LibraryReason();
            return false;
        }
        const int bands = image->Bands;
        const bool wide = image->BandFmt == VIPS_FORMAT_USHORT;
        const bool cmyk = image->Type == VIPS_INTERPRETATION_CMYK;
        const int colors = cmyk ? 4 : bands >= 3 ? 3 : 1;
        if (bands < colors || (image->BandFmt != VIPS_FORMAT_UCHAR && !wide)) return true;  // refused later
        const cmsUInt32Number space = cmyk ? PT_CMYK : colors == 3 ? PT_RGB : PT_GRAY;
        const cmsUInt32Number in =
            COLORSPACE_SH(space) | CHANNELS_SH(colors) | EXTRA_SH(bands - colors) | BYTES_SH(wide ? 2 : 1);
        cmsHPROFILE source = cmsOpenProfileFromMem(data, cmsUInt32Number(length));
        cmsHPROFILE srgb = cmsCreate_sRGBProfile();
        if (source && srgb && cmsGetColorSpace(source) == _cmsICCcolorSpace(int(space)))
            transform_ = cmsCreateTransform(source, in, srgb, TYPE_RGB_16, INTENT_RELATIVE_COLORIMETRIC,
                                            cmsFLAGS_HIGHRESPRECALC);
        if (source) cmsCloseProfile(source);
        if (srgb) cmsCloseProfile(srgb);
        if (!transform_) {
            reason = "an embedded color profile that cannot be used";
            return false;
        }
        alpha_ = bands > colors;
        return true;
    }

    ~SrgbTransform() {
        if (transform_) cmsDeleteTransform(transform_);
    }

    explicit operator bool() const { return transform_ != nullptr; }

    // One row in sRGB, 16 bits a sample, alpha copied after the colors.
    void Row(const VipsPel* in, int bands, bool wide, int32_t width, std::vector<uint16_t>& rgba) {
        rgb_.resize(size_t(width) * 3);
        cmsDoTransform(transform_, in, rgb_.data(), cmsUInt32Number(width));
        rgba.resize(size_t(width) * 4);
        for (int32_t x = 0; x < width; ++x) {
            for (int c = 0; c < 3; ++c) rgba[size_t(x) * 4 + c] = rgb_[size_t(x) * 3 + c];
            const size_t last = size_t(x) * bands + bands - 1;
            rgba[size_t(x) * 4 + 3] = !alpha_ ? 65535
                                      : wide  ? reinterpret_cast<const uint16_t*>(in)[last]
                                              : uint16_t(in[last] * 257);
        }
    }

  private:
    cmsHTRANSFORM transform_ = nullptr;
    bool alpha_ = false;
    std::vector<uint16_t> rgb_;
};

// One row of the loader's pixels (1 to 4 bands: gray, gray and alpha, RGB,
// RGBA; 8 or 16 bits) as RGBA.
template <typename Sample, typename To8>
void ToRgba(const Sample* in, int bands, int32_t width, uint8_t* out, To8 to8) {
    for (int32_t x = 0; x < width; ++x, in += bands, out += 4) {
        const bool color = bands >= 3;
        out[0] = to8(in[0]);
        out[1] = color ? to8(in[1]) : out[0];
        out[2] = color ? to8(in[2]) : out[0];
        out[3] = bands == 2 || bands == 4 ? to8(in[bands - 1]) : 255;
    }
}

}  // namespace

const std::span<const std::string_view> kLibraryFormats = kFormats;

bool ReadLibraryPictureInfo(std::span<const uint8_t> file, PictureInfo& info, std::string& reason) {
    const Image image = Open(file, 1, reason);
    if (!image) return false;
    info = {{image->Xsize, image->Ysize}, OrientationOf(image.get())};
    return true;
}

bool DecodeLibraryPicture(std::span<const uint8_t> file, int shrink, PictureRows& rows, std::string& reason) {
    Image image = Open(file, shrink, reason);
    if (!image) return false;
    image = WithoutCmyk(std::move(image), reason);
    if (!image) return false;
    SrgbTransform toSrgb;
    if (!toSrgb.Open(image.get(), reason)) return false;
    const int bands = image->Bands;
    const VipsBandFormat format = image->BandFmt;
    if (bands < 1 || bands > 4 || (format != VIPS_FORMAT_UCHAR && format != VIPS_FORMAT_USHORT)) {
        reason = "a picture of " + std::to_string(bands) + " channels of " +
                 vips_enum_nick(VIPS_TYPE_BAND_FORMAT, format) +
                 " samples: not read here (8 or 16 bits, 1 to 4 channels are)";
        return false;
    }
    const int32_t width = image->Xsize, height = image->Ysize;
    if (!rows.Start({width, height}, reason)) return false;

    std::vector<uint8_t> rgba(size_t(width) * 4);
    std::vector<uint16_t> profiled;
    const std::unique_ptr<VipsRegion, void (*)(void*)> region(vips_region_new(image.get()), g_object_unref);
    for (int32_t top = 0; top < height; top += kStripRows) {
        VipsRect strip = {0, top, width, std::min(kStripRows, height - top)};
        if (vips_region_prepare(region.get(), &strip) != 0) {
            reason = LibraryReason();
            return false;
        }
        for (int32_t y = top; y < top + strip.height; ++y) {
            const VipsPel* in = VIPS_REGION_ADDR(region.get(), 0, y);
            if (toSrgb) {
                toSrgb.Row(in, bands, format == VIPS_FORMAT_USHORT, width, profiled);
                ToRgba(profiled.data(), 4, width, rgba.data(), EightBitLevel);
            } else if (format == VIPS_FORMAT_UCHAR)
                ToRgba(in, bands, width, rgba.data(), [](uint8_t v) { return v; });
            else
                ToRgba(reinterpret_cast<const uint16_t*>(in), bands, width, rgba.data(), EightBitLevel);
            rows.Row(rgba.data());
        }
    }
    return true;
}
