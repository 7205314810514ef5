#include "common/pixel_blocks.h"

#include <cstdint>
#include <cstring>
#include <mutex>
#include <new>
#include <utility>

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace {

// Every block comes from operator new, as every other allocation does, so
// that running out of memory is one std::bad_alloc wherever it happens (and
// a test's failing allocator reaches these blocks too). The block's start
// and its size are kept in the two words before what the caller gets, so
// that any alignment can be had on top of it.
constexpr size_t kSmallAlignment = 16;
constexpr size_t kHeaderBytes = 2 * sizeof(void*);

// Fresh memory costs a page fault per page on first touch, and the system
// zeroes each page it hands out: for the window's 100-megapixel picture that
// was some 700 MB zeroed on every "Invert" (the result and the device
// bitmap), and on a virtual machine a first touch is sometimes far slower
// still. Blocks of this size or more are large: a freed one is kept for the
// next large request it fits, as the window's commands make the same sizes
// again and again.
constexpr size_t kLargeBlock = size_t(4) << 20;

#ifdef __linux__
// Large blocks are aligned to 2 MiB and advised for transparent huge pages
// (one fault per 2 MiB where the system has them to give).
constexpr size_t kHugePage = size_t(2) << 20;
#endif

size_t AlignmentFor([[maybe_unused]] size_t size) {
#ifdef __linux__
    if (size >= kLargeBlock) return kHugePage;
#endif
    return kSmallAlignment;
}

struct KeptBlock {
    void* Block = nullptr;
    size_t Size = 0;
};

// Two: "Open" frees the loaded file and the device bitmap before it makes
// both again. A kept block serves a request of at least half its size, so
// that little of it lies unused; a large request no kept block serves frees
// them all first, so that keeping them never adds to the peak of what the
// blocks in use took.
constexpr size_t kKeptBlocks = 2;
#ifdef __linux__
constexpr bool kKeepsBlocks = true;
#else
constexpr bool kKeepsBlocks = false;
#endif

class KeptBlocks {
  public:
    // The smallest kept block that serves size, taken out; null if none.
    void* Take(size_t size) {
        const std::lock_guard<std::mutex> lock(mutex_);
        KeptBlock* best = nullptr;
        for (KeptBlock& kept : kept_)
            if (kept.Block && kept.Size >= size && kept.Size / 2 <= size && (!best || kept.Size < best->Size))
                best = &kept;
        if (!best) return nullptr;
        return std::exchange(*best, KeptBlock()).Block;
    }

    // Keeps block in place of the oldest; returns the block it displaced
    // (null if a place was free), for the caller to free.
    void* Keep(void* block, size_t size) {
        const std::lock_guard<std::mutex> lock(mutex_);
        const KeptBlock displaced = kept_[next_];
        kept_[next_] = {block, size};
        next_ = (next_ + 1) % kKeptBlocks;
        return displaced.Block;
    }

    // Takes out any one kept block; null when none is left.
    void* TakeAny() {
        const std::lock_guard<std::mutex> lock(mutex_);
        for (KeptBlock& kept : kept_)
            if (kept.Block) return std::exchange(kept, KeptBlock()).Block;
        return nullptr;
    }

  private:
    std::mutex mutex_;
    KeptBlock kept_[kKeptBlocks];
    size_t next_ = 0;
};

// Never destroyed: blocks may be freed by static destructors at exit.
KeptBlocks& Kept() {
    static KeptBlocks* kept = new KeptBlocks;
    return *kept;
}

size_t StoredWord(const void* block, size_t index) {
    size_t word;
    std::memcpy(&word, static_cast<const uint8_t*>(block) - kHeaderBytes + index * sizeof(void*),
                sizeof word);
    return word;
}

void* StartOf(const void* block) { return reinterpret_cast<void*>(StoredWord(block, 0)); }

void ReleaseBlock(void* block) {
    if (block) ::operator delete(StartOf(block));
}

void* NewBlock(size_t size) {
    const size_t alignment = AlignmentFor(size);
    if (size > SIZE_MAX - alignment - kHeaderBytes) throw std::bad_alloc();
    auto* start = static_cast<uint8_t*>(::operator new(size + alignment + kHeaderBytes));
    // At least the header past the start, on the alignment.
    const uintptr_t address = reinterpret_cast<uintptr_t>(start) + kHeaderBytes;
    auto* block = reinterpret_cast<uint8_t*>((address + alignment - 1) & ~uintptr_t(alignment - 1));
    const size_t words[2] = {reinterpret_cast<uintptr_t>(start), size};
    std::memcpy(block - kHeaderBytes, words, sizeof words);
#ifdef __linux__
    // Only the whole huge pages of what is used: a last partial one would
    // cost up to 2 MiB of memory no byte of the image is in. Only advice:
    // the block works all the same without it.
    if (alignment == kHugePage) madvise(block, size & ~(kHugePage - 1), MADV_HUGEPAGE);
#endif
    return block;
}

}  // namespace

// A kept block is handed out as it was left: callers write every byte they
// read, as they must with fresh memory from operator new.
// Only on Linux, where the zeroing was measured: a 32-bit Windows process
// has no address space to spare for blocks kept idle.
void* AllocatePixelBlock(size_t size) {
    if (!kKeepsBlocks || size < kLargeBlock) return NewBlock(size);
    if (void* kept = Kept().Take(size)) return kept;
    while (void* unfit = Kept().TakeAny()) ReleaseBlock(unfit);
    return NewBlock(size);
}

void FreePixelBlock(void* block) noexcept {
    if (!block) return;
    const size_t size = StoredWord(block, 1);
    ReleaseBlock(!kKeepsBlocks || size < kLargeBlock ? block : Kept().Keep(block, size));
}

void ReleaseKeptPixelBlocks() noexcept {
    if (!kKeepsBlocks) return;
    while (void* kept = Kept().TakeAny()) ReleaseBlock(kept);
}
