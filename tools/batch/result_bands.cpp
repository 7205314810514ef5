#include "tools/batch/result_bands.h"

#include <algorithm>
#include <array>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

#include "common/row_bands.h"
#include "ops/color/true_to_256.h"
#include "ops/histogram/equalize.h"
#include "ops/histogram/histogram_stats.h"
#include "resources/resource.h"
#include "tools/batch/helper_threads.h"

namespace {

constexpr size_t kSmallestBand = size_t(1) << 20;
constexpr size_t kBandBytesPerThread = size_t(1) << 20;
constexpr size_t kBandsOfAPicture = 6;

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

size_t RowsLength(const ResultImage& result) { return result.PackedLength() - result.PixelOffset(); }

// A band's result passed from the thread that makes it to the one that
// writes it, one at a time.
class BandHandOver {
  public:
    // Closes the hand-over when it goes, so that the writer stops.
    struct Closer {
        explicit Closer(BandHandOver& handOver) : handOver_(handOver) {}
        ~Closer() { handOver_.Close(); }
        BandHandOver& handOver_;
    };

    // Waits until the band before is written, then gives result to the writer.
    void Give(ResultImage&& result) {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [&] { return !result_; });
        if (!written_) return;
        result_ = std::move(result);
        changed_.notify_all();
    }

    // The writer's next result, none once closed and every band is written.
    const ResultImage* Take() {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [&] { return result_ || closed_; });
        return result_ ? &*result_ : nullptr;
    }

    // The result taken is written (written: every byte so far reached the file).
    void Done(bool written) {
        const std::lock_guard<std::mutex> lock(mutex_);
        result_.reset();
        written_ = written;
        changed_.notify_all();
    }

    // Whether every band written so far reached the file.
    bool Written() {
        const std::lock_guard<std::mutex> lock(mutex_);
        return written_;
    }

    // Waits until the result given is written; the writer then stops.
    void Close() {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [&] { return !result_; });
        closed_ = true;
        changed_.notify_all();
    }

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::optional<ResultImage> result_;
    bool closed_ = false;
    bool written_ = true;
};

}  // namespace

size_t BandBytesFor(const LoadedImage& headers, int32_t height) {
    const size_t packed = headers.PackedLength() + size_t(height) * size_t(headers.RowBytes);
    return std::clamp(packed / kBandsOfAPicture, kSmallestBand,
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
    const size_t headerPart = band.PixelOffset();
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

void ResultBands::WriteHeaders(int32_t rows, const ResultImage& result, ResultFileWriter& writer) const {
    // The headers of the whole result: its rows are as long as the band's.
    BitmapFileHeader fileHeader = header_.Result.OutputHeader;
    if (rows != 0)
        fileHeader.bfSize += uint32_t(size_t(reader_.Height()) * (RowsLength(result) / size_t(rows)));
    uint8_t bytes[kFileHeaderSize];
    StoreFileHeader(fileHeader, bytes);
    writer.Write(bytes, kFileHeaderSize);
    writer.Write(header_.Result.PackedImage.data(), header_.Result.PackedLength());
}

void ResultBands::WriteTo(ResultFileWriter& writer, bool overlapped) const {
    const bool copiedFillBytes = entry_.CommandId == IDM_GRAYSCALE && reader_.Headers().ColorCount == 0;
    LoadedImage band;
    const auto build = [&](int32_t first, int32_t rows) {
        reader_.ReadRows(first, rows, band);
        ResultImage result = BuildBand(band);
        if (copiedFillBytes && rows != 0) PutCopiedFillBytes(first, rows, result);
        if (first == 0) WriteHeaders(rows, result, writer);
        return result;
    };
    const auto writeRows = [&](const ResultImage& result) {
        writer.Write(result.PackedImage.data() + result.PixelOffset(), RowsLength(result));
    };
    const auto writeInTurn = [&] {
        ForEachBand(reader_.Height(), bandRows_, [&](int32_t first, int32_t rows) {
            if (!writer.Written()) return;
            writeRows(build(first, rows));
        });
    };
    if (!overlapped || BandThreads() == 1) return writeInTurn();
    // The writes are one stream into the file, as long as all the rest: one
    // thread writes each band while the next is read and made. So at most
    // two results are held, the one written and the one made.
    BandHandOver handOver;
    const std::function<void()> writing = [&] {
        while (const ResultImage* result = handOver.Take()) {
            writeRows(*result);
            handOver.Done(writer.Written());
        }
    };
    const HelperThreads writerThread(1, writing);
    const BandHandOver::Closer closer(handOver);  // before the join, also when a band cannot be made
    if (!writerThread.Started()) return writeInTurn();
    ForEachBand(reader_.Height(), bandRows_, [&](int32_t first, int32_t rows) {
        if (!handOver.Written()) return;
        handOver.Give(build(first, rows));
    });
    handOver.Close();
}
