// Writing a result to its output file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "common/refusal.h"
#include "image/result_image.h"

// Writes OutputHeader followed by the packed image to result.OutputPath,
// replacing the file there only once every byte is written. Returns false,
// the name left as it was, when the name is not a regular file (or is
// read-only) or not every byte can be written.
bool WriteResultFile(const ResultImage& result);

// The same in two steps, for many files with one sync of the disk between
// them (colorop-batch --out-dir): WriteResultTemporary writes the result to a
// temporary file next to result.OutputPath without waiting for the disk; once
// the caller has put that file's bytes on the disk, CommitResultFile moves it
// over the output name, or DiscardResultFile removes it. Until then it has
// no name where the system allows (Linux), so that nothing of it outlives the
// process, or stays watched, so that a signal that ends the process removes it.
struct PendingResultFile {
    std::string Temporary;
    std::string Output;
};

// False, nothing left behind and the name as it was, as WriteResultFile.
bool WriteResultTemporary(const ResultImage& result, PendingResultFile& pending);
// False, the temporary file removed, when it cannot replace the output name.
bool CommitResultFile(const PendingResultFile& pending);
void DiscardResultFile(const PendingResultFile& pending);

// A result file written piece by piece, as WriteResultTemporary writes a
// whole one: to a temporary file next to the output name, through the same
// staging buffer, so that a result made in bands never has to be whole in
// memory. The file goes with the object unless Finish gave it to the caller.
class ResultFileWriter {
  public:
    // The file header is 14 bytes, so written straight from the packed
    // image every byte lands 14 bytes off its source's alignment, and the
    // system's copy into the file's pages ran at less than half speed (24 MB:
    // 20 ms against 9 ms). Through a staging buffer of this size, header
    // first, both sides of that copy are aligned; smaller buffers cost more
    // calls, larger ones fall out of the cache (measured from 256 KiB to 4 MiB).
    static constexpr size_t kStagingBytes = size_t(512) << 10;

    ResultFileWriter() = default;
    ~ResultFileWriter();
    ResultFileWriter(const ResultFileWriter&) = delete;
    ResultFileWriter& operator=(const ResultFileWriter&) = delete;

    // False, nothing left behind, when outputPath may not be replaced (as
    // WriteResultFile) or no temporary file can be made.
    bool Open(const char* outputPath);
    // The next count bytes of the file. Once a write fails, no more is written.
    void Write(const uint8_t* bytes, size_t count);
    // Whether every byte so far reached the file.
    bool Written() const;
    // Writes what is staged, puts it on the disk with flush, and closes it:
    // pending is then the file for CommitResultFile. False, the file
    // removed, when not every byte was written.
    bool Finish(bool flush, PendingResultFile& pending);

  private:
    void WriteStaged();

    int file_ = -1;  // the HFILE written to; HFILE_ERROR (-1) when none is open
    std::string temporary_;
    std::string output_;
    std::unique_ptr<uint8_t[]> staging_;
    size_t filled_ = 0;
    bool complete_ = true;
};

// What the user is told when a result cannot be written to the file shown
// as name: "Cannot write NAME!".
Refusal WriteRefusal(std::string_view name);
