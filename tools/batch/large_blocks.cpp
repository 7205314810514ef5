// colorop-batch's allocation of large blocks. Fresh memory costs a page fault
// per 4 KiB page on first touch, and on a virtual machine a fault costs
// microseconds: for the two buffers of a 24-megapixel run (the loaded image
// and the result) that was more than the time cp takes for the whole file.
// Blocks of 4 MiB or more are therefore mapped on their own, aligned to and
// advised for transparent huge pages (one fault per 2 MiB where the system
// has them to give); everything else goes to malloc. The threads of a
// pixel pass allocate and free too, so the table of mappings is guarded.
#include <sys/mman.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <new>

namespace {

constexpr size_t kLargeBlock = size_t(4) << 20;
constexpr size_t kHugePage = size_t(2) << 20;

struct Mapping {
    void* Block = nullptr;  // what operator new returned
    void* Start = nullptr;  // the mapping
    size_t Length = 0;
};

// The large blocks alive at once: the loaded image, the result and a few
// more; beyond that malloc serves.
std::array<Mapping, 8> mappings;
std::mutex mappingsGuard;

void* MapLarge(size_t size) {
    const std::lock_guard<std::mutex> lock(mappingsGuard);
    Mapping* slot = nullptr;
    for (Mapping& m : mappings)
        if (!m.Block) slot = &m;
    if (!slot || size > SIZE_MAX - 2 * kHugePage) return nullptr;
    const size_t length = size + kHugePage;  // room to align the start
    void* start = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (start == MAP_FAILED) return nullptr;
    const uintptr_t aligned = (uintptr_t(start) + kHugePage - 1) & ~uintptr_t(kHugePage - 1);
    void* block = reinterpret_cast<void*>(aligned);
    madvise(block, size, MADV_HUGEPAGE);  // only advice: without it the block works all the same
    *slot = {block, start, length};
    return block;
}

bool UnmapLarge(void* block) {
    const std::lock_guard<std::mutex> lock(mappingsGuard);
    for (Mapping& m : mappings) {
        if (m.Block != block) continue;
        munmap(m.Start, m.Length);
        m = {};
        return true;
    }
    return false;
}

}  // namespace

void* operator new(size_t size) {
    if (size >= kLargeBlock)
        if (void* block = MapLarge(size)) return block;
    if (void* block = std::malloc(size == 0 ? 1 : size)) return block;
    throw std::bad_alloc();
}

void operator delete(void* block) noexcept {
    if (block && !UnmapLarge(block)) std::free(block);
}

void operator delete(void* block, size_t) noexcept { operator delete(block); }
