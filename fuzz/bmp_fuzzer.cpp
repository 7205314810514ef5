// libFuzzer target: raw file bytes through the loader, every operation's core
// (with a few parameter sets, some taken from the input itself), the device
// bitmap decode of the loaded image and of every result, and the histogram's
// counts and bar lengths. Besides the sanitizers' checks, every result must
// be a file the loader takes again, with its own sizes.
#include <cstdint>
#include <cstring>
#include <functional>
#include <span>
#include <string_view>
#include <vector>

#include "histogram/equalize.h"
#include "histogram/histogram_stats.h"
#include "image/bmp_loader.h"
#include "ops/color/grayscale.h"
#include "ops/color/invert.h"
#include "ops/color/true_to_256.h"
#include "ops/gray/params_text.h"
#include "ops/gray/point_maps.h"
#include "platform/dib/dib_decode.h"

namespace {

// Files that claim a larger packed image are skipped before anything is
// allocated: the loader's size tests cover those claims up to gigabytes, and
// here they would only spend the fuzzer's time and memory on zero bytes (at
// 64 MiB, a third of the inputs a minute).
constexpr int64_t kMaxPackedLength = 4 << 20;

// A decoded picture takes 4 bytes per pixel, up to 32 per packed byte at 1
// bit: beyond this many pixels only the decode is skipped, to stay inside the
// fuzzer's memory and time limits. Rows are decoded by the same code at any
// size.
constexpr uint64_t kMaxDecodedPixels = 4 << 20;

// Above this packed length only the dialog's default texts are tried: the
// other parameter sets change nothing but the 256 table entries, and over
// dozens of results each would copy the whole image again.
constexpr size_t kMaxPackedForAllParameters = 1 << 20;

// What is computed is folded in here, so the optimizer keeps it all.
volatile uint32_t sink;

// Every kFoldStride-th byte: enough to keep the computation, and cheaper than
// the operations themselves.
constexpr size_t kFoldStride = 61;

void Fold(const uint8_t* bytes, size_t length) {
    uint32_t h = sink;
    for (size_t i = 0; i < length; i += kFoldStride) h = h * 31 + bytes[i];
    sink = h;
}

void Fold(uint32_t value) { sink = sink * 31 + value; }

// Stops the run as a finding: the fuzzer reports it with its input.
void Require(bool condition) {
    if (!condition) __builtin_trap();
}

// The decode CreateDIBitmap makes of a packed image: it is handed no length,
// so it takes the table and the rows the info header implies, with the bits
// where the caller puts them (after tableCount entries). Both must lie inside
// the packed image, which AddressSanitizer checks here.
void DecodeAsDisplayed(std::span<const uint8_t> packed, uint32_t tableCount) {
    const BitmapInfoHeader info = ParseInfoHeader(packed.data());
    DibInput input;
    input.header = {info.biWidth, info.biHeight, info.biBitCount, info.biClrUsed};
    if (uint64_t(uint32_t(info.biWidth)) * uint32_t(info.biHeight) > kMaxDecodedPixels) return;
    input.table = reinterpret_cast<const DibTableEntry*>(packed.data() + kInfoHeaderSize);
    input.tableEntries = DibTableCount(input.header);
    input.bits = packed.data() + kInfoHeaderSize + size_t(kTableEntrySize) * tableCount;
    input.bitsLength = DibPixelBytes(input.header).value_or(0);
    const std::optional<DibPicture> picture = DecodeDib(input);
    if (!picture) return;
    const size_t pixels = size_t(picture->width) * size_t(picture->height);
    Fold(reinterpret_cast<const uint8_t*>(picture->pixels.get()), pixels * sizeof(uint32_t));
}

// What every presented result must be: a written file whose headers agree
// with its buffer, whose headers the loader takes again with the same picture
// size and packed length (the rest of a load is a copy), and that the display
// decodes without leaving the buffer.
void CheckResult(const LoadedImage& image, const ResultImage& result) {
    Require(result.OutputHeader.bfSize == result.PackedLength() + kFileHeaderSize);
    Require(result.OutputHeader.bfOffBits == kHeadersSize + kTableEntrySize * result.TableCount);
    Fold(result.PackedImage.data(), result.PackedImage.size());
    for (const PaletteEntry& e : result.PaletteEntries) Fold(e.peRed | e.peGreen << 8 | e.peBlue << 16);
    DecodeAsDisplayed(result.PackedImage, result.TableCount);

    uint8_t headers[kHeadersSize];
    StoreFileHeader(result.OutputHeader, headers);
    std::memcpy(headers + kFileHeaderSize, result.PackedImage.data(), kInfoHeaderSize);
    LoadedImage reopened;
    Require(ReadBitmapHeaders(headers, reopened) == LoadStatus::Loaded);
    Require(reopened.Width == image.Width && reopened.Height == image.Height);
    Require(reopened.ColorCount == result.TableCount);
    Require(reopened.FileHeader.bfSize == result.OutputHeader.bfSize);
}

// The dialog's default texts, a few sets from the tests' worked examples, one
// with the extremes of every field, and two taken from the input's last
// bytes: once as raw values (any float, NaN and infinities included), once as
// texts typed into the four fields.
std::vector<OperationParamsRecord> ParameterSets(std::span<const uint8_t> file) {
    std::vector<OperationParamsRecord> sets = {
        ParseParamsTexts(kFirstPointDefaultText, kSecondPointDefaultText, kRatioDefaultText,
                         kNewScaleDefaultText),
        {50, 150, 2.0f, 255},
        {0, 45, 0.5f, 2},
        {100, 200, -1.0f, 1},
        {200, 100, 1.0f, 0},
        {INT32_MIN, INT32_MAX, 3.0e38f, INT32_MIN},
    };
    if (file.size() >= 16) {
        const uint8_t* tail = file.data() + file.size() - 16;
        OperationParamsRecord raw;
        raw.FirstPoint = int32_t(ReadU32(tail));
        raw.SecondPoint = int32_t(ReadU32(tail + 4));
        const uint32_t ratioBits = ReadU32(tail + 8);
        std::memcpy(&raw.StretchRatio, &ratioBits, sizeof ratioBits);
        raw.NewScale = int32_t(ReadU32(tail + 12));
        sets.push_back(raw);
    }
    if (file.size() >= 64) {
        const auto text = [&](size_t from) {
            return std::string_view(reinterpret_cast<const char*>(file.data()) + file.size() - from, 16);
        };
        sets.push_back(ParseParamsTexts(text(64), text(48), text(32), text(16)));
    }
    return sets;
}

void RunPointTransforms(const LoadedImage& image, const OperationParamsRecord& params) {
    const std::function<uint8_t(uint8_t)> maps[] = {
        [&](uint8_t b) { return StretchLevel(b, params); },
        [&](uint8_t b) { return ClipLevel(b, params); },
        [&](uint8_t b) { return ThresholdLevel(b, params); },
        [&](uint8_t b) { return SliceLevel(b, params, 0); },
        [&](uint8_t b) { return SliceLevel(b, params, 1); },
    };
    for (const auto& map : maps) CheckResult(image, BuildPointTransformResult(image, "fuzz.bmp", map));
}

void RunEqualization(const LoadedImage& image, int32_t newScale) {
    if (NewScaleRefusal(newScale)) return;
    EqualizePlan plan = PlanEqualization(image, newScale);
    RemapPixels(image, plan.LevelMap, plan.Result);
    CheckResult(image, plan.Result);
}

void RunTrueTo256(const LoadedImage& image) {
    ResultImage result = OpenTrueTo256Result(image);
    const KeyIndexTable indexOfKey = BuildTrueTo256Palette(image, result);
    MapTrueTo256Pixels(image, indexOfKey, result);
    CheckResult(image, result);
}

void RunGrayscale(const LoadedImage& image) {
    ResultImage result = BuildGrayscaleResult(image);
    ConvertPixelsToGray(image, result);
    CheckResult(image, result);
}

void RunHistogram(const LoadedImage& image) {
    const HistogramStatsRecord stats = CountHistogram(image);
    for (const int32_t length : BarLengths(stats)) Fold(uint32_t(length));
    Fold(uint32_t(stats.MaxCount));
    Fold(uint32_t(stats.MinCount));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> file(data, size);

    uint8_t headers[kHeadersSize] = {};
    std::memcpy(headers, data, std::min<size_t>(size, kHeadersSize));
    LoadedImage claimed;
    if (ReadBitmapHeaders(headers, claimed) != LoadStatus::Loaded) return 0;
    if (int64_t(claimed.FileHeader.bfSize) - kFileHeaderSize > kMaxPackedLength) return 0;

    LoadedImage image;
    Require(LoadBitmapBytes(file, image) == LoadStatus::Loaded);
    Require(image.PackedLength() == image.FileHeader.bfSize - kFileHeaderSize);
    DecodeAsDisplayed(image.DibMemory, image.ColorCount);
    RunHistogram(image);

    CheckResult(image, BuildInvertResult(image));
    RunGrayscale(image);
    if (!TrueTo256Refusal(image)) RunTrueTo256(image);
    if (!GrayTableRefusal(image)) {
        std::vector<OperationParamsRecord> sets = ParameterSets(file);
        if (image.PackedLength() > kMaxPackedForAllParameters) sets.resize(1);
        for (const OperationParamsRecord& params : sets) {
            RunPointTransforms(image, params);
            RunEqualization(image, params.NewScale);
        }
    }
    return 0;
}
