// What our layer adds to the Win32 subset: the lengths of the blocks that
// CreateDIBitmap reads. The call is handed pointers and no length, so a
// caller names the blocks its header, table and bits lie in, each for the
// life of a PackedBlock object on its thread. The layer reads no byte outside
// the named blocks: a header that claims more than its block holds, or a
// pointer in no named block, gives no bitmap. The system's own CreateDIBitmap
// takes no such word, so on Windows naming a block does nothing.
#pragma once

#include <cstddef>

#ifdef _WIN32

class PackedBlock {
  public:
    PackedBlock(const void*, size_t) {}
    PackedBlock(const PackedBlock&) = delete;
    PackedBlock& operator=(const PackedBlock&) = delete;
};

#else

class PackedBlock {
  public:
    PackedBlock(const void* start, size_t length);
    ~PackedBlock();
    PackedBlock(const PackedBlock&) = delete;
    PackedBlock& operator=(const PackedBlock&) = delete;

    // The bytes from p to the end of the innermost block named on this
    // thread that holds p; 0 when none does.
    static size_t BytesFrom(const void* p);

  private:
    const unsigned char* start_;
    size_t length_;
    PackedBlock* outer_;  // the block named before this one, still alive
};

#endif
