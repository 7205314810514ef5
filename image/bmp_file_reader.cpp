#include "image/bmp_file_reader.h"

#include <new>

#include "platform/win32.h"

LoadStatus ReadBitmapFile(const char* path, LoadedImage& image) {
    HFILE file = _lopen(path, OF_READ);
    if (file == HFILE_ERROR) return LoadStatus::NotFound;

    // Header bytes a short file does not supply count as zero, never as what
    // an earlier load left.
    uint8_t headers[kHeadersSize] = {};
    _lread(file, headers, kHeadersSize);
    LoadStatus status = ReadBitmapHeaders(headers, image);
    if (status == LoadStatus::Loaded) {
        try {
            image.DibMemory.assign(image.FileHeader.bfSize - kFileHeaderSize, 0);
            _llseek(file, kFileHeaderSize, FILE_BEGIN);
            _hread(file, image.DibMemory.data(), LONG(image.DibMemory.size()));
        } catch (const std::bad_alloc&) {
            status = LoadStatus::OutOfMemory;
        }
    }
    _lclose(file);
    return status;
}
