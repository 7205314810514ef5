#include "ops/color/invert.h"

#include <algorithm>

namespace {

// result starts as a copy of the packed image.
void InvertTable(const LoadedImage& image, ResultImage& result) {
    result.PaletteEntries.resize(image.ColorCount);
    const uint8_t* source = image.ColorTable();
    uint8_t* target = result.PackedImage.data() + kInfoHeaderSize;
    for (uint32_t i = 0; i < image.ColorCount; ++i, source += 4, target += 4) {
        target[0] = uint8_t(255 - source[0]);
        target[1] = uint8_t(255 - source[1]);
        target[2] = uint8_t(255 - source[2]);
        target[3] = 0;
        result.PaletteEntries[i] = {target[2], target[1], target[0], 0};
    }
}

// One pass over the rows: pixel bytes inverted, fill bytes copied as they are.
void InvertPixels(const LoadedImage& image, ResultImage& result) {
    std::copy_n(image.DibMemory.begin(), kInfoHeaderSize, result.PackedImage.begin());
    const size_t pixelBytes = 3 * size_t(image.Width);
    for (int32_t row = 0; row < image.PixelRows(); ++row) {
        const size_t offset = RowOffset(image.PackedLength(), image.RowBytes, row);
        const uint8_t* source = image.DibMemory.data() + offset;
        uint8_t* target = result.PackedImage.data() + offset;
        for (size_t i = 0; i < pixelBytes; ++i) target[i] = uint8_t(~source[i]);
        std::copy(source + pixelBytes, source + image.RowBytes, target + pixelBytes);
    }
}

}  // namespace

ResultImage BuildInvertResult(const LoadedImage& image) {
    if (image.ColorCount != 0) {
        ResultImage result = OpenCopiedResult(image, image.ColorCount, kInvertPath);
        InvertTable(image, result);
        return result;
    }
    ResultImage result = OpenResult(image, image.PackedLength(), 0, kInvertPath);
    InvertPixels(image, result);
    return result;
}
