#include "image/result_file.h"

#include <algorithm>
#include <memory>
#include <new>

#include "platform/win32.h"

namespace {

// The file header is 14 bytes, so written straight from the packed image
// every byte lands 14 bytes off its source's alignment, and the system's copy
// into the file's pages ran at less than half speed (24 MB: 20 ms against
// 9 ms). Through a staging buffer of this size, header first, both sides of
// that copy are aligned; smaller buffers cost more calls, larger ones fall
// out of the cache (measured from 256 KiB to 4 MiB).
constexpr size_t kStagingBytes = size_t(512) << 10;

bool WriteBytes(HFILE file, const uint8_t* bytes, UINT count) {
    return _lwrite(file, reinterpret_cast<LPCCH>(bytes), count) == count;
}

bool WriteStaged(HFILE file, const uint8_t* header, const uint8_t* packed, size_t length, uint8_t* staging) {
    std::copy_n(header, kFileHeaderSize, staging);
    size_t filled = kFileHeaderSize;
    while (true) {
        const size_t take = std::min(length, kStagingBytes - filled);
        std::copy_n(packed, take, staging + filled);
        packed += take;
        length -= take;
        if (!WriteBytes(file, staging, UINT(filled + take))) return false;
        if (length == 0) return true;
        filled = 0;
    }
}

}  // namespace

bool WriteResultFile(const ResultImage& result) {
    HFILE file = _lcreat(result.OutputPath, 0);
    if (file == HFILE_ERROR) return false;
    uint8_t header[kFileHeaderSize];
    StoreFileHeader(result.OutputHeader, header);
    const uint8_t* packed = result.PackedImage.data();
    const UINT length = result.PackedLength();
    bool complete;
    if (const std::unique_ptr<uint8_t[]> staging{new (std::nothrow) uint8_t[kStagingBytes]}) {
        complete = WriteStaged(file, header, packed, length, staging.get());
    } else {  // slower, but written all the same
        complete = WriteBytes(file, header, kFileHeaderSize);
        complete = WriteBytes(file, packed, length) && complete;
    }
    return _lclose(file) != HFILE_ERROR && complete;
}

std::string WriteFailureMessage(const ResultImage& result) {
    return "Cannot write " + std::string(result.OutputPath) + "!";
}
