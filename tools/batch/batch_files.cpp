#include "tools/batch/batch_files.h"

#include <fcntl.h>
#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "common/pixel_blocks.h"
#include "common/usable_cpus.h"
#include "image/result_file.h"
#include "platform/files/drive_path.h"
#include "platform/files/temporary_file_guard.h"
#include "tools/batch/batch_messages.h"
#include "tools/batch/batch_run.h"
#include "tools/batch/helper_threads.h"
#include "tools/batch/memory_budget.h"
#include "tools/batch/result_bands.h"

namespace {

using Clock = std::chrono::steady_clock;

// A file whatever name leads to it: its device and inode.
struct FileId {
    dev_t Device;
    ino_t Inode;
    bool operator==(const FileId&) const = default;
};

struct FileIdHash {
    size_t operator()(const FileId& id) const {
        return std::hash<uint64_t>()(uint64_t(id.Device) * 31 + id.Inode);
    }
};

// stat(), following symbolic links: the file the name reads.
bool IdOf(const std::string& path, FileId& id) {
    struct stat status;
    if (stat(path.c_str(), &status) != 0) return false;
    id = {status.st_dev, status.st_ino};
    return true;
}

std::string FolderOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? "." : path.substr(0, std::max<size_t>(slash, 1));
}

// The order the inputs are read in, so that each result is made from its
// input as it was when the run started. Outputs never rewrite a file: each
// replaces its name (DIR/NAME) with a new file. So an input can read
// something else later only when its name leads through another input's
// output name: that output name then leads to the input's file (a symbolic
// or hard link, or the same file given twice), or to the folder the input
// lies in. Such inputs are read first, before any output is put in place;
// an input's own output name is replaced only after the input is read. An
// input no file is found for is refused at once, before an output could
// make its name lead somewhere. Linear: one stat() per input and output
// name and one per input folder. Not caught: a link that leads into a
// subfolder of a folder another output name leads to.
struct ReadingOrder {
    std::vector<size_t> First;    // read before any output is put in place
    std::vector<size_t> Then;     // the others
    std::vector<size_t> Missing;  // refused at once
};

ReadingOrder OrderOfReading(const BatchFilesCommand& command) {
    constexpr size_t kSeveral = SIZE_MAX;
    const std::vector<std::string>& inputs = command.Inputs;
    // What each output name leads to, and the one input it is the output of.
    std::unordered_map<FileId, size_t, FileIdHash> outputOf;
    for (size_t i = 0; i < inputs.size(); ++i) {
        FileId id;
        if (!IdOf(OutputInFolder(command.OutDir, inputs[i]), id)) continue;
        const auto [entry, fresh] = outputOf.emplace(id, i);
        if (!fresh) entry->second = kSeveral;
    }
    const auto anotherOutput = [&](const FileId& id, size_t i) {
        const auto entry = outputOf.find(id);
        return entry != outputOf.end() && entry->second != i;
    };
    std::unordered_map<std::string, std::optional<FileId>> folders;  // each folder looked at once
    ReadingOrder order;
    for (size_t i = 0; i < inputs.size(); ++i) {
        FileId id;
        if (!IdOf(inputs[i], id)) {
            order.Missing.push_back(i);
            continue;
        }
        bool first = anotherOutput(id, i);
        if (!first) {
            const std::string folder = FolderOf(inputs[i]);
            auto known = folders.find(folder);
            if (known == folders.end()) {
                FileId folderId;
                known =
                    folders.emplace(folder, IdOf(folder, folderId) ? std::optional(folderId) : std::nullopt)
                        .first;
            }
            first = known->second && anotherOutput(*known->second, i);
        }
        (first ? order.First : order.Then).push_back(i);
    }
    return order;
}

// What the threads share: the next file to take, the memory the pictures in
// flight may take, and standard error, on which each message and each
// redraw of the progress line is written whole.
class FilesRun {
  public:
    FilesRun(const BatchFilesCommand& command, std::ostream& err, bool progress, uint64_t memoryBudget)
        : command_(command), err_(err), progress_(progress), memory_(memoryBudget), start_(Clock::now()) {}

    // Runs the inputs on threads, then those that failed for memory beside
    // others again one at a time on this thread. Up to batchSize files of a
    // thread are written to temporary files, put on the disk with one
    // syncfs(), then renamed: a sync per file cost three times the writing
    // itself (5,000 files of 320 x 240: 2.8-2.9 s, 0.79-0.84 s so). With
    // heldBack, no file takes its name until every input has been read.
    void Run(const std::vector<size_t>& inputs, size_t threads, size_t batchSize, bool heldBack) {
        if (inputs.empty()) return;
        order_ = &inputs;
        next_ = 0;
        const int folder = heldBack ? OpenOutDir() : -1;  // before any of the files held back is written
        const std::function<void()> work = [this, batchSize, heldBack] { Work(batchSize, heldBack, false); };
        {
            const HelperThreads helpers(std::min(threads, inputs.size()) - 1, work);  // fewer: all still run
            work();
        }
        // Alone, with the memory of the others given back, as the single-file form runs it.
        if (!outOfMemory_.empty()) ReleaseKeptPixelBlocks();
        order_ = &outOfMemory_;
        next_ = 0;
        Work(batchSize, heldBack, true);
        outOfMemory_.clear();
        CommitBatch(folder, heldBack_);
        if (folder >= 0) close(folder);
    }

    // An input refused before its turn.
    void Refuse(size_t input, const Refusal& refusal) { Finish(input, refusal); }

    bool AnyRefused() const { return refused_ != 0; }

    void EndProgress() {
        if (progress_ && !command_.Inputs.empty()) {
            DrawProgress();
            err_ << '\n' << std::flush;
        }
    }

  private:
    struct Written {
        size_t Input;
        PendingResultFile File;
    };

    int OpenOutDir() const {
        return open(HostPath(command_.OutDir.c_str()).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    }

    void Work(size_t batchSize, bool heldBack, bool alone) {
        std::vector<Written> batch;
        bool more = true;
        while (more) {
            // syncfs() reports the errors of writes back to the disk since
            // this was opened, so it is opened before the batch is written.
            const int folder = heldBack ? -1 : OpenOutDir();
            while ((heldBack || batch.size() < batchSize) && (more = WriteOne(batch, alone))) {
            }
            if (heldBack) {
                const std::lock_guard<std::mutex> lock(mutex_);
                std::move(batch.begin(), batch.end(), std::back_inserter(heldBack_));
                batch.clear();
                return;
            }
            CommitBatch(folder, batch);
            if (folder >= 0) close(folder);
        }
    }

    // Syncs the batch's files with one syncfs() on folder's file system and
    // gives each its name, or tells why it could not.
    void CommitBatch(int folder, std::vector<Written>& batch) {
        const bool synced = batch.empty() || (folder >= 0 && syncfs(folder) == 0);
        for (const Written& written : batch) {
            if (!synced) DiscardResultFile(written.File);
            const bool committed = synced && CommitResultFile(written.File);
            Finish(written.Input, committed ? std::nullopt : std::optional(CannotWrite(written.Input)));
        }
        batch.clear();
    }

    Refusal CannotWrite(size_t input) const {
        return WriteRefusal(QuotedName(OutputInFolder(command_.OutDir, command_.Inputs[input])));
    }

    // Takes the next file, writes its result to a temporary file added to
    // batch or tells its refusal; one that fails for memory beside others is
    // put aside to run alone. False when no file was left to take.
    bool WriteOne(std::vector<Written>& batch, bool alone) {
        const size_t* input = Take();
        if (!input) return false;
        const std::string& name = command_.Inputs[*input];
        BatchCommand each = command_.Each;
        each.Input = name;
        each.Output = OutputInFolder(command_.OutDir, name);
        const uint64_t estimate = alone ? 0 : PictureMemoryEstimate(name);
        std::ostringstream warnings;
        Written pending{*input, {}};
        memory_.Acquire(estimate);
        const std::optional<Refusal> refusal = StreamBatchResult(each, false, pending.File, warnings, 0);
        memory_.Release(estimate);
        if (refusal && RefusedForMemory(*refusal) && !alone) {
            const std::lock_guard<std::mutex> lock(mutex_);
            outOfMemory_.push_back(*input);
            return true;
        }
        if (refusal) {
            Finish(*input, refusal, warnings.str());
            return true;
        }
        batch.push_back(std::move(pending));
        // A warning of the load is told now; the file's own outcome once it has its name.
        if (!warnings.str().empty()) Finish(*input, std::nullopt, warnings.str(), false);
        return true;
    }

    const size_t* Take() {
        const std::lock_guard<std::mutex> lock(mutex_);
        return next_ < order_->size() ? &(*order_)[next_++] : nullptr;
    }

    // Tells input's warnings (whole lines that name it), then its refusal if
    // it was refused; with done, one more input is done.
    void Finish(size_t input, const std::optional<Refusal>& refusal, const std::string& warnings = "",
                bool done = true) {
        const std::string message =
            refusal ? warnings + InputLine(command_.Inputs[input], RefusalText(*refusal)) : warnings;
        AwaitEndAfterSignal();  // after a signal, nothing is told but the signal
        const std::lock_guard<std::mutex> lock(mutex_);
        if (done) ++done_;
        if (refusal) ++refused_;
        if (!message.empty()) {
            if (progress_) err_ << "\r\x1b[K";  // the line is taken by the message, then drawn again
            err_ << message;
        }
        if (progress_ && (Clock::now() - lastDrawn_ > std::chrono::milliseconds(100) || !message.empty())) {
            DrawProgress();
            lastDrawn_ = Clock::now();
        }
        err_ << std::flush;
    }

    void DrawProgress() {
        const double seconds = std::chrono::duration<double>(Clock::now() - start_).count();
        char line[128];
        std::snprintf(line, sizeof line, "\r\x1b[K%zu of %zu files, %.0f files/s", done_,
                      command_.Inputs.size(), seconds > 0 ? double(done_) / seconds : 0.0);
        err_ << line;
    }

    const BatchFilesCommand& command_;
    std::ostream& err_;
    const bool progress_;
    MemoryBudget memory_;
    const Clock::time_point start_;
    std::mutex mutex_;
    const std::vector<size_t>* order_ = nullptr;
    size_t next_ = 0;
    std::vector<size_t> outOfMemory_;  // to run again alone
    std::vector<Written> heldBack_;    // written, to take their names once every input is read
    size_t done_ = 0;
    size_t refused_ = 0;
    Clock::time_point lastDrawn_{};
};

}  // namespace

int RunBatchFiles(const BatchFilesCommand& command, std::ostream& err, bool progress) {
    // One pool of memory for all threads: an arena of a thread's own takes
    // 64 MiB of address space, which stays taken once the thread has ended.
    mallopt(M_ARENA_MAX, 1);
    const size_t threads =
        std::min(command.Threads != 0 ? command.Threads : UsableCpus(), command.Inputs.size());
    FilesRun run(command, err, progress, PictureMemoryBudget(threads));
    const ReadingOrder order = OrderOfReading(command);
    for (size_t input : order.Missing) run.Refuse(input, {"", UnopenableReason(command.Inputs[input])});
    // Every temporary file of every thread's batch stays watched until renamed.
    // 64 files a batch were faster than 32 or 128 (0.8 s, 0.9 s, 1.0 s).
    const size_t batchSize = std::clamp<size_t>(kWatchedFilesCapacity / std::max<size_t>(threads, 1), 1, 64);
    if (!order.First.empty()) run.Run(order.First, threads, batchSize, true);
    run.Run(order.Then, threads, batchSize, false);
    run.EndProgress();
    return run.AnyRefused() ? 1 : 0;
}
