#include "tools/batch/batch_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <sstream>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "image/result_file.h"
#include "app/warning.h"
#include "platform/files/drive_path.h"
#include "platform/files/temporary_file_guard.h"
#include "tools/batch/batch_run.h"

namespace {

using Clock = std::chrono::steady_clock;

// What the threads share: the next file to take, and standard error, on
// which each refusal and each redraw of the progress line is written whole.
class FilesRun {
  public:
    FilesRun(const BatchFilesCommand& command, std::ostream& err, bool progress)
        : command_(command), err_(err), progress_(progress), start_(Clock::now()) {}

    // Up to batchSize files are written to temporary files, put on the disk
    // with one syncfs(), then renamed: a sync per file cost three times the
    // writing itself (5,000 files of 320 x 240: 2.8-2.9 s, 0.79-0.84 s so).
    void Work(size_t batchSize) {
        std::vector<Written> batch;
        bool more = true;
        while (more) {
            // syncfs() reports the errors of writes back to the disk since
            // this was opened, so it is opened before the batch is written.
            const int folder =
                open(HostPath(command_.OutDir.c_str()).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            while (batch.size() < batchSize && (more = WriteOne(batch))) {
            }
            const bool synced = batch.empty() || (folder >= 0 && syncfs(folder) == 0);
            if (folder >= 0) close(folder);
            for (const Written& written : batch) {
                if (!synced) DiscardResultFile(written.File);
                Finish(*written.Input,
                       synced && CommitResultFile(written.File) ? std::string() : written.Failure);
            }
            batch.clear();
        }
    }

    bool AnyRefused() const { return refused_ != 0; }

    void EndProgress() {
        if (progress_ && !command_.Inputs.empty()) {
            DrawProgress();
            err_ << '\n' << std::flush;
        }
    }

  private:
    struct Written {
        const std::string* Input;
        PendingResultFile File;
        std::string Failure;  // what is told if it cannot be put in place
    };

    // Takes the next file, writes its result to a temporary file added to
    // batch or tells its refusal. False when no file was left to take.
    bool WriteOne(std::vector<Written>& batch) {
        const std::string* input = Take();
        if (!input) return false;
        BatchCommand each = command_.Each;
        each.Input = *input;
        each.Output = OutputInFolder(command_.OutDir, *input);
        std::ostringstream messages;
        ResultImage result;
        if (LoadBatchResult(each, result, messages) != 0) {
            Finish(*input, messages.str());
            return true;
        }
        const std::string failure = std::string(kErrorCaption) + ": " + WriteFailureMessage(result) + '\n';
        Written written{input, {}, failure};
        if (WriteResultTemporary(result, written.File))
            batch.push_back(std::move(written));
        else
            Finish(*input, failure);
        return true;
    }

    const std::string* Take() {
        const std::lock_guard<std::mutex> lock(mutex_);
        return next_ < command_.Inputs.size() ? &command_.Inputs[next_++] : nullptr;
    }

    void Finish(const std::string& input, const std::string& message) {
        const std::lock_guard<std::mutex> lock(mutex_);
        ++done_;
        if (!message.empty()) {
            ++refused_;
            if (progress_) err_ << "\r\x1b[K";  // the line is taken by the refusal, then drawn again
            std::istringstream lines(message);
            for (std::string line; std::getline(lines, line);) err_ << input << ": " << line << '\n';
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
    const Clock::time_point start_;
    std::mutex mutex_;
    size_t next_ = 0;
    size_t done_ = 0;
    size_t refused_ = 0;
    Clock::time_point lastDrawn_{};
};

}  // namespace

int RunBatchFiles(const BatchFilesCommand& command, std::ostream& err, bool progress) {
    FilesRun run(command, err, progress);
    const size_t threads =
        std::min<size_t>(std::max(1u, std::thread::hardware_concurrency()), command.Inputs.size());
    // Every temporary file of every thread's batch stays watched until renamed.
    // 64 files a batch were faster than 32 or 128 (0.8 s, 0.9 s, 1.0 s).
    const size_t batchSize = std::clamp<size_t>(kWatchedFilesCapacity / std::max<size_t>(threads, 1), 1, 64);
    std::vector<std::thread> helpers;
    try {
        for (size_t i = 1; i < threads; ++i) helpers.emplace_back([&run, batchSize] { run.Work(batchSize); });
    } catch (const std::system_error&) {  // fewer threads: the files still all run
    }
    run.Work(batchSize);
    for (std::thread& helper : helpers) helper.join();
    run.EndProgress();
    return run.AnyRefused() ? 1 : 0;
}
