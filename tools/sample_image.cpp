/*
 * Builds complete BMP files in memory from formulas alone. Both makers get a zeroed buffer with
 * its headers filled in, then color pixels from a shared landscape function plus noise that
 * depends only on the pixel's position. Rows are stored bottom up, while the drawing counts y from
 * the top. The caller must pass positive sides.
 */
#include "tools/sample_image.h"

#include <algorithm>
#include <cmath>

#include "image/bmp_format.h"

namespace {

struct Rgb {
    double R, G, B;
};

// The cast drops the fraction, so 254.9 becomes 254; clamping first keeps the value in a byte's
// range.
uint8_t Clamp(double v) { return uint8_t(std::clamp(v, 0.0, 255.0)); }

// Deterministic per-pixel noise in [-1, 1).
double Noise(uint32_t x, uint32_t y) {
    uint32_t h = x * 0x9E3779B1u ^ y * 0x85EBCA77u;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    // The low 16 bits map 0 to -1, 32768 to 0 and 65535 to just under 1.
    return double(h & 0xFFFF) / 32768.0 - 1.0;
}

Rgb Scene(double u, double v) {  // u, v in [0, 1), v = 0 at the top
    const double horizon = 0.55 + 0.06 * std::sin(u * 9.0) + 0.03 * std::sin(u * 23.0 + 1.0);
    if (v < horizon) {
        const double sunDistance = std::hypot(u - 0.72, v - 0.22);
        const double glow = std::exp(-sunDistance * 9.0);
        return {90 + 120 * v + 160 * glow, 140 + 80 * v + 120 * glow, 235 - 60 * v + 20 * glow};
    }
    // Runs from 0 at the horizon towards 1 at the bottom. The horizon stays below 0.65, so the
    // divisor is never near zero.
    const double depth = (v - horizon) / (1.0 - horizon);
    const double stripes = 0.5 + 0.5 * std::sin(u * 60.0 + depth * 25.0);
    return {60 + 70 * depth + 40 * stripes, 110 + 60 * stripes - 40 * depth, 40 + 30 * depth};
}

std::vector<uint8_t> Headers(int32_t width, int32_t height, uint16_t bits, uint32_t tableCount) {
    const uint32_t offBits = kHeadersSize + 4 * tableCount;
    const uint32_t pixelBytes = uint32_t(RowBytesFor(width, bits)) * uint32_t(height);
    // Zero filling also sets the row padding and each table entry's fourth byte, which the callers
    // never write.
    std::vector<uint8_t> file(offBits + size_t(pixelBytes), 0);
    BitmapFileHeader fileHeader;
    fileHeader.bfType = 0x4D42;
    fileHeader.bfSize = offBits + pixelBytes;
    fileHeader.bfOffBits = offBits;
    StoreFileHeader(fileHeader, file.data());
    BitmapInfoHeader info;
    info.biSize = kInfoHeaderSize;
    info.biWidth = width;
    info.biHeight = height;
    info.biPlanes = 1;
    info.biBitCount = bits;
    info.biSizeImage = pixelBytes;
    info.biXPelsPerMeter = info.biYPelsPerMeter = 2835;  // 72 dpi
    StoreInfoHeader(info, file.data() + kFileHeaderSize);
    return file;
}

}  // namespace

std::vector<uint8_t> MakePhotoBmp(int32_t width, int32_t height) {
    std::vector<uint8_t> file = Headers(width, height, 24, 0);
    const int32_t rowBytes = RowBytesFor(width, 24);
    const int64_t stripPixels = std::min<int64_t>(4096, int64_t(width) * height);
    for (int32_t y = 0; y < height; ++y) {
        uint8_t* row = file.data() + kHeadersSize + size_t(height - 1 - y) * rowBytes;
        for (int32_t x = 0; x < width; ++x) {
            uint8_t* pixel = row + 3 * size_t(x);
            const int64_t index = int64_t(y) * width + x;
            if (index < stripPixels) {  // the chart: key = index, mid-cell colors
                // Index 0xABC gives blue 0xA8, green 0xB8 and red 0xC8: the top four bits hold the
                // key and the 8 sits mid-cell. At width 640 the chart fills six rows and 256
                // pixels of the seventh.
                pixel[0] = uint8_t((index >> 8 & 0xF) << 4 | 8);
                pixel[1] = uint8_t((index >> 4 & 0xF) << 4 | 8);
                pixel[2] = uint8_t((index & 0xF) << 4 | 8);
                continue;
            }
            const Rgb c = Scene(double(x) / width, double(y) / height);
            const double n = 10.0 * Noise(uint32_t(x), uint32_t(y));
            pixel[0] = Clamp(c.B + n);
            pixel[1] = Clamp(c.G + n);
            pixel[2] = Clamp(c.R + n);
        }
    }
    return file;
}

std::vector<uint8_t> MakeGrayBmp(int32_t width, int32_t height) {
    std::vector<uint8_t> file = Headers(width, height, 8, 256);
    for (int i = 0; i < 256; ++i) std::fill_n(file.begin() + kHeadersSize + 4 * i, 3, uint8_t(i));
    const int32_t rowBytes = RowBytesFor(width, 8);
    const size_t pixels = kHeadersSize + 4 * 256;
    for (int32_t y = 0; y < height; ++y) {
        uint8_t* row = file.data() + pixels + size_t(height - 1 - y) * rowBytes;
        for (int32_t x = 0; x < width; ++x) {
            const Rgb c = Scene(double(x) / width, double(y) / height);
            // The weights add up to 1, so gray stays within the range of the three colors before
            // up to 6 levels of noise.
            row[x] = Clamp(0.3 * c.R + 0.59 * c.G + 0.11 * c.B + 6.0 * Noise(uint32_t(x), uint32_t(y)));
        }
    }
    return file;
}
