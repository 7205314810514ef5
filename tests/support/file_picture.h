// The picture a BMP file shows, read independently of the platform layer's
// decoder, for tests of what a window shows.
#pragma once

#include <QImage>
#include <vector>

#include "tests/fixtures/fixture_bytes.h"

// Each pixel through the file's own color table (an index without an entry
// is black), or its own bytes at 24 bits; rows top first.
inline QImage FilePicture(const std::vector<uint8_t>& file) {
    const LoadedImage image = LoadFixture(file);
    const uint16_t bits = image.InfoHeader.biBitCount;
    QImage picture(image.Width, image.Height, QImage::Format_RGB32);
    for (int32_t y = 0; y < image.Height; ++y) {
        const uint8_t* row = image.Row(y);
        for (int32_t x = 0; x < image.Width; ++x) {
            if (bits == 24) {
                const uint8_t* p = row + 3 * x;
                picture.setPixel(x, y, qRgb(p[2], p[1], p[0]));
                continue;
            }
            const uint32_t bit = uint32_t(x) * bits;
            const uint32_t index = row[bit / 8] >> (8 - bits - bit % 8) & ((1u << bits) - 1);
            QRgb color = qRgb(0, 0, 0);
            if (index < image.ColorCount) {
                const uint8_t* q = image.ColorTable() + 4 * index;
                color = qRgb(q[2], q[1], q[0]);
            }
            picture.setPixel(x, y, color);
        }
    }
    return picture;
}
