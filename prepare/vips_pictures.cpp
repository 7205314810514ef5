// Only our loaders are let run, each limited as it is for untrusted files
// (libvips' defaults); nothing is cached between pictures. Embedded color
// profiles go to sRGB through lcms2 directly (srgb_transform.h).
#include "prepare/vips_pictures.h"

#include <dlfcn.h>
#include <vips/vips.h>

#include <memory>
#include <mutex>
#include <vector>

#include "prepare/jpeg_pictures.h"
#include "prepare/srgb_transform.h"

namespace {

// Rows asked of the loader at a time: its own strips are of 8 or 16.
constexpr int kStripRows = 16;

// The library's calls this file makes, found in it when it is loaded: it is
// not linked, so that a program that never needs it does not load it.
struct VipsCalls {
    decltype(&vips_version) Version;
    decltype(&vips_init) Init;
    decltype(&vips_cache_set_max) CacheSetMax;
    decltype(&vips_concurrency_set) ConcurrencySet;
    decltype(&vips_operation_block_set) BlockSet;
    decltype(&g_log_set_handler) LogSetHandler;
    decltype(&g_object_unref) Unref;
    decltype(&vips_error_buffer) ErrorBuffer;
    decltype(&vips_error_clear) ErrorClear;
    decltype(&vips_image_new_from_buffer) NewFromBuffer;
    decltype(&vips_image_get_typeof) GetTypeof;
    decltype(&vips_image_get_int) GetInt;
    decltype(&vips_image_get_blob) GetBlob;
    decltype(&vips_icc_transform) IccTransform;
    decltype(&vips_enum_nick) EnumNick;
    decltype(&vips_band_format_get_type) BandFormatType;
    decltype(&vips_region_new) RegionNew;
    decltype(&vips_region_prepare) RegionPrepare;
};

VipsCalls vips;

template <typename Call>
bool Find(void* library, const char* name, Call& call) {
    call = reinterpret_cast<Call>(dlsym(library, name));
    return call != nullptr;
}

bool FindCalls(void* library) {
    return Find(library, "vips_version", vips.Version) && Find(library, "vips_init", vips.Init) &&
           Find(library, "vips_cache_set_max", vips.CacheSetMax) &&
           Find(library, "vips_concurrency_set", vips.ConcurrencySet) &&
           Find(library, "vips_operation_block_set", vips.BlockSet) &&
           Find(library, "g_log_set_handler", vips.LogSetHandler) &&
           Find(library, "g_object_unref", vips.Unref) &&
           Find(library, "vips_error_buffer", vips.ErrorBuffer) &&
           Find(library, "vips_error_clear", vips.ErrorClear) &&
           Find(library, "vips_image_new_from_buffer", vips.NewFromBuffer) &&
           Find(library, "vips_image_get_typeof", vips.GetTypeof) &&
           Find(library, "vips_image_get_int", vips.GetInt) &&
           Find(library, "vips_image_get_blob", vips.GetBlob) &&
           Find(library, "vips_icc_transform", vips.IccTransform) &&
           Find(library, "vips_enum_nick", vips.EnumNick) &&
           Find(library, "vips_band_format_get_type", vips.BandFormatType) &&
           Find(library, "vips_region_new", vips.RegionNew) &&
           Find(library, "vips_region_prepare", vips.RegionPrepare);
}

void Quiet(const gchar*, GLogLevelFlags, const gchar*, gpointer) {}

// Once per process: the library loaded (the ABI these headers describe),
// every loader blocked but ours, no operation cache, the library's warnings
// on damaged files kept off standard error (a refusal is one line of ours).
// "" when it started, else why not.
const std::string& StartVips() {
    static std::string failure = "the decoding library libvips cannot be loaded";
    static std::once_flag once;
    std::call_once(once, [] {
        void* library = dlopen("libvips.so.42", RTLD_NOW | RTLD_LOCAL);
        if (!library || !FindCalls(library)) return;
        if (vips.Version(3) - vips.Version(5) != VIPS_LIBRARY_CURRENT - VIPS_LIBRARY_AGE) {
            failure = "the decoding library libvips is of another version than built for";
            return;
        }
        if (vips.Init("colorop-batch") != 0) {
            failure = "the decoding library libvips cannot be started";
            return;
        }
        vips.CacheSetMax(0);
        vips.ConcurrencySet(1);
        vips.BlockSet("VipsForeignLoad", TRUE);
        for (const char* loader : {"VipsForeignLoadJpeg", "VipsForeignLoadPng", "VipsForeignLoadNsgif",
                                   "VipsForeignLoadWebp", "VipsForeignLoadHeif", "VipsForeignLoadTiff"})
            vips.BlockSet(loader, FALSE);
        vips.LogSetHandler("VIPS",
                           GLogLevelFlags(G_LOG_LEVEL_WARNING | G_LOG_LEVEL_MESSAGE | G_LOG_LEVEL_INFO),
                           Quiet, nullptr);
        failure.clear();
    });
    return failure;
}

struct ImageRelease {
    void operator()(VipsImage* image) const { vips.Unref(image); }
};
using Image = std::unique_ptr<VipsImage, ImageRelease>;

// The library's last words on what went wrong, on one line.
std::string LibraryReason(const char* silent = "the decoder cannot read it") {
    std::string text = vips.ErrorBuffer();
    vips.ErrorClear();
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    if (const size_t last = text.rfind('\n'); last != std::string::npos) text.erase(0, last + 1);
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 0x20) c = ' ';
    return text.empty() ? silent : "the decoder cannot read it (" + text + ")";
}

// The picture's header, read lazily: no pixel is decoded here. Sequential
// access streams the rows from the file's bytes, which must outlive it.
Image Open(std::span<const uint8_t> file, int shrink, std::string& reason) {
    if (reason = StartVips(); !reason.empty()) return nullptr;
    if (!LengthFitsInt(file.size(), reason)) return nullptr;
    vips.ErrorClear();
    VipsImage* image =
        shrink > 1 && IsJpeg(file)
            ? vips.NewFromBuffer(file.data(), file.size(), "", "access", VIPS_ACCESS_SEQUENTIAL, "fail_on",
                                 VIPS_FAIL_ON_ERROR, "shrink", shrink, nullptr)
            : vips.NewFromBuffer(file.data(), file.size(), "", "access", VIPS_ACCESS_SEQUENTIAL, "fail_on",
                                 VIPS_FAIL_ON_ERROR, nullptr);
    if (!image) reason = LibraryReason("the decoder refuses its header (damaged, or too large to decode)");
    return Image(image);
}

// EXIF's orientation as the loader read it; 1 when absent or out of range.
// libheif has already applied a HEIF file's own turns and mirrors.
int OrientationOf(VipsImage* image) {
    int orientation = 1;
    if (vips.GetTypeof(image, VIPS_META_ORIENTATION) == 0 ||
        vips.GetInt(image, VIPS_META_ORIENTATION, &orientation) != 0)
        vips.ErrorClear();
    return orientation >= 1 && orientation <= 8 ? orientation : 1;
}

// CMYK without a profile of its own goes to sRGB through the library's
// CMYK profile; every other picture is left as decoded.
Image WithoutCmyk(Image image, std::string& reason) {
    const bool profiled = vips.GetTypeof(image.get(), VIPS_META_ICC_NAME) != 0;
    if (profiled || image->Type != VIPS_INTERPRETATION_CMYK) return image;
    VipsImage* converted = nullptr;
    if (vips.IccTransform(image.get(), &converted, "srgb", "intent", VIPS_INTENT_RELATIVE, nullptr) != 0) {
        reason = LibraryReason();
        return nullptr;
    }
    return Image(converted);
}

// The transform of the picture's embedded profile; false with the reason
// when it cannot be used, true and no transform when there is none (or the
// samples are of a kind refused later).
bool OpenProfile(VipsImage* image, SrgbTransform& toSrgb, bool& profiled, std::string& reason) {
    profiled = false;
    const void* data = nullptr;
    size_t length = 0;
    if (vips.GetTypeof(image, VIPS_META_ICC_NAME) == 0) return true;
    if (vips.GetBlob(image, VIPS_META_ICC_NAME, &data, &length) != 0) {
        reason = LibraryReason();
        return false;
    }
    const SampleLayout layout = {image->Bands, image->BandFmt == VIPS_FORMAT_USHORT,
                                 image->Type == VIPS_INTERPRETATION_CMYK};
    const int colors = layout.Cmyk ? 4 : layout.Bands >= 3 ? 3 : 1;
    if (layout.Bands < colors || (image->BandFmt != VIPS_FORMAT_UCHAR && !layout.Wide)) return true;
    profiled = toSrgb.Open({static_cast<const uint8_t*>(data), length}, layout, reason);
    return profiled;
}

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

// Row y's first pixel in the region (VIPS_REGION_ADDR without the library
// call it makes for the pixel's size).
const VipsPel* RowAt(const VipsRegion* region, int32_t y, size_t pixelBytes) {
    return region->data + size_t(y - region->valid.top) * size_t(region->bpl) +
           ptrdiff_t(-region->valid.left) * ptrdiff_t(pixelBytes);
}

}  // namespace

bool ReadVipsPictureInfo(std::span<const uint8_t> file, PictureInfo& info, std::string& reason) {
    const Image image = Open(file, 1, reason);
    if (!image) return false;
    info = {{image->Xsize, image->Ysize}, OrientationOf(image.get())};
    return true;
}

bool DecodeVipsPicture(std::span<const uint8_t> file, int shrink, PictureRows& rows, std::string& reason) {
    Image image = Open(file, shrink, reason);
    if (!image) return false;
    image = WithoutCmyk(std::move(image), reason);
    if (!image) return false;
    SrgbTransform toSrgb;
    bool profiled = false;
    if (!OpenProfile(image.get(), toSrgb, profiled, reason)) return false;
    const int bands = image->Bands;
    const VipsBandFormat format = image->BandFmt;
    if (bands < 1 || bands > 4 || (format != VIPS_FORMAT_UCHAR && format != VIPS_FORMAT_USHORT)) {
        reason = "a picture of " + std::to_string(bands) + " channels of " +
                 vips.EnumNick(vips.BandFormatType(), format) +
                 " samples: not read here (8 or 16 bits, 1 to 4 channels are)";
        return false;
    }
    const int32_t width = image->Xsize, height = image->Ysize;
    if (!rows.Start({width, height}, reason)) return false;

    const size_t pixelBytes = size_t(bands) * (format == VIPS_FORMAT_USHORT ? 2 : 1);
    std::vector<uint8_t> rgba(size_t(width) * 4);
    const std::unique_ptr<VipsRegion, void (*)(void*)> region(vips.RegionNew(image.get()), vips.Unref);
    for (int32_t top = 0; top < height; top += kStripRows) {
        VipsRect strip = {0, top, width, std::min(kStripRows, height - top)};
        if (vips.RegionPrepare(region.get(), &strip) != 0) {
            reason = LibraryReason();
            return false;
        }
        for (int32_t y = top; y < top + strip.height; ++y) {
            const VipsPel* in = RowAt(region.get(), y, pixelBytes);
            if (profiled)
                toSrgb.Row(in, width, rgba.data());
            else if (format == VIPS_FORMAT_UCHAR)
                ToRgba(in, bands, width, rgba.data(), [](uint8_t v) { return v; });
            else
                ToRgba(reinterpret_cast<const uint16_t*>(in), bands, width, rgba.data(), EightBitLevel);
            rows.Row(rgba.data());
        }
    }
    return true;
}
