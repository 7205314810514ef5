#include "platform/files/temporary_file_guard.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>

#include "tests/fixtures/file_bytes.h"
#include "tests/platform/files/working_folder.h"

namespace {

using TemporaryFileGuard = WorkingFolder;

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

// Runs body in a child whose signals are at their default action (a test
// runner may start us with some ignored or blocked): its wait status.
int InChild(const std::function<void()>& body) {
    const pid_t child = fork();
    if (child == 0) {
        for (int signal : kSignals) ::signal(signal, SIG_DFL);
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        body();
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return status;
}

bool EndedBy(int status, int signal) { return WIFSIGNALED(status) && WTERMSIG(status) == signal; }

void Create(const char* path) {
    WatchTemporaryFile(path);
    WriteFileBytes(path, {1});
    TemporaryFileCreated();
}

// Every file watched is removed, and the process ends as the signal would.
TEST_F(TemporaryFileGuard, ASignalRemovesEveryFileWatched) {
    for (int signal : kSignals) {
        SCOPED_TRACE(strsignal(signal));
        const int status = InChild([signal] {
            Create("a.TMP");
            Create("b.TMP");
            WriteFileBytes("kept.bmp", {2});
            raise(signal);
        });
        EXPECT_TRUE(EndedBy(status, signal));
        EXPECT_EQ(Names(), std::set<std::string>{"kept.bmp"});
    }
}

// A signal that comes while the file is made waits until it is known to be
// there: the child goes on, then ends and leaves nothing behind.
TEST_F(TemporaryFileGuard, ASignalWhileTheFileIsMadeIsActedOnOnceItIsThere) {
    const int status = InChild([] {
        WatchTemporaryFile("a.TMP");
        raise(SIGTERM);
        WriteFileBytes("went-on.bmp", {2});
        WriteFileBytes("a.TMP", {1});
        TemporaryFileCreated();
        _exit(3);
    });
    EXPECT_TRUE(EndedBy(status, SIGTERM));
    EXPECT_EQ(Names(), std::set<std::string>{"went-on.bmp"});
}

// A signal the process ignores, or handles itself, is left so; once no file
// is watched, the signals' actions are what they were.
TEST_F(TemporaryFileGuard, OnlySignalsAtTheirDefaultActionAreCaughtAndOnlyWhileWatching) {
    static volatile sig_atomic_t handled = 0;
    int status = InChild([] {
        ::signal(SIGINT, SIG_IGN);
        ::signal(SIGHUP, [](int) { handled = 1; });
        Create("a.TMP");
        raise(SIGINT);
        raise(SIGHUP);
        _exit(handled ? 3 : 4);
    });
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 3) << status;
    EXPECT_EQ(Names(), std::set<std::string>{"a.TMP"});
    std::filesystem::remove("a.TMP");

    status = InChild([] {
        Create("a.TMP");
        struct sigaction action {};
        sigaction(SIGTERM, nullptr, &action);
        if (action.sa_handler == SIG_DFL) _exit(4);
        ForgetTemporaryFile("a.TMP");
        sigaction(SIGTERM, nullptr, &action);
        if (action.sa_handler != SIG_DFL) _exit(5);
        raise(SIGTERM);
    });
    EXPECT_TRUE(EndedBy(status, SIGTERM)) << status;
    EXPECT_EQ(Names(), std::set<std::string>{"a.TMP"});
}

}  // namespace
