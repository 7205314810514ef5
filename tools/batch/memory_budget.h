// How many pictures colorop-batch --out-dir has in memory at once: as many
// as the memory there is holds, each estimated from its headers.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>

// The bytes the pictures in flight may take: the smaller of what the
// address-space limit (RLIMIT_AS) leaves, less an allowance for each of
// threads (its stack), and the memory the
// machine has available (MemAvailable, else all of it).
uint64_t PictureMemoryBudget(size_t threads);

// What a picture takes while its result is made, from its headers: its
// largest band as read, the band's result (at most a color table longer),
// the loaded bytes Color to Grayscale copies into its fill bytes (at most a
// band) and the writer's buffer. 0 when the headers cannot be read or are
// refused: nothing is allocated for it.
uint64_t PictureMemoryEstimate(const std::string& input);

// Admits pictures while their estimates fit the budget together; one picture
// is always admitted when none is in flight, whatever its size.
class MemoryBudget {
  public:
    explicit MemoryBudget(uint64_t bytes) : budget_(bytes) {}

    // Waits until bytes fit beside what is in flight, or nothing is.
    void Acquire(uint64_t bytes);
    void Release(uint64_t bytes);

  private:
    std::mutex mutex_;
    std::condition_variable released_;
    const uint64_t budget_;
    uint64_t inFlight_ = 0;
};
