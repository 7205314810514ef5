#include "common/pixel_blocks.h"

#include <cstdint>
#include <cstring>
#include <new>

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace {

// Every block comes from operator new, as every other allocation does, so
// that running out of memory is one std::bad_alloc wherever it happens (and
// a test's failing allocator reaches these blocks too). The block's start
// is kept in the word before what the caller gets, so that any alignment
// can be had on top of it.
constexpr size_t kSmallAlignment = 16;

#ifdef __linux__
// Fresh memory costs a page fault per 4 KiB page on first touch, and on a
// virtual machine a fault costs microseconds: for the two buffers of a
// 24-megapixel run that was more than cp takes for the whole file. Blocks of
// 4 MiB or more are aligned to 2 MiB and advised for transparent huge pages
// (one fault per 2 MiB where the system has them to give).
constexpr size_t kLargeBlock = size_t(4) << 20;
constexpr size_t kHugePage = size_t(2) << 20;
#endif

size_t AlignmentFor([[maybe_unused]] size_t size) {
#ifdef __linux__
    if (size >= kLargeBlock) return kHugePage;
#endif
    return kSmallAlignment;
}

}  // namespace

void* AllocatePixelBlock(size_t size) {
    const size_t alignment = AlignmentFor(size);
    if (size > SIZE_MAX - alignment) throw std::bad_alloc();
    auto* start = static_cast<uint8_t*>(::operator new(size + alignment));
    // At least one word past the start, on the alignment.
    const uintptr_t address = reinterpret_cast<uintptr_t>(start) + sizeof(void*);
    auto* block = reinterpret_cast<uint8_t*>((address + alignment - 1) & ~uintptr_t(alignment - 1));
    std::memcpy(block - sizeof(void*), &start, sizeof start);
#ifdef __linux__
    // Only the whole huge pages of what is used: a last partial one would
    // cost up to 2 MiB of memory no byte of the image is in. Only advice:
    // the block works all the same without it.
    if (alignment == kHugePage) madvise(block, size & ~(kHugePage - 1), MADV_HUGEPAGE);
#endif
    return block;
}

void FreePixelBlock(void* block) noexcept {
    if (!block) return;
    void* start;
    std::memcpy(&start, static_cast<uint8_t*>(block) - sizeof(void*), sizeof start);
    ::operator delete(start);
}
