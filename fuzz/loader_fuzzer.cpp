// libFuzzer target: raw file bytes through the loader's header tests, then,
// for a packed image the cap below allows, the whole load and the device
// bitmap decode of what was loaded, whose info header must be the one tested.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <span>

#include "fuzz/fuzz_checks.h"
#include "image/bmp_loader.h"

namespace {

// Every branch of the loader and of the decode is reached with a table of up
// to 256 entries and a few short rows of each bit count; a 16 KiB packed
// image holds those with room to spare (and at most 2^17 pixels, 1 bit each,
// so every image under the cap is decoded). Larger claims only fill zeros and
// cost the fuzzer time and memory; the header tests above the cap still run
// on every input.
constexpr int64_t kMaxPackedLength = 16 << 10;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> file(data, size);

    uint8_t headers[kHeadersSize] = {};
    std::memcpy(headers, data, std::min(size, sizeof headers));
    LoadedImage claimed;
    const LoadStatus status = ReadBitmapHeaders(headers, claimed);
    Fold(uint32_t(status));
    if (status != LoadStatus::Loaded) Require(LoadBitmapBytes(file, claimed) == status);

    LoadedImage image;
    if (!LoadWithin(file, kMaxPackedLength, image)) return 0;
    // The packed image kept starts with the very info header that was tested.
    Require(std::equal(headers + kFileHeaderSize, headers + kHeadersSize, image.DibMemory.begin()));
    const BitmapInfoHeader kept = ParseInfoHeader(image.DibMemory.data());
    Require(image.Width == kept.biWidth && image.Height == kept.biHeight);
    Fold(image.DibMemory.data(), image.PackedLength());
    DecodeAsDisplayed(image.DibMemory, image.ColorCount);
    return 0;
}
