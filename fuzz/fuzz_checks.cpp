/*
 * Checks shared by fuzz targets: an input is loaded only if its headers are accepted and claim a
 * small enough image, and each result is then tested for consistent headers, decoded as a display
 * would and its headers read back. Bytes and values produced on the way are folded into one sink,
 * and a broken expectation goes to Require.
 */
#include "fuzz/fuzz_checks.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "image/bmp_loader.h"
#include "platform/dib/dib_decode.h"

namespace {

// Volatile, so the folded values count as used and the work behind them cannot be optimized away.
volatile uint32_t sink;

// Being odd, the stride shifts through the bytes of 4-byte pixels: offsets 0, 61, 122 and 183 fall
// on bytes 0, 1, 2 and 3.
constexpr size_t kFoldStride = 61;

}  // namespace

void Fold(const uint8_t* bytes, size_t length) {
    uint32_t h = sink;
    for (size_t i = 0; i < length; i += kFoldStride) h = h * 31 + bytes[i];
    sink = h;
}

void Fold(uint32_t value) { sink = sink * 31 + value; }

bool LoadWithin(std::span<const uint8_t> file, int64_t maxPackedLength, LoadedImage& image) {
    // Zeros stand in for whatever a file shorter than the headers lacks.
    uint8_t headers[kHeadersSize] = {};
    std::memcpy(headers, file.data(), std::min(file.size(), sizeof headers));
    LoadedImage claimed;
    if (ReadBitmapHeaders(headers, claimed) != LoadStatus::Loaded) return false;
    // The size the header claims decides, not file.size(), and before the load: a tiny file may
    // claim a huge image.
    if (int64_t(claimed.FileHeader.bfSize) - kFileHeaderSize > maxPackedLength) return false;

    // Headers accepted above must not be refused by the full load, even when the file ends early.
    Require(LoadBitmapBytes(file, image) == LoadStatus::Loaded);
    Require(image.PackedLength() == image.FileHeader.bfSize - kFileHeaderSize);
    return true;
}

// As the platform layer decodes it: the table and the rows only as far as
// the block really holds them, whatever the header claims.
void DecodeAsDisplayed(std::span<const uint8_t> packed, uint32_t tableCount) {
    const size_t bitsOffset = kInfoHeaderSize + size_t(kTableEntrySize) * tableCount;
    // Also keeps the header read and the subtractions below within the block.
    if (packed.size() < bitsOffset) return;
    const BitmapInfoHeader info = ParseInfoHeader(packed.data());
    DibInput input;
    input.Header = {info.biWidth, info.biHeight, info.biBitCount, info.biClrUsed};
    input.Table = reinterpret_cast<const DibTableEntry*>(packed.data() + kInfoHeaderSize);
    // The cap counts all bytes after the info header, so a table longer than tableCount may run on
    // into the pixels.
    input.TableEntries = uint32_t(
        std::min<size_t>(DibTableCount(input.Header), (packed.size() - kInfoHeaderSize) / kTableEntrySize));
    input.Bits = packed.data() + bitsOffset;
    input.BitsLength = packed.size() - bitsOffset;
    const std::optional<DibPicture> picture = DecodeDib(input);
    if (!picture) return;
    const size_t pixels = size_t(picture->Width) * size_t(picture->Height);
    Fold(reinterpret_cast<const uint8_t*>(picture->Pixels.get()), pixels * sizeof(uint32_t));
}

// Joins the two headers as they would stand at the start of the written file; pixels are not
// needed to read them.
LoadedImage ReopenedHeaders(const ResultImage& result) {
    uint8_t headers[kHeadersSize];
    StoreFileHeader(result.OutputHeader, headers);
    std::memcpy(headers + kFileHeaderSize, result.PackedImage.data(), kInfoHeaderSize);
    LoadedImage reopened;
    Require(ReadBitmapHeaders(headers, reopened) == LoadStatus::Loaded);
    return reopened;
}

void CheckResult(const LoadedImage& image, const ResultImage& result) {
    Require(result.OutputHeader.bfSize == result.PackedLength() + kFileHeaderSize);
    // With 256 table entries: 54 + 4 * 256 = 1078.
    Require(result.OutputHeader.bfOffBits == kHeadersSize + kTableEntrySize * result.TableCount);
    Fold(result.PackedImage.data(), result.PackedImage.size());
    for (const PaletteEntry& e : result.PaletteEntries) Fold(e.peRed | e.peGreen << 8 | e.peBlue << 16);
    DecodeAsDisplayed(result.PackedImage, result.TableCount);

    const LoadedImage reopened = ReopenedHeaders(result);
    Require(reopened.Width == image.Width && reopened.Height == image.Height);
    Require(reopened.ColorCount == result.TableCount);
    Require(reopened.FileHeader.bfSize == result.OutputHeader.bfSize);
}
