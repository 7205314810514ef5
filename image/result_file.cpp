#include "image/result_file.h"

#include <algorithm>
#include <cstring>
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

// Writes the header and the packed image to a new file at path, with flush on
// the disk before it is closed: renamed over the output name before its bytes
// reach the disk, a crash of the machine could leave that name holding an
// empty or partial file. Without flush the caller puts it on the disk.
bool WriteWholeFile(const char* path, const ResultImage& result, bool flush) {
    HFILE file = _lcreat(path, 0);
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
    complete = complete && (!flush || FlushFileBuffers(reinterpret_cast<HANDLE>(INT_PTR(file))));
    return _lclose(file) != HFILE_ERROR && complete;
}

// Whether the name may get a new file: it is free, or a regular file that is
// not read-only (as before, when it was rewritten in place, a read-only file
// is refused). A folder is left alone, and a FIFO or a device is refused at
// once rather than opened (that would block, or write where no file is). A
// symbolic link, dangling or not, is replaced itself, as a plain rename or a
// copy onto it would replace a name: what it points to is left alone.
bool MayReplace(const char* path) {
    const DWORD attributes = GetFileAttributesA(path);
    return attributes == INVALID_FILE_ATTRIBUTES ||
           (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE | FILE_ATTRIBUTE_READONLY)) == 0;
}

bool WriteTemporary(const ResultImage& result, bool flush, PendingResultFile& pending) {
    const std::string path = result.OutputPath;
    if (!MayReplace(path.c_str())) return false;
    const size_t nameStart = path.find_last_of("\\/") + 1;  // 0 for a bare name
    const std::string folder = nameStart == 0 ? "." : path.substr(0, nameStart);
    // The temporary name is the folder, the first three characters of the
    // output's name, four hex digits and ".TMP".
    std::string temporary(std::max<size_t>(MAX_PATH, folder.size() + 16), '\0');
    if (GetTempFileNameA(folder.c_str(), path.c_str() + nameStart, 0, temporary.data()) == 0) return false;
    temporary.resize(std::strlen(temporary.c_str()));
    if (!WriteWholeFile(temporary.c_str(), result, flush)) {
        DeleteFileA(temporary.c_str());
        return false;
    }
    pending.Temporary = std::move(temporary);
    pending.Output = path;
    return true;
}

}  // namespace

// The result goes to a temporary file in the output's folder (so that the
// rename stays on one file system) and replaces the output name only once
// every byte of it is written: the name holds the earlier file or the whole
// new one, never a part; a replaced file's permissions and group pass to it
// (Linux). A process ended from outside while writing leaves no temporary
// file on Linux: there it has no name until it is complete where the file
// system allows (a killed process leaves nothing), and the subset removes a
// named one on SIGTERM, SIGINT and SIGHUP. On Windows the workbench has no
// console whose Ctrl-C it could catch, and a process that is terminated runs
// no code, so its temporary file may stay, next to an output name that is
// still whole.
bool WriteResultFile(const ResultImage& result) {
    PendingResultFile pending;
    return WriteTemporary(result, true, pending) && CommitResultFile(pending);
}

bool WriteResultTemporary(const ResultImage& result, PendingResultFile& pending) {
    return WriteTemporary(result, false, pending);
}

bool CommitResultFile(const PendingResultFile& pending) {
    if (MoveFileExA(pending.Temporary.c_str(), pending.Output.c_str(), MOVEFILE_REPLACE_EXISTING))
        return true;
    DiscardResultFile(pending);
    return false;
}

void DiscardResultFile(const PendingResultFile& pending) { DeleteFileA(pending.Temporary.c_str()); }

Refusal WriteRefusal(std::string_view name) {
    return {kErrorCaption, "Cannot write " + std::string(name) + "!"};
}
