#include "tools/batch/memory_budget.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>

#include "image/bmp_loader.h"
#include "image/result_file.h"
#include "platform/win32.h"
#include "tools/batch/result_bands.h"

namespace {

constexpr uint64_t kMiB = uint64_t(1) << 20;
// A thread's stack, 8 MiB by default.
constexpr uint64_t kThreadAllowance = 8 * kMiB;
// How much longer a band's result may be than the band: a true-color
// picture's result gets a table of 256 entries.
constexpr uint64_t kResultHeaderGrowth = kTableEntrySize * 256;

// A pixel block of bytes as allocated: a large one (4 MiB or more) is aligned
// to 2 MiB.
uint64_t BlockBytes(uint64_t bytes) { return bytes >= 4 * kMiB ? bytes + 2 * kMiB : bytes; }

uint64_t PageBytes() { return uint64_t(sysconf(_SC_PAGESIZE)); }

// The address space this process takes now; 0 when it cannot be told.
uint64_t AddressSpaceInUse() {
    std::ifstream statm("/proc/self/statm");
    uint64_t pages = 0;
    statm >> pages;
    return pages * PageBytes();
}

uint64_t AvailableMemory() {
    std::ifstream meminfo("/proc/meminfo");
    for (std::string line; std::getline(meminfo, line);) {
        unsigned long long kib = 0;
        if (std::sscanf(line.c_str(), "MemAvailable: %llu kB", &kib) == 1) return uint64_t(kib) * 1024;
    }
    return uint64_t(sysconf(_SC_PHYS_PAGES)) * PageBytes();
}

}  // namespace

uint64_t PictureMemoryBudget(size_t threads) {
    uint64_t budget = AvailableMemory();
    struct rlimit limit;
    if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
        const uint64_t taken = AddressSpaceInUse() + threads * kThreadAllowance;
        budget = std::min(budget, uint64_t(limit.rlim_cur) > taken ? uint64_t(limit.rlim_cur) - taken : 0);
    }
    return budget;
}

uint64_t PictureMemoryEstimate(const std::string& input) {
    const HFILE file = _lopen(input.c_str(), OF_READ);
    if (file == HFILE_ERROR) return 0;
    uint8_t headers[kHeadersSize] = {};
    _lread(file, headers, kHeadersSize);
    _lclose(file);
    LoadedImage image;
    if (ReadBitmapHeaders(headers, image) != LoadStatus::Loaded) return 0;
    // The headers' own table, as the band reader holds them.
    const int32_t height = image.Height;
    image.Height = 0;
    image.DibMemory.resize(kInfoHeaderSize + kTableEntrySize * size_t(image.ColorCount));
    const uint64_t band = LargestBandBytes(image, height, BandBytesFor(image, height));
    return 2 * BlockBytes(band + kResultHeaderGrowth) + BlockBytes(band) + ResultFileWriter::kStagingBytes;
}

void MemoryBudget::Acquire(uint64_t bytes) {
    std::unique_lock<std::mutex> lock(mutex_);
    released_.wait(lock, [&] { return inFlight_ == 0 || inFlight_ + bytes <= budget_; });
    inFlight_ += bytes;
}

void MemoryBudget::Release(uint64_t bytes) {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        inFlight_ -= bytes;
    }
    released_.notify_all();
}
