#include "common/row_bands.h"

#include <algorithm>
#include <exception>
#include <thread>
#include <vector>

namespace {

// A band worth a thread: starting one costs tens of microseconds, a 1 MiB
// band about a millisecond.
constexpr size_t kBandBytes = size_t(1) << 20;
// Eight bands ran the passes over a 24-megapixel image some four times as
// fast as one; twelve gained little more.
constexpr size_t kMaxBands = 8;

RowBand Band(int32_t rows, size_t count, size_t k) {
    return {int32_t(int64_t(rows) * int64_t(k) / int64_t(count)),
            int32_t(int64_t(rows) * int64_t(k + 1) / int64_t(count))};
}

}  // namespace

size_t RowBandCount(int32_t rows, size_t rowBytes) {
    if (rows <= 0) return 1;
    const uint64_t bytes = uint64_t(rows) * rowBytes;
    const size_t byBytes = size_t(std::clamp<uint64_t>(bytes / kBandBytes, 1, kMaxBands));
    // Asking for the processor count reads a system file each time: not for
    // an image of one band.
    if (byBytes == 1) return 1;
    const size_t threads = std::max<size_t>(1, std::thread::hardware_concurrency());
    return std::min({byBytes, threads, size_t(rows)});
}

void ForEachRowBand(int32_t rows, size_t count, const std::function<void(RowBand, size_t)>& pass) {
    std::vector<std::thread> helpers;
    size_t k = 1;
    try {
        helpers.reserve(count);
        for (; k < count; ++k) helpers.emplace_back(pass, Band(rows, count, k), k);
    } catch (const std::exception&) {  // no memory or no thread for band k
        for (; k < count; ++k) pass(Band(rows, count, k), k);
    }
    pass(Band(rows, count, 0), 0);
    for (std::thread& helper : helpers) helper.join();
}
