// colorop-batch ended by SIGTERM, SIGINT or SIGHUP at several moments of the
// write of a large result: the output name holds the earlier file or the
// whole new one, and nothing else is left in the folder.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <set>
#include <string>
#include <thread>

#include "tests/tools/batch/batch_files.h"
#include "tests/fixtures/bmp_builder.h"

namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;
using std::chrono::steady_clock;

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

// 4000 x 3000 at 24 bits: 36 MB, some 20 ms of writing and flushing here.
std::vector<uint8_t> LargeInput() {
    BmpFixture f;
    f.Width = 4000;
    f.Height = 3000;
    f.Rows.resize(size_t(4000) * 3 * 3000);
    for (size_t i = 0; i < f.Rows.size(); ++i) f.Rows[i] = uint8_t(i % 251);
    return BuildBmp(f);
}

// Starts colorop-batch invert on in.bmp to out.bmp in folder, with the three
// signals at their default action (a test runner may start us with some
// ignored) except ignored, which the program inherits as ignored (nohup).
pid_t StartInvert(const BatchFolder& folder, int ignored) {
    const std::string input = folder.Path("in.bmp"), output = folder.Path("out.bmp");
    const pid_t child = fork();
    if (child == 0) {
        for (int signal : kSignals) ::signal(signal, signal == ignored ? SIG_IGN : SIG_DFL);
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        execl(COLOROP_BATCH, COLOROP_BATCH, "invert", input.c_str(), output.c_str(), nullptr);
        _exit(127);
    }
    return child;
}

bool HoldsOnly(const BatchFolder& folder, const std::set<std::string>& expected) {
    std::set<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder.Folder()))
        names.insert(entry.path().filename().string());
    return names == expected;
}

// Waits until a name other than in.bmp and out.bmp is in the folder (the
// temporary file) or the child has ended. True when the name was seen.
bool WaitForTemporaryFile(const BatchFolder& folder, pid_t child, int& status) {
    const auto deadline = steady_clock::now() + std::chrono::seconds(30);
    while (steady_clock::now() < deadline) {
        if (!HoldsOnly(folder, {"in.bmp", "out.bmp"})) return true;
        if (waitpid(child, &status, WNOHANG) == child) return false;
        std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
    return false;
}

struct Moment {
    int Signal;
    int AfterTemporaryMs;  // -1: right after the start, before any file is made
    bool Ignored;          // the program inherits the signal as ignored
};

TEST(BatchSignal, TheOutputIsTheEarlierFileOrTheWholeNewOne) {
    BatchFolder folder;
    folder.Write("in.bmp", LargeInput());
    folder.Write("out.bmp", {});
    const pid_t reference = StartInvert(folder, 0);
    int status = 0;
    ASSERT_EQ(waitpid(reference, &status, 0), reference);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    const std::vector<uint8_t> whole = folder.Read("out.bmp");
    ASSERT_EQ(whole.size(), 36000054u);
    const std::vector<uint8_t> earlier(5000, 0x5A);

    std::vector<Moment> moments;
    for (int signal : kSignals)
        for (int ms : {-1, 0, 2, 8, 15, 40}) moments.push_back({signal, ms, false});
    moments.push_back({SIGHUP, 0, true});

    for (const Moment& moment : moments) {
        SCOPED_TRACE(::testing::Message()
                     << "signal " << moment.Signal << ", " << moment.AfterTemporaryMs
                     << " ms after the temporary file" << (moment.Ignored ? ", ignored" : ""));
        folder.Write("out.bmp", earlier);
        const pid_t child = StartInvert(folder, moment.Ignored ? moment.Signal : 0);
        ASSERT_GT(child, 0);
        bool ended = false, temporarySeen = false;
        if (moment.AfterTemporaryMs >= 0) {
            temporarySeen = WaitForTemporaryFile(folder, child, status);
            ended = !temporarySeen;
            std::this_thread::sleep_for(milliseconds(moment.AfterTemporaryMs));
        }
        if (!ended) {
            kill(child, moment.Signal);
            ASSERT_EQ(waitpid(child, &status, 0), child);
        }

        EXPECT_TRUE(HoldsOnly(folder, {"in.bmp", "out.bmp"}));
        const std::vector<uint8_t> output = folder.Read("out.bmp");
        if (moment.Ignored) {
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
            EXPECT_TRUE(output == whole);
        } else if (WIFSIGNALED(status)) {
            EXPECT_EQ(WTERMSIG(status), moment.Signal);  // ended as the signal would
            EXPECT_TRUE(output == earlier || output == whole) << "a part of " << output.size() << " bytes";
        } else {
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
            EXPECT_TRUE(output == whole);
        }
        // Right as the temporary file shows, the write has only begun.
        if (moment.AfterTemporaryMs == 0 && !moment.Ignored) {
            EXPECT_TRUE(temporarySeen);
            EXPECT_TRUE(WIFSIGNALED(status));
            EXPECT_TRUE(output == earlier);
        }
    }
}

// Files written at once from several threads (--out-dir), ended by SIGTERM
// at several moments: no temporary file is left, and every output there is
// the whole file.
TEST(BatchSignal, ManyFilesLeaveOnlyWholeOutputs) {
    BatchFolder folder;
    BmpFixture f;
    f.Width = 1500;
    f.Height = 1000;
    f.Rows.resize(size_t(1500) * 3 * 1000);
    for (size_t i = 0; i < f.Rows.size(); ++i) f.Rows[i] = uint8_t(i % 253);
    fs::create_directory(folder.Folder() / "in");
    std::vector<std::string> args = {COLOROP_BATCH, "invert", "--out-dir", folder.Path("out")};
    for (int i = 0; i < 24; ++i)
        args.push_back(folder.Write("in/f" + std::to_string(i) + ".bmp", BuildBmp(f)));
    const auto start = [&] {
        const pid_t child = fork();
        if (child == 0) {
            for (int signal : kSignals) ::signal(signal, SIG_DFL);
            std::vector<char*> argv;
            for (std::string& arg : args) argv.push_back(arg.data());
            argv.push_back(nullptr);
            execv(COLOROP_BATCH, argv.data());
            _exit(127);
        }
        return child;
    };
    fs::create_directory(folder.Folder() / "out");
    int status = 0;
    const pid_t reference = start();
    ASSERT_EQ(waitpid(reference, &status, 0), reference);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    const std::vector<uint8_t> whole = folder.Read("out/f0.bmp");

    for (const int ms : {0, 5, 15, 40, 80}) {
        SCOPED_TRACE(::testing::Message() << ms << " ms");
        fs::remove_all(folder.Folder() / "out");
        fs::create_directory(folder.Folder() / "out");
        const pid_t child = start();
        ASSERT_GT(child, 0);
        std::this_thread::sleep_for(milliseconds(ms));
        kill(child, SIGTERM);
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE((WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) ||
                    (WIFEXITED(status) && WEXITSTATUS(status) == 0));
        for (const fs::directory_entry& entry : fs::directory_iterator(folder.Folder() / "out")) {
            const std::string name = entry.path().filename().string();
            EXPECT_TRUE(name.starts_with("f") && name.ends_with(".bmp")) << name;
            EXPECT_TRUE(folder.Read("out/" + name) == whole) << name;
        }
    }
}

}  // namespace
