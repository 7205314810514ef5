#include "tools/batch/result_bands.h"

#include <algorithm>
#include <array>
#include <vector>

#include "common/row_bands.h"
#include "ops/color/true_to_256.h"
#include "ops/histogram/equalize.h"
#include "ops/histogram/histogram_stats.h"
#include "resources/resource.h"

namespace {

constexpr size_t kSmallestBand = size_t(1) << 20;
constexpr size_t kBandBytesPerThread = size_t(1) << 20;

// Runs each(first, rows) over the file's rows band by band, at least once
// (a picture without rows is one band of none).
template <class Each>
void ForEachBand(int32_t height, int32_t bandRows, const Each& each) {
    int32_t first = 0;
    do {
        const int32_t rows = std::min(bandRows, height - first);
        each(first, rows);
        first += rows;
    } while (first < height);
}

// Sums count(band) over every band, modulo 2^32 as one count over the whole
// picture would wrap.
template <class Counts, class Count>
Counts CountBands(const BandReader& reader, int32_t bandRows, const Count& count) {
    Counts sum{};
    LoadedImage band;
    ForEachBand(reader.Height(), bandRows, [&](int32_t first, int32_t rows) {
        reader.ReadRows(first, rows, band);
        const Counts counts = count(band);
        for (size_t v = 0; v < sum.size(); ++v) sum[v] += counts[v];
    });
    return sum;
}

size_t HeaderPart(const ResultImage& result) {
    return kInfoHeaderSize + kTableEntrySize * size_t(result.TableCount);
}

}  // namespace

size_t BandBytesFor(const LoadedImage& headers, int32_t height) {
    const size_t packed = headers.PackedLength() + size_t(height) * size_t(headers.RowBytes);
    return std::clamp(packed / 16, kSmallestBand,
                      std::max(kSmallestBand, kBandBytesPerThread * BandThreads()));
}

int32_t RowsPerBand(const LoadedImage& headers, int32_t height, size_t bandBytes) {
    if (headers.RowBytes == 0) return std::max(height, 1);
    return int32_t(std::clamp<size_t>(bandBytes / size_t(headers.RowBytes), 1, size_t(std::max(height, 1))));
}

size_t LargestBandBytes(const LoadedImage& headers, int32_t height, size_t bandBytes) {
    const size_t rows = size_t(std::min(RowsPerBand(headers, height, bandBytes), height));
    return headers.PackedLength() + rows * size_t(headers.RowBytes);
}

HistogramStatsRecord CountHistogramInBands(const BandReader& reader, size_t bandBytes) {
    using Counts = std::array<uint32_t, 256>;
    const int32_t bandRows = RowsPerBand(reader.Headers(), reader.Height(), bandBytes);
    return HistogramOfCounts(CountBands<Counts>(reader, bandRows, [](const LoadedImage& band) {
        Counts counts;
        const HistogramStatsRecord stats = CountHistogram(band);
        std::copy(stats.Counts.begin(), stats.Counts.end(), counts.begin());
        return counts;
    }));
}

ResultBands::ResultBands(const OperationEntry& entry, const OperationParamsRecord& params,
                         const BandReader& reader, OperationOutput& header, size_t bandBytes)
    : entry_(entry),
      params_(params),
      reader_(reader),
      header_(header),
      bandRows_(RowsPerBand(reader.Headers(), reader.Height(), bandBytes)) {
    if (std::holds_alternative<KeyIndexTable>(header_.Table)) {
        const KeyCounts counts = CountBands<KeyCounts>(reader_, bandRows_, CountColorKeys);
        header_.Table = BuildTrueTo256PaletteOf(counts, header_.Result);
    } else if (std::holds_alternative<LevelMapTable>(header_.Table)) {
        const LevelCounts counts = CountBands<LevelCounts>(reader_, bandRows_, CountLevels);
        const LoadedImage& image = reader_.Headers();
        header_.Table = EqualizationLevelMap(counts, image.Width, reader_.Height(), params_.NewScale);
    }
}

// A band's result as the whole one's rows: the operation's own opening and
// pass on the band, through the whole picture's table where it has one.
ResultImage ResultBands::BuildBand(const LoadedImage& band) const {
    if (std::holds_alternative<KeyIndexTable>(header_.Table)) {
        ResultImage result = OpenTrueTo256Result(band);
        entry_.Pass(band, header_.Table, result);
        return result;
    }
    if (std::holds_alternative<LevelMapTable>(header_.Table)) {
        ResultImage result = OpenUnwrittenResult(band, band.PackedLength(), header_.Result.TableCount);
        entry_.Pass(band, header_.Table, result);
        return result;
    }
    OperationOutput output = entry_.Build(band, params_);
    if (entry_.Pass) entry_.Pass(band, output.Table, output.Result);
    return std::move(output.Result);
}

// Color to Grayscale's true-color rows are shorter than the loaded ones, and
// their fill bytes are the loaded packed image's at the same offset of the
// whole result (ConvertPixelsToGray): bytes of other rows than the band's.
void ResultBands::PutCopiedFillBytes(int32_t first, int32_t rows, ResultImage& band) const {
    const size_t headerPart = HeaderPart(band);
    const size_t rowsLength = band.PackedLength() - headerPart;
    const size_t rowBytes = rowsLength / size_t(rows);
    const size_t width = size_t(reader_.Headers().Width);
    if (rowBytes == width) return;
    std::vector<uint8_t> loaded(rowsLength);
    reader_.ReadPacked(headerPart + size_t(first) * rowBytes, rowsLength, loaded.data());
    uint8_t* pixels = band.Pixels();
    for (size_t row = 0; row < rowsLength; row += rowBytes)
        std::copy(loaded.begin() + ptrdiff_t(row + width), loaded.begin() + ptrdiff_t(row + rowBytes),
                  pixels + row + width);
}

void ResultBands::WriteTo(ResultFileWriter& writer) const {
    const bool copiedFillBytes = entry_.CommandId == IDM_GRAYSCALE && reader_.Headers().ColorCount == 0;
    const int32_t height = reader_.Height();
    LoadedImage band;
    ForEachBand(height, bandRows_, [&](int32_t first, int32_t rows) {
        if (!writer.Written()) return;
        reader_.ReadRows(first, rows, band);
        ResultImage result = BuildBand(band);
        if (copiedFillBytes && rows != 0) PutCopiedFillBytes(first, rows, result);
        const uint8_t* pixels = result.Pixels();
        const size_t rowsLength = result.PackedLength() - HeaderPart(result);
        if (first == 0) {
            // The headers of the whole result: its rows are as long as the band's.
            BitmapFileHeader fileHeader = header_.Result.OutputHeader;
            if (rows != 0) fileHeader.bfSize += uint32_t(size_t(height) * (rowsLength / size_t(rows)));
            uint8_t bytes[kFileHeaderSize];
            StoreFileHeader(fileHeader, bytes);
            writer.Write(bytes, kFileHeaderSize);
            writer.Write(header_.Result.PackedImage.data(), header_.Result.PackedLength());
        }
        writer.Write(pixels, rowsLength);
    });
}
