#include "platform/packed_blocks.h"

#include <cstdint>

namespace {

// The innermost live block of this thread; each links to the one before, so
// naming a block allocates nothing.
thread_local PackedBlock* innermost = nullptr;

}  // namespace

PackedBlock::PackedBlock(const void* start, size_t length)
    : start_(static_cast<const unsigned char*>(start)), length_(length), outer_(innermost) {
    innermost = this;
}

PackedBlock::~PackedBlock() {
    // Scopes end innermost first; an object ended out of turn is unlinked
    // where it stands.
    for (PackedBlock** link = &innermost; *link; link = &(*link)->outer_)
        if (*link == this) {
            *link = outer_;
            return;
        }
}

size_t PackedBlock::BytesFrom(const void* p) {
    // As integers: comparing pointers into different objects is undefined.
    const uintptr_t at = reinterpret_cast<uintptr_t>(p);
    for (const PackedBlock* block = innermost; block; block = block->outer_) {
        const uintptr_t start = reinterpret_cast<uintptr_t>(block->start_);
        if (at >= start && at - start < block->length_) return block->length_ - (at - start);
    }
    return 0;
}
