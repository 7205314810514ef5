// An embedded color profile's colors to sRGB, straight from device to device
// through lcms2 with the relative colorimetric intent and 16 bits out (as
// ImageMagick's -profile does; libvips' own transform goes through Lab and a
// table, which differs from it by up to 17 levels at the gamut's edges).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// How a decoder's row holds its samples: Bands of them a pixel, the colors
// first (1 gray, 3 RGB or 4 CMYK), any after them an alpha.
struct SampleLayout {
    int Bands = 0;
    bool Wide = false;  // 16-bit samples in the host's order, else 8-bit
    bool Cmyk = false;
};

class SrgbTransform {
  public:
    SrgbTransform() = default;
    SrgbTransform(const SrgbTransform&) = delete;
    SrgbTransform& operator=(const SrgbTransform&) = delete;
    ~SrgbTransform();

    // False with the reason when the profile cannot be used (damaged, or of
    // another color space than the samples).
    bool Open(std::span<const uint8_t> profile, SampleLayout layout, std::string& reason);

    // One row of width pixels in sRGB as 8-bit RGBA, each 16-bit result
    // reduced to its nearest level; alpha (opaque when the layout has none)
    // copied after the colors.
    void Row(const uint8_t* in, int32_t width, uint8_t* rgba);

  private:
    void* transform_ = nullptr;
    SampleLayout layout_;
    int colors_ = 0;
    std::vector<uint16_t> rgb_;
};
