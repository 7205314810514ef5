#include "ops/color/invert.h"

#include "image/row_passes.h"

namespace {

// result starts as a copy of the packed image.
void InvertTable(const LoadedImage& image, ResultImage& result) {
    result.PaletteEntries.resize(image.ColorCount);
    const uint8_t* source = image.ColorTable();
    for (uint32_t i = 0; i < image.ColorCount; ++i, source += 4)
        result.SetTableEntry(i, uint8_t(255 - source[2]), uint8_t(255 - source[1]), uint8_t(255 - source[0]));
}

// result starts as a copy of the packed image: the pixel bytes of each row
// are inverted in place, its fill bytes stay as copied. In bands of rows on
// several threads.
void InvertPixels(const LoadedImage& image, ResultImage& result) {
    const size_t pixelBytes = 3 * size_t(image.Width);
    ForEachSourceAndResultRow(image, result, image.RowBytes, [pixelBytes](const uint8_t*, uint8_t* target) {
        for (size_t i = 0; i < pixelBytes; ++i) target[i] = uint8_t(~target[i]);
    });
}

}  // namespace

ResultImage BuildInvertResult(const LoadedImage& image) {
    ResultImage result = OpenCopiedResult(image, image.PackedLength(), image.ColorCount, kInvertPath);
    if (image.ColorCount != 0)
        InvertTable(image, result);
    else
        InvertPixels(image, result);
    return result;
}
