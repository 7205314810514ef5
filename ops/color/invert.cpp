#include "ops/color/invert.h"

#include <algorithm>

#include "image/row_passes.h"

namespace {

// result starts as a copy of the packed image.
void InvertTable(const LoadedImage& image, ResultImage& result) {
    result.PaletteEntries.resize(image.ColorCount);
    const uint8_t* source = image.ColorTable();
    for (uint32_t i = 0; i < image.ColorCount; ++i, source += 4)
        result.SetTableEntry(i, InvertByte(source[2]), InvertByte(source[1]), InvertByte(source[0]));
}

// result's bytes are unwritten: the headers are copied, and each row is the
// loaded one with its pixel bytes inverted and its fill bytes as they are,
// written in one go. In bands of rows on several threads.
void InvertPixels(const LoadedImage& image, ResultImage& result) {
    const size_t headerPart = image.PackedLength() - size_t(image.PixelRows()) * size_t(image.RowBytes);
    std::copy_n(image.DibMemory.begin(), headerPart, result.PackedImage.begin());
    const size_t pixelBytes = 3 * size_t(image.Width);
    const size_t rowBytes = size_t(image.RowBytes);
    ForEachSourceAndResultRow(image, result, image.RowBytes,
                              [pixelBytes, rowBytes](const uint8_t* source, uint8_t* target) {
                                  // The bound in a local: read from the closure, which the
                                  // written bytes might alias, it kept the loop from vectorizing.
                                  const size_t count = pixelBytes;
                                  for (size_t i = 0; i < count; ++i) target[i] = InvertByte(source[i]);
                                  std::copy(source + count, source + rowBytes, target + count);
                              });
}

}  // namespace

ResultImage BuildInvertResult(const LoadedImage& image) {
    if (image.ColorCount != 0) {
        ResultImage result = OpenCopiedResult(image, image.PackedLength(), image.ColorCount);
        InvertTable(image, result);
        return result;
    }
    ResultImage result = OpenUnwrittenResult(image, image.PackedLength(), 0);
    InvertPixels(image, result);
    return result;
}
