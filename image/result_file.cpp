#include "image/result_file.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "platform/win32.h"

namespace {

bool WriteBytes(HFILE file, const uint8_t* bytes, UINT count) {
    return _lwrite(file, reinterpret_cast<LPCCH>(bytes), count) == count;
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
    ResultFileWriter writer;
    if (!writer.Open(result.OutputPath)) return false;
    uint8_t header[kFileHeaderSize];
    StoreFileHeader(result.OutputHeader, header);
    writer.Write(header, kFileHeaderSize);
    writer.Write(result.PackedImage.data(), result.PackedLength());
    return writer.Finish(flush, pending);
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

ResultFileWriter::~ResultFileWriter() {
    if (file_ == HFILE_ERROR) return;
    _lclose(file_);
    DeleteFileA(temporary_.c_str());
}

bool ResultFileWriter::Open(const char* outputPath) {
    const std::string path = outputPath;
    if (!MayReplace(path.c_str())) return false;
    const size_t nameStart = path.find_last_of("\\/") + 1;  // 0 for a bare name
    const std::string folder = nameStart == 0 ? "." : path.substr(0, nameStart);
    // The temporary name is the folder, the first three characters of the
    // output's name, four hex digits and ".TMP".
    std::string temporary(std::max<size_t>(MAX_PATH, folder.size() + 16), '\0');
    if (GetTempFileNameA(folder.c_str(), path.c_str() + nameStart, 0, temporary.data()) == 0) return false;
    temporary.resize(std::strlen(temporary.c_str()));
    file_ = _lcreat(temporary.c_str(), 0);
    if (file_ == HFILE_ERROR) {
        DeleteFileA(temporary.c_str());
        return false;
    }
    temporary_ = std::move(temporary);
    output_ = path;
    staging_.reset(new (std::nothrow) uint8_t[kStagingBytes]);
    filled_ = 0;
    complete_ = true;
    return true;
}

void ResultFileWriter::Write(const uint8_t* bytes, size_t count) {
    if (!staging_) {  // slower, but written all the same
        complete_ = WriteBytes(file_, bytes, UINT(count)) && complete_;
        return;
    }
    while (count != 0 && complete_) {
        const size_t take = std::min(count, kStagingBytes - filled_);
        std::copy_n(bytes, take, staging_.get() + filled_);
        bytes += take;
        count -= take;
        filled_ += take;
        if (filled_ == kStagingBytes) WriteStaged();
    }
}

bool ResultFileWriter::Written() const { return complete_; }

void ResultFileWriter::WriteStaged() {
    complete_ = complete_ && WriteBytes(file_, staging_.get(), UINT(filled_));
    filled_ = 0;
}

// Flushed on the disk before it is closed: renamed over the output name
// before its bytes reach the disk, a crash of the machine could leave that
// name holding an empty or partial file. Without flush the caller puts it on
// the disk.
bool ResultFileWriter::Finish(bool flush, PendingResultFile& pending) {
    if (filled_ != 0) WriteStaged();
    bool complete = complete_ && (!flush || FlushFileBuffers(reinterpret_cast<HANDLE>(INT_PTR(file_))));
    complete = _lclose(file_) != HFILE_ERROR && complete;
    file_ = HFILE_ERROR;
    if (!complete) {
        DeleteFileA(temporary_.c_str());
        return false;
    }
    pending.Temporary = std::move(temporary_);
    pending.Output = std::move(output_);
    return true;
}

Refusal WriteRefusal(std::string_view name) {
    return {kErrorCaption, "Cannot write " + std::string(name) + "!"};
}
