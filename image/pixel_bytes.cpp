#include "image/pixel_bytes.h"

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
constexpr std::align_val_t kHugePage{size_t(2) << 20};

bool IsLarge(size_t size) { return size >= kLargeBlock; }
#endif

}  // namespace

void* AllocatePixelBlock(size_t size) {
#ifdef __linux__
    if (IsLarge(size)) {
        void* block = ::operator new(size, kHugePage);
        madvise(block, size, MADV_HUGEPAGE);  // only advice: the block works all the same without it
        return block;
    }
#endif
    return ::operator new(size);
}

void FreePixelBlock(void* block, size_t size) noexcept {
#ifdef __linux__
    if (IsLarge(size)) {
        ::operator delete(block, kHugePage);
        return;
    }
#endif
    ::operator delete(block, size);
}
