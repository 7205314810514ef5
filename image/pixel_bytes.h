// The buffer type of packed images (the loaded one and every result). Its
// bytes are each written once by whoever fills them: resize() leaves new
// bytes as they are, so a reader, a copy or a pass writes them, and zeros are
// written only where a file needs them (fill bytes, table tails, what a short
// file lacks). Its blocks come from AllocatePixelBlock, which lets the
// system back large ones with huge pages.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <vector>

#include "common/pixel_blocks.h"

template <class T>
struct PixelAllocator {
    using value_type = T;

    PixelAllocator() = default;
    template <class U>
    PixelAllocator(const PixelAllocator<U>&) noexcept {}

    T* allocate(size_t count) {
        if (count > SIZE_MAX / sizeof(T)) throw std::bad_alloc();
        return static_cast<T*>(AllocatePixelBlock(count * sizeof(T)));
    }
    void deallocate(T* block, size_t) noexcept { FreePixelBlock(block); }

    // Default-initialized, so bytes stay unwritten; with arguments as usual.
    template <class U>
    void construct(U* p) noexcept {
        ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... Args>
    void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(static_cast<Args&&>(args)...);
    }

    friend bool operator==(const PixelAllocator&, const PixelAllocator&) { return true; }
};

using PixelBytes = std::vector<uint8_t, PixelAllocator<uint8_t>>;
