#include "platform/files/temporary_file_guard.h"

#include <limits.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <iterator>
#include <mutex>

namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

// What the handler may rely on, read with no lock: a slot's path is written
// only while its state is kClaimed, and read by the handler only when it is
// kCreated. Each file being written has a slot of its own.
enum WatchState : int { kNone, kClaimed, kCreating, kCreated };
struct Slot {
    std::atomic<int> state{kNone};
    char path[PATH_MAX] = {};
};
static_assert(std::atomic<int>::is_always_lock_free, "the handler needs a lock-free state");
// A file no slot is free for is not watched. All zeros from the start
// (constinit: no initializer runs, which would write to every slot's page,
// 4 MB of memory in every process), the slots' pages cost memory only once
// used.
constinit Slot slots[kWatchedFilesCapacity];
std::atomic<int> deferredSignal{0};
// Set by the first signal: the process is ending, and no thread may create
// another file, which a scan of the slots already done would miss.
std::atomic<bool> ending{false};
thread_local Slot* creatingSlot = nullptr;  // the slot of the file this thread is creating

// Touched only outside the handler, under the lock.
std::mutex watchLock;
int watchedFiles = 0;  // and files without a name being written (KeepSignalsCaught)
struct sigaction earlierActions[std::size(kSignals)];
bool caught[std::size(kSignals)];

void EndAsTheSignalWould(int signal) {
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigaction(signal, &fallback, nullptr);
    // Inside the handler the signal is blocked: it ends the process as soon
    // as the handler returns.
    raise(signal);
}

// Async-signal-safe: atomics, unlink(), sigaction() and raise() only.
void OnTerminationSignal(int signal) {
    ending.store(true);
    bool creating = false;
    for (Slot& slot : slots) {
        switch (slot.state.load()) {
            // open() may or may not have made the file: TemporaryFileCreated
            // or ForgetTemporaryFile, right after it, knows which.
            case kCreating: creating = true; break;
            case kCreated: unlink(slot.path); break;
            default: break;
        }
    }
    if (creating) {
        deferredSignal.store(signal);
        return;
    }
    EndAsTheSignalWould(signal);
}

void CatchSignals() {
    for (size_t i = 0; i < std::size(kSignals); ++i) {
        if (caught[i]) continue;
        struct sigaction current {};
        sigaction(kSignals[i], nullptr, &current);
        if ((current.sa_flags & SA_SIGINFO) || current.sa_handler != SIG_DFL) continue;
        struct sigaction handler {};
        handler.sa_handler = OnTerminationSignal;
        handler.sa_flags = SA_RESTART;  // a deferred signal returns: no call may fail for it
        sigemptyset(&handler.sa_mask);
        for (int other : kSignals) sigaddset(&handler.sa_mask, other);
        earlierActions[i] = current;
        caught[i] = sigaction(kSignals[i], &handler, nullptr) == 0;
    }
}

void ReleaseSignals() {
    for (size_t i = 0; i < std::size(kSignals); ++i) {
        if (caught[i]) sigaction(kSignals[i], &earlierActions[i], nullptr);
        caught[i] = false;
    }
}

void ActOnDeferredSignal() {
    if (const int signal = deferredSignal.exchange(0)) OnTerminationSignal(signal);
}

}  // namespace

void KeepSignalsCaught(bool keep) {
    const std::lock_guard<std::mutex> lock(watchLock);
    if (keep ? watchedFiles++ == 0 : --watchedFiles == 0) keep ? CatchSignals() : ReleaseSignals();
}

// The process ends as soon as the thread the signal waits for is done, or here.
void AwaitEndAfterSignal() {
    if (!ending.load()) return;
    while (true) {
        ActOnDeferredSignal();
        usleep(1000);
    }
}

bool WatchTemporaryFile(const std::string& hostPath) {
    if (hostPath.size() >= sizeof slots[0].path) return false;
    Slot* slot = nullptr;
    for (Slot& candidate : slots) {
        int none = kNone;
        if (candidate.state.compare_exchange_strong(none, kClaimed)) {
            slot = &candidate;
            break;
        }
    }
    if (!slot) return false;
    std::memcpy(slot->path, hostPath.c_str(), hostPath.size() + 1);
    KeepSignalsCaught(true);
    creatingSlot = slot;
    slot->state.store(kCreating);
    if (ending.load()) {
        // A signal came while another thread wrote: its handler may have
        // passed this slot already. No file is made.
        slot->state.store(kNone);
        AwaitEndAfterSignal();
    }
    return true;
}

void TemporaryFileCreated() {
    if (!creatingSlot) return;
    creatingSlot->state.store(kCreated);
    creatingSlot = nullptr;
    ActOnDeferredSignal();
}

void ForgetTemporaryFile(const std::string& hostPath) {
    for (Slot& slot : slots) {
        const int state = slot.state.load();
        if ((state != kCreating && state != kCreated) || hostPath != slot.path) continue;
        if (creatingSlot == &slot) creatingSlot = nullptr;
        slot.state.store(kNone);
        KeepSignalsCaught(false);
        ActOnDeferredSignal();
        return;
    }
}
