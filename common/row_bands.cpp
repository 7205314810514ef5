#include "common/row_bands.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "common/usable_cpus.h"

namespace {

// A band worth sharing out: handing one to a waiting worker costs some
// microseconds, a 1 MiB band about a millisecond.
constexpr size_t kBandBytes = size_t(1) << 20;
// A band between two turns: in the browser here no task of True to 256's
// passes, the slowest, then came near the 50 ms a long task starts at; a
// 24-megapixel photo's pass takes seven turns.
constexpr size_t kTurnBandBytes = size_t(8) << 20;
// Eight bands ran the passes over a 24-megapixel image some four times as
// fast as one; twelve gained little more.
constexpr size_t kDefaultMaxThreads = 8;

// 0 until set or first asked for: asking reads system files, and every pass asks.
std::atomic<size_t> bandThreads{0};

void (*turnBetweenBands)() = nullptr;

RowBand Band(int32_t rows, size_t count, size_t k) {
    return {int32_t(int64_t(rows) * int64_t(k) / int64_t(count)),
            int32_t(int64_t(rows) * int64_t(k + 1) / int64_t(count))};
}

// One pass being run: its bands are claimed in order by the caller and by
// whichever workers are free.
struct Pass {
    int32_t rows;
    size_t count;
    const std::function<void(RowBand, size_t)>& run;
    size_t claimed = 0;   // bands handed out
    size_t finished = 0;  // bands done
};

// Workers made once, on the first pass worth more than one band, and kept
// for the process: starting threads for every pass cost tens of
// microseconds each, on every pass. The caller of a pass works on its bands
// too, so a pass completes even when every worker is busy elsewhere (several
// files processed at once) or none could be started.
class WorkerPool {
  public:
    WorkerPool() {
        try {
            for (size_t i = 1; i < BandThreads(); ++i) workers_.emplace_back([this] { Work(); });
        } catch (const std::system_error&) {  // fewer workers: the callers do more themselves
        }
    }

    ~WorkerPool() {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            stopping_ = true;
        }
        queued_.notify_all();
        for (std::thread& worker : workers_) worker.join();
    }

    void Run(Pass& pass) {
        std::unique_lock<std::mutex> lock(mutex_);
        passes_.push_back(&pass);
        queued_.notify_all();
        while (RunOneBand(pass, lock)) {
        }
        finished_.wait(lock, [&] { return pass.finished == pass.count; });
    }

  private:
    // Claims the next band of pass and runs it unlocked; false when all are
    // claimed. Called with the lock held, returns with it held.
    bool RunOneBand(Pass& pass, std::unique_lock<std::mutex>& lock) {
        if (pass.claimed == pass.count) return false;
        const size_t k = pass.claimed++;
        if (pass.claimed == pass.count) passes_.erase(std::find(passes_.begin(), passes_.end(), &pass));
        lock.unlock();
        pass.run(Band(pass.rows, pass.count, k), k);
        lock.lock();
        if (++pass.finished == pass.count) finished_.notify_all();
        return true;
    }

    void Work() {
        std::unique_lock<std::mutex> lock(mutex_);
        while (true) {
            queued_.wait(lock, [&] { return stopping_ || !passes_.empty(); });
            if (stopping_) return;
            RunOneBand(*passes_.front(), lock);
        }
    }

    std::mutex mutex_;
    std::condition_variable queued_;    // a pass has bands to claim, or the pool stops
    std::condition_variable finished_;  // a pass's last band is done
    std::deque<Pass*> passes_;          // passes with unclaimed bands, oldest first
    bool stopping_ = false;
    std::vector<std::thread> workers_;
};

}  // namespace

size_t BandThreads() {
    size_t threads = bandThreads.load(std::memory_order_relaxed);
    if (threads == 0) {
        threads = std::min(UsableCpus(), kDefaultMaxThreads);
        bandThreads.store(threads, std::memory_order_relaxed);
    }
    return threads;
}

void SetBandThreads(size_t threads) {
    bandThreads.store(std::max<size_t>(threads, 1), std::memory_order_relaxed);
}

void SetTurnBetweenBands(void (*turn)()) { turnBetweenBands = turn; }

size_t RowBandCount(int32_t rows, size_t rowBytes, size_t perThread) {
    if (rows <= 0) return 1;
    const uint64_t rowsBytes = uint64_t(rows) * rowBytes;
    if (turnBetweenBands) return size_t(std::clamp<uint64_t>(rowsBytes / kTurnBandBytes, 1, uint64_t(rows)));
    // One thread has no other to share its bands with.
    const size_t threads = BandThreads();
    const size_t bands = threads == 1 ? 1 : threads * std::max<size_t>(perThread, 1);
    const size_t byBytes = size_t(std::clamp<uint64_t>(rowsBytes / kBandBytes, 1, bands));
    return std::min(byBytes, size_t(rows));
}

void ForEachRowBand(int32_t rows, size_t count, const std::function<void(RowBand, size_t)>& pass) {
    // One band (one core, or a build without threads): no worker is made.
    if (count <= 1) {
        pass(Band(rows, 1, 0), 0);
        return;
    }
    if (turnBetweenBands) {
        for (size_t k = 0; k < count; ++k) {
            if (k > 0) turnBetweenBands();
            pass(Band(rows, count, k), k);
        }
        return;
    }
    static WorkerPool pool;
    Pass running{rows, count, pass};
    pool.Run(running);
}

void ForEachByteBand(size_t count, size_t perThread, const std::function<void(size_t, size_t)>& each) {
    // Whole pieces of 64 KiB, so that no band's edge splits a cache line or a
    // page; the last piece takes what is left.
    constexpr size_t kPiece = size_t(64) << 10;
    if (count == 0) return;
    const size_t pieces = count / kPiece;
    if (pieces == 0 || pieces > size_t(INT32_MAX)) {
        each(0, count);
        return;
    }
    const int32_t rows = int32_t(pieces);
    ForEachRowBand(rows, RowBandCount(rows, kPiece, perThread), [&](RowBand band, size_t) {
        const size_t from = size_t(band.First) * kPiece;
        const size_t to = band.Last == rows ? count : size_t(band.Last) * kPiece;
        each(from, to);
    });
}

void CopyInBands(uint8_t* target, const uint8_t* source, size_t count) {
    ForEachByteBand(count, kBandsPerThread,
                    [&](size_t from, size_t to) { std::memcpy(target + from, source + from, to - from); });
}
