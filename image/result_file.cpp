#include "image/result_file.h"

#include "platform/win32.h"

bool WriteResultFile(const ResultImage& result) {
    HFILE file = _lcreat(result.OutputPath, 0);
    if (file == HFILE_ERROR) return false;
    uint8_t header[kFileHeaderSize];
    StoreFileHeader(result.OutputHeader, header);
    bool complete = _lwrite(file, reinterpret_cast<LPCCH>(header), kFileHeaderSize) == kFileHeaderSize;
    const UINT length = result.PackedLength();
    complete = _lwrite(file, reinterpret_cast<LPCCH>(result.PackedImage.data()), length) == length &&
               complete;
    return _lclose(file) != HFILE_ERROR && complete;
}

std::string WriteFailureMessage(const ResultImage& result) {
    return "Cannot write " + std::string(result.OutputPath) + "!";
}
