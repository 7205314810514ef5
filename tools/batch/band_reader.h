// Reading an input file a band of rows at a time, so that colorop-batch
// never holds the whole picture. The file is read with pread() rather than
// mapped: a mapped file that shrinks meanwhile raises SIGBUS on whichever
// thread touches the lost pages, while a read only returns fewer bytes, which
// are then zeros, as those of a file shorter than its headers are.
#pragma once

#include <cstddef>
#include <cstdint>

#include "image/bmp_loader.h"

class BandReader {
  public:
    BandReader() = default;
    ~BandReader();
    BandReader(const BandReader&) = delete;
    BandReader& operator=(const BandReader&) = delete;

    // Opens path and reads its headers and color table as ReadBitmapFile
    // does, with its statuses and its count of the bytes the file does not
    // supply (judged by the file's size now). The image of Headers() is then
    // the loaded one without pixel rows.
    LoadStatus Open(const char* path, size_t* missingBytes);

    // Headers as loaded, Height 0: the packed image is the info header and
    // the color table.
    const LoadedImage& Headers() const { return headers_; }
    int32_t Height() const { return height_; }

    // band becomes the loaded image of the file's rows [first, first + rows)
    // (in file order, the bottom row first): the headers with that Height and
    // those rows as its pixel rows. Throws std::bad_alloc.
    void ReadRows(int32_t first, int32_t rows, LoadedImage& band) const;

    // count bytes of the loaded packed image from offset, zeros where the
    // file supplies none.
    void ReadPacked(size_t offset, size_t count, uint8_t* target) const;

  private:
    int file_ = -1;
    LoadedImage headers_;
    int32_t height_ = 0;
    size_t packedLength_ = 0;
    size_t supplied_ = 0;  // bytes of the packed image that come from the file
};
