#include "image/bmp_loader.h"

#include <algorithm>

namespace {

constexpr int64_t kMaxSize = 0x7FFFFFFF;  // the largest size 32-bit arithmetic holds

// Color-table entries implied when biClrUsed is 0; -1 for a bit count the
// system does not take.
int64_t DefaultColorCount(uint16_t bitCount) {
    switch (bitCount) {
        case 1: return 2;
        case 4: return 16;
        case 8: return 256;
        case 24: return 0;
        default: return -1;
    }
}

}  // namespace

LoadStatus ReadBitmapHeaders(const uint8_t (&headers)[kHeadersSize], LoadedImage& image) {
    image.FileHeader = ParseFileHeader(headers);
    image.InfoHeader = ParseInfoHeader(headers + kFileHeaderSize);
    const BitmapInfoHeader& info = image.InfoHeader;

    int64_t colorCount = info.biClrUsed;
    if (colorCount == 0) colorCount = DefaultColorCount(info.biBitCount);
    if (colorCount < 0) return LoadStatus::InvalidColorNumbers;

    // Computed in 64 bits so that a huge biClrUsed cannot wrap into a match.
    const int64_t tableEnd = kHeadersSize + 4 * colorCount;
    if (tableEnd != image.FileHeader.bfOffBits) return LoadStatus::InvalidColorNumbers;

    // Every pixel pass assumes bottom-up rows and sizes that fit in 32 bits.
    if (info.biWidth < 0 || info.biHeight < 0) return LoadStatus::InvalidBitmapSize;
    const int64_t rowBits = int64_t(info.biBitCount) * info.biWidth + 31;
    if (rowBits > kMaxSize) return LoadStatus::InvalidBitmapSize;
    const int64_t rowBytes = rowBits / 32 * 4;
    const int64_t pixelBytes = int64_t(info.biHeight) * rowBytes;
    if (pixelBytes > kMaxSize || tableEnd + pixelBytes > kMaxSize) return LoadStatus::InvalidBitmapSize;

    // Run-length or bit-field rows read as plain ones would show noise and
    // give results whose header says compressed over plain rows. Tested last,
    // so that a file the tests above refuse keeps its own message.
    if (info.biCompression != 0) return LoadStatus::Compressed;

    image.Width = info.biWidth;
    image.Height = info.biHeight;
    image.RowBytes = int32_t(rowBytes);
    image.ColorCount = uint32_t(colorCount);
    image.FileHeader.bfSize = uint32_t(tableEnd + pixelBytes);
    return LoadStatus::Loaded;
}

LoadStatus LoadBitmapBytes(std::span<const uint8_t> file, LoadedImage& image) {
    uint8_t headers[kHeadersSize] = {};
    std::copy_n(file.begin(), std::min<size_t>(file.size(), kHeadersSize), headers);
    const LoadStatus status = ReadBitmapHeaders(headers, image);
    if (status != LoadStatus::Loaded) return status;

    // What the file supplies after its file header, copied at once; zeros
    // only past its end.
    const size_t packedLength = image.FileHeader.bfSize - kFileHeaderSize;
    const std::span<const uint8_t> packed = file.subspan(std::min<size_t>(file.size(), kFileHeaderSize));
    image.DibMemory.clear();
    image.DibMemory.reserve(packedLength);
    image.DibMemory.assign(packed.begin(), packed.begin() + ptrdiff_t(std::min(packed.size(), packedLength)));
    image.DibMemory.resize(packedLength, 0);
    return LoadStatus::Loaded;
}

Refusal LoadRefusal(LoadStatus status) {
    switch (status) {
        case LoadStatus::NotFound: return {kErrorCaption, "File c:\\test.bmp not found!"};
        case LoadStatus::InvalidColorNumbers: return {kErrorCaption, "Invalid color numbers!"};
        case LoadStatus::InvalidBitmapSize: return {kErrorCaption, "Invalid bitmap size!"};
        case LoadStatus::Compressed: return {kErrorCaption, "Compressed bitmaps are not supported!"};
        case LoadStatus::OutOfMemory: return {"ErrorMessage", "Error alloc memory!"};
        case LoadStatus::Loaded: break;
    }
    return {};
}

std::vector<PaletteEntry> TablePaletteEntries(const uint8_t* table, uint32_t count) {
    std::vector<PaletteEntry> entries(count);
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* quad = table + size_t(i) * kTableEntrySize;
        entries[i] = {quad[2], quad[1], quad[0], 0};
    }
    return entries;
}
