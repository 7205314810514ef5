#include "image/bmp_file_reader.h"

#include <algorithm>
#include <new>

#include "platform/win32.h"

LoadStatus ReadBitmapFile(const char* path, LoadedImage& image, size_t* missingBytes) {
    if (missingBytes) *missingBytes = 0;
    HFILE file = _lopen(path, OF_READ);
    if (file == HFILE_ERROR) return LoadStatus::NotFound;

    // Header bytes a short file does not supply count as zero, never as what
    // an earlier load left.
    uint8_t headers[kHeadersSize] = {};
    const UINT headersRead = _lread(file, headers, kHeadersSize);
    const bool wholeHeaders = headersRead == kHeadersSize;
    LoadStatus status = ReadBitmapHeaders(headers, image);
    if (status == LoadStatus::Loaded) {
        try {
            // Sized without zeros: every byte is read or, past what the file
            // supplies, zeroed below.
            image.DibMemory.resize(image.FileHeader.bfSize - kFileHeaderSize);
            // The file is read once: the info header kept is the one just
            // tested, and the rest follows from where the headers ended, so
            // a file that changes meanwhile cannot slip in another header. A
            // file that ended inside its headers supplies nothing more, even
            // if it grows meanwhile.
            std::copy(headers + kFileHeaderSize, headers + kHeadersSize, image.DibMemory.begin());
            const size_t rest = image.DibMemory.size() - kInfoHeaderSize;
            size_t supplied = 0;
            if (wholeHeaders)
                supplied = size_t(
                    std::max<LONG>(0, _hread(file, image.DibMemory.data() + kInfoHeaderSize, LONG(rest))));
            std::fill(image.DibMemory.begin() + ptrdiff_t(kInfoHeaderSize + supplied), image.DibMemory.end(),
                      0);
            if (missingBytes) {
                const size_t headersSupplied =
                    headersRead <= kHeadersSize ? headersRead : 0;  // 0 for HFILE_ERROR
                *missingBytes = image.FileHeader.bfSize - headersSupplied - supplied;
            }
        } catch (const std::bad_alloc&) {
            status = LoadStatus::OutOfMemory;
        }
    }
    _lclose(file);
    return status;
}
