/*
 * Turns rows of gray, RGB or CMYK samples into 8-bit sRGB with lcms2. Open must succeed before Row
 * is called: it builds the transform and keeps the layout by which Row steps through the samples.
 * Colors pass through the 16-bit buffer rgb_, while alpha is read straight from the input.
 */
#include "prepare/srgb_transform.h"

#include <lcms2.h>

#include <cstring>

#include "prepare/decoded_picture.h"

SrgbTransform::~SrgbTransform() {
    if (transform_) cmsDeleteTransform(transform_);
}

bool SrgbTransform::Open(std::span<const uint8_t> profile, SampleLayout layout, std::string& reason) {
    layout_ = layout;
    colors_ = layout.Cmyk ? 4 : layout.Bands >= 3 ? 3 : 1;
    const cmsUInt32Number space = layout.Cmyk ? PT_CMYK : colors_ == 3 ? PT_RGB : PT_GRAY;
    // Samples after the colors are declared as extra, so lcms2 steps over them: gray with alpha is
    // 2 bands, 1 color and 1 extra.
    const cmsUInt32Number in = COLORSPACE_SH(space) | CHANNELS_SH(colors_) |
                               EXTRA_SH(layout.Bands - colors_) | BYTES_SH(layout.Wide ? 2 : 1);
    cmsHPROFILE source = cmsOpenProfileFromMem(profile.data(), cmsUInt32Number(profile.size()));
    cmsHPROFILE srgb = cmsCreate_sRGBProfile();
    if (source && srgb && cmsGetColorSpace(source) == _cmsICCcolorSpace(int(space)))
        transform_ = cmsCreateTransform(source, in, srgb, TYPE_RGB_16, INTENT_RELATIVE_COLORIMETRIC,
                                        cmsFLAGS_HIGHRESPRECALC);
    // A finished transform no longer needs its profiles, so both are closed whether or not it was
    // made.
    if (source) cmsCloseProfile(source);
    if (srgb) cmsCloseProfile(srgb);
    if (!transform_) {
        reason = "an embedded color profile that cannot be used";
        return false;
    }
    return true;
}

void SrgbTransform::Row(const uint8_t* in, int32_t width, uint8_t* rgba) {
    rgb_.resize(size_t(width) * 3);
    cmsDoTransform(transform_, in, rgb_.data(), cmsUInt32Number(width));
    const bool alpha = layout_.Bands > colors_;
    const size_t sampleBytes = layout_.Wide ? 2 : 1;
    for (int32_t x = 0; x < width; ++x, rgba += 4) {
        for (int c = 0; c < 3; ++c) rgba[c] = EightBitLevel(rgb_[size_t(x) * 3 + c]);
        // Alpha is the pixel's last sample: with 4 wide bands, that of pixel 2 starts at byte (2 *
        // 4 + 3) * 2 = 22.
        const uint8_t* last = in + (size_t(x) * layout_.Bands + layout_.Bands - 1) * sampleBytes;
        uint16_t wide = 0;
        if (layout_.Wide) std::memcpy(&wide, last, 2);
        rgba[3] = !alpha ? 255 : layout_.Wide ? EightBitLevel(wide) : *last;
    }
}
