#include "tools/batch/batch_files.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <sstream>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "tools/batch/batch_run.h"

namespace {

using Clock = std::chrono::steady_clock;

// What the threads share: the next file to take, and standard error, on
// which each refusal and each redraw of the progress line is written whole.
class FilesRun {
  public:
    FilesRun(const BatchFilesCommand& command, std::ostream& err, bool progress)
        : command_(command), err_(err), progress_(progress), start_(Clock::now()) {}

    void Work() {
        while (const std::string* input = Take()) {
            BatchCommand each = command_.Each;
            each.Input = *input;
            each.Output = OutputInFolder(command_.OutDir, *input);
            std::ostringstream messages;
            std::ostringstream unused;  // only the histogram prints, and it takes no --out-dir
            const bool refused = RunBatchCommand(each, unused, messages) != 0;
            Finish(*input, refused ? messages.str() : std::string());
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
    std::vector<std::thread> helpers;
    try {
        for (size_t i = 1; i < threads; ++i) helpers.emplace_back([&run] { run.Work(); });
    } catch (const std::system_error&) {  // fewer threads: the files still all run
    }
    run.Work();
    for (std::thread& helper : helpers) helper.join();
    run.EndProgress();
    return run.AnyRefused() ? 1 : 0;
}
