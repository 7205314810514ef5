#include "platform/files/temporary_file_guard.h"

#include <limits.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <iterator>

namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

// What the handler may rely on, read with no lock: the path is written only
// while the state is not kCreated, and read by the handler only when it is.
enum WatchState : int { kNone, kCreating, kCreated };
std::atomic<int> state{kNone};
std::atomic<int> deferredSignal{0};
static_assert(std::atomic<int>::is_always_lock_free, "the handler needs a lock-free state");
char watchedPath[PATH_MAX];

// Touched only outside the handler.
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
    switch (state.load()) {
        case kCreating:
            // open() may or may not have made the file: TemporaryFileCreated
            // or ForgetTemporaryFile, right after it, knows which.
            deferredSignal.store(signal);
            return;
        case kCreated: unlink(watchedPath); break;
        default: break;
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

bool WatchTemporaryFile(const std::string& hostPath) {
    if (hostPath.size() >= sizeof watchedPath) return false;
    state.store(kNone);  // the path is not read from here on
    std::memcpy(watchedPath, hostPath.c_str(), hostPath.size() + 1);
    state.store(kCreating);
    CatchSignals();
    return true;
}

void TemporaryFileCreated() {
    state.store(kCreated);
    ActOnDeferredSignal();
}

void ForgetTemporaryFile(const std::string& hostPath) {
    if (state.load() == kNone || hostPath != watchedPath) return;
    state.store(kNone);
    ReleaseSignals();
    ActOnDeferredSignal();
}
