// Threads for colorop-batch --out-dir whose memory is all given back once
// they are joined.
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

// Runs work on up to count threads (fewer when no more can be started),
// joined when the object goes. Their stacks are mapped here and unmapped
// once they are joined: the system keeps the stacks of threads it made that
// ended (up to 40 MiB of them), address space that a picture run alone
// afterwards under an address-space limit may need.
class HelperThreads {
  public:
    HelperThreads(size_t count, const std::function<void()>& work);
    ~HelperThreads();
    HelperThreads(const HelperThreads&) = delete;
    HelperThreads& operator=(const HelperThreads&) = delete;

    // Whether any thread was started.
    bool Started() const { return !helpers_.empty(); }

  private:
    struct Helper;
    std::vector<Helper> helpers_;
    const std::function<void()>& work_;
};
