#include "ops/color/grayscale.h"

#include "image/row_passes.h"
#include "ops/color/gray_level.h"
#include "ops/color/gray_level_rows.h"

namespace {

constexpr uint32_t kTrueColorTableCount = 256;
constexpr uint16_t kTrueColorResultBits = 8;

// biClrUsed 0 makes a reader assume 2, 16 or 256 entries at 1, 4 or 8 bits
// and none otherwise, so 0 is written only where that is the table the
// result holds; any other table keeps its own count, so that the result
// reopens (this also covers a 24-bit image with a table, and a table longer
// than the bit count needs).
uint32_t ResultClrUsed(uint16_t bitCount, uint32_t tableCount) {
    const bool implied = (bitCount == 1 && tableCount == 2) || (bitCount == 4 && tableCount == 16) ||
                         (bitCount == 8 && tableCount == 256);
    return implied ? 0 : tableCount;
}

int32_t ResultRowBytes(const LoadedImage& image) {
    return image.ColorCount == 0 ? RowBytesFor(image.Width, kTrueColorResultBits) : image.RowBytes;
}

}  // namespace

ResultImage BuildGrayscaleResult(const LoadedImage& image) {
    const bool trueColor = image.ColorCount == 0;
    const uint32_t tableCount = trueColor ? kTrueColorTableCount : image.ColorCount;
    const uint16_t bitCount = trueColor ? kTrueColorResultBits : image.InfoHeader.biBitCount;
    const size_t packedLength = size_t(image.Height) * size_t(ResultRowBytes(image)) +
                                size_t(kTableEntrySize) * tableCount + kInfoHeaderSize;

    // A true-color result's info header and table are written below and its
    // rows by the pixel pass, so nothing of it is copied first.
    ResultImage result = trueColor ? OpenUnwrittenResult(image, packedLength, tableCount)
                                   : OpenCopiedResult(image, packedLength, tableCount);
    result.OutputHeader.bfSize = uint32_t(packedLength + kFileHeaderSize);
    result.OutputHeader.bfOffBits = kHeadersSize + kTableEntrySize * tableCount;
    BitmapInfoHeader info = image.InfoHeader;  // biSizeImage and the rest as loaded
    info.biBitCount = bitCount;
    info.biClrUsed = ResultClrUsed(bitCount, tableCount);
    StoreInfoHeader(info, result.PackedImage.data());

    result.PaletteEntries.resize(tableCount);
    for (uint32_t i = 0; i < tableCount; ++i) {
        uint8_t y = uint8_t(i);
        if (!trueColor) {
            const uint8_t* source = image.ColorTable() + size_t(kTableEntrySize) * i;
            y = GrayLevel(source[2], source[1], source[0]);
        }
        result.SetTableEntry(i, y, y, y);
    }
    return result;
}

void ConvertPixelsToGray(const LoadedImage& image, ResultImage& result) {
    if (image.ColorCount != 0) return;
    // Made once: its table of exceptions takes a pass over every red and green.
    static const GrayLevelRows gray;
    const int32_t width = image.Width;
    const int32_t rowBytes = ResultRowBytes(image);
    const uint8_t* const loaded = image.DibMemory.data();
    const size_t loadedLength = image.PackedLength();
    const uint8_t* const packed = result.PackedImage.data();
    ForEachSourceAndResultRow(
        image, result, rowBytes,
        [width, rowBytes, loaded, loadedLength, packed](const uint8_t* source, uint8_t* target) {
            gray(source, target, width);
            // The fill bytes hold what a copy of the loaded packed image
            // would put there: its byte at the same offset, zero past its end.
            const size_t offset = size_t(target - packed);
            for (size_t o = size_t(width); o < size_t(rowBytes); ++o)
                target[o] = offset + o < loadedLength ? loaded[offset + o] : 0;
        });
}
