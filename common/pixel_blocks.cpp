#include "common/pixel_blocks.h"

#include <cstdint>
#include <cstdlib>
#include <new>

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace {

#ifdef __linux__
// Fresh memory costs a page fault per 4 KiB page on first touch, and on a
// virtual machine a fault costs microseconds: for the two buffers of a
// 24-megapixel run that was more than cp takes for the whole file. Blocks of
// 4 MiB or more are aligned to 2 MiB and advised for transparent huge pages
// (one fault per 2 MiB where the system has them to give).
constexpr size_t kLargeBlock = size_t(4) << 20;
constexpr size_t kHugePage = size_t(2) << 20;

void* AllocateLarge(size_t size) {
    if (size > SIZE_MAX - kHugePage) return nullptr;
    const size_t rounded = (size + kHugePage - 1) & ~(kHugePage - 1);  // as aligned_alloc wants it
    void* block = std::aligned_alloc(kHugePage, rounded);
    // Only the whole huge pages of what is used: a last partial one would
    // cost up to 2 MiB of memory no byte of the image is in. Only advice:
    // the block works all the same without it.
    if (block) madvise(block, size & ~(kHugePage - 1), MADV_HUGEPAGE);
    return block;
}
#endif

}  // namespace

void* AllocatePixelBlock(size_t size) {
#ifdef __linux__
    void* block = size >= kLargeBlock ? AllocateLarge(size) : std::malloc(size == 0 ? 1 : size);
#else
    void* block = std::malloc(size == 0 ? 1 : size);
#endif
    if (!block) throw std::bad_alloc();
    return block;
}

void FreePixelBlock(void* block) noexcept { std::free(block); }
