// Blocks of pixel memory: the packed images and the decoded pictures. Large
// ones are laid out so that the system can back them with huge pages, and a
// freed large one is kept for the next large request of about its size.
#pragma once

#include <cstddef>

// A block of size bytes, its contents unspecified (fresh or left by an
// earlier user); throws std::bad_alloc when it cannot be had.
void* AllocatePixelBlock(size_t size);
// Frees a block from AllocatePixelBlock (null: nothing).
void FreePixelBlock(void* block) noexcept;

// Frees the large blocks kept for later requests, so that the memory they
// hold is there for whatever comes next.
void ReleaseKeptPixelBlocks() noexcept;

// For a std::unique_ptr that owns such a block.
struct PixelBlockDeleter {
    void operator()(void* block) const noexcept { FreePixelBlock(block); }
};
