/*
 * Runs a producer and a consumer of row strips in parallel over two buffers. Both sides visit the
 * strips in the order 0, 1, 0, 1, and a strip's Full flag says whose turn it is: the helper's
 * while false, the caller's while true. The flags and row counts change under one mutex, but fill
 * and empty run outside it, so that the two can overlap.
 */
#include "prepare/strip_pipeline.h"

#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace {

struct Strip {
    std::vector<uint8_t> Bytes;
    int Rows = 0;
    bool Full = false;  // filled and not yet emptied
};

bool RunInTurn(Strip& strip, const FillStrip& fill, const EmptyStrip& empty) {
    for (;;) {
        int rows = 0;
        if (!fill(strip.Bytes.data(), rows)) return false;
        if (rows == 0) return true;
        empty(strip.Bytes.data(), rows);
    }
}

}  // namespace

bool RunStrips(size_t bufferBytes, const FillStrip& fill, const EmptyStrip& empty) {
    Strip strips[2] = {{std::vector<uint8_t>(bufferBytes)}, {std::vector<uint8_t>(bufferBytes)}};
    std::mutex lock;
    std::condition_variable changed;
    bool failed = false, stopped = false;
    const auto filling = [&] {
        for (int k = 0;; k ^= 1) {
            Strip& strip = strips[k];
            {
                std::unique_lock held(lock);
                changed.wait(held, [&] { return !strip.Full || stopped; });
                if (stopped) return;
            }
            int rows = 0;
            const bool filled = fill(strip.Bytes.data(), rows);
            {
                const std::lock_guard held(lock);
                strip.Rows = filled ? rows : 0;
                strip.Full = true;
                failed = !filled;
            }
            changed.notify_one();
            if (!filled || rows == 0) return;
        }
    };
    std::thread helper;
    try {
        helper = std::thread(filling);
    } catch (const std::system_error&) {
        // No helper is running, so one buffer is enough and nothing needs the lock.
        return RunInTurn(strips[0], fill, empty);
    }
    // However this returns (empty may throw), the helper is stopped and
    // waited for first.
    struct Joined {
        std::thread& Helper;
        std::mutex& Lock;
        std::condition_variable& Changed;
        bool& Stopped;
        ~Joined() {
            {
                const std::lock_guard held(Lock);
                // Without this the helper could wait forever for a strip to be emptied, and the
                // join would wait with it.
                Stopped = true;
            }
            Changed.notify_one();
            Helper.join();
        }
    } joined{helper, lock, changed, stopped};
    for (int k = 0;; k ^= 1) {
        Strip& strip = strips[k];
        {
            std::unique_lock held(lock);
            changed.wait(held, [&] { return strip.Full; });
            // Tested before Rows, since a failed fill also leaves 0 rows. A strip filled just
            // before the failure may go unemptied.
            if (failed) return false;
            if (strip.Rows == 0) return true;
        }
        // Full is still true, so the helper leaves this strip alone although the lock is not held.
        empty(strip.Bytes.data(), strip.Rows);
        {
            const std::lock_guard held(lock);
            strip.Full = false;
        }
        changed.notify_one();
    }
}
