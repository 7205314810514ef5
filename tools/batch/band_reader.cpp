#include "tools/batch/band_reader.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <new>

#include "common/row_bands.h"
#include "platform/win32.h"

BandReader::~BandReader() {
    if (file_ >= 0) _lclose(file_);
}

LoadStatus BandReader::Open(const char* path, size_t* missingBytes) {
    *missingBytes = 0;
    file_ = _lopen(path, OF_READ);
    if (file_ == HFILE_ERROR) return LoadStatus::NotFound;
    // As ReadBitmapFile: header bytes a short file does not supply are zero,
    // and a file that ends inside its headers supplies nothing more.
    uint8_t headers[kHeadersSize] = {};
    const UINT headersRead = _lread(file_, headers, kHeadersSize);
    LoadStatus status = ReadBitmapHeaders(headers, headers_);
    if (status != LoadStatus::Loaded) return status;
    height_ = headers_.Height;
    packedLength_ = headers_.FileHeader.bfSize - kFileHeaderSize;
    const size_t tableEnd = kInfoHeaderSize + kTableEntrySize * size_t(headers_.ColorCount);
    struct stat file;
    const size_t fileSize = fstat(file_, &file) == 0 && file.st_size > 0 ? size_t(file.st_size) : 0;
    const size_t headersSupplied = headersRead <= kHeadersSize ? headersRead : 0;  // 0 for HFILE_ERROR
    supplied_ = kInfoHeaderSize;
    if (headersRead == kHeadersSize)
        supplied_ +=
            std::min(packedLength_ - kInfoHeaderSize, fileSize > kHeadersSize ? fileSize - kHeadersSize : 0);
    try {
        headers_.Height = 0;
        headers_.FileHeader.bfSize = uint32_t(kFileHeaderSize + tableEnd);
        headers_.DibMemory.resize(tableEnd);
        // The info header kept is the one just tested.
        std::copy(headers + kFileHeaderSize, headers + kHeadersSize, headers_.DibMemory.begin());
        ReadPacked(kInfoHeaderSize, tableEnd - kInfoHeaderSize, headers_.DibMemory.data() + kInfoHeaderSize);
    } catch (const std::bad_alloc&) {
        return LoadStatus::OutOfMemory;
    }
    *missingBytes = packedLength_ + kFileHeaderSize - headersSupplied - (supplied_ - kInfoHeaderSize);
    return status;
}

void BandReader::ReadRows(int32_t first, int32_t rows, LoadedImage& band) const {
    const size_t tableEnd = headers_.PackedLength();
    const size_t rowBytes = size_t(headers_.RowBytes);
    band.FileHeader = headers_.FileHeader;
    band.InfoHeader = headers_.InfoHeader;
    band.Width = headers_.Width;
    band.Height = rows;
    band.RowBytes = headers_.RowBytes;
    band.ColorCount = headers_.ColorCount;
    band.FileHeader.bfSize = uint32_t(kFileHeaderSize + tableEnd + size_t(rows) * rowBytes);
    band.DibMemory.resize(tableEnd + size_t(rows) * rowBytes);
    std::copy_n(headers_.DibMemory.begin(), tableEnd, band.DibMemory.begin());
    ReadPacked(tableEnd + size_t(first) * rowBytes, size_t(rows) * rowBytes,
               band.DibMemory.data() + tableEnd);
}

void BandReader::ReadPacked(size_t offset, size_t count, uint8_t* target) const {
    size_t done = 0;
    // The info header as tested, not as the file may hold it now.
    if (offset < kInfoHeaderSize) {
        done = std::min(count, kInfoHeaderSize - offset);
        std::copy_n(headers_.DibMemory.data() + offset, done, target);
    }
    const size_t end = std::max(std::min(offset + count, supplied_), offset + done);
    // Band by band on the pass threads: the copies out of the page cache
    // are most of a read, and they run side by side.
    ForEachByteBand(end - offset - done, 1, [&](size_t from, size_t to) {
        ReadPiece(target + done + from, offset + done + from, to - from);
    });
    std::fill(target + (end - offset), target + count, 0);
}

void BandReader::ReadPiece(uint8_t* target, size_t offset, size_t count) const {
    size_t done = 0;
    while (done < count) {
        const ssize_t read =
            pread(file_, target + done, count - done, off_t(kFileHeaderSize + offset + done));
        if (read < 0 && errno == EINTR) continue;
        if (read <= 0) break;  // the file shrank (or failed): zeros, as past its end
        done += size_t(read);
    }
    std::fill(target + done, target + count, 0);
}
