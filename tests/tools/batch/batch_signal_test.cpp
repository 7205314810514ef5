// colorop-batch ended by SIGTERM, SIGINT, SIGHUP or SIGKILL at several
// moments of the write of a large result, to a temporary file without a name
// and, where the system cannot make one, with a name: the output name holds
// the earlier file or the whole new one, and nothing else is left in the
// folder.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <set>
#include <string>
#include <thread>

#include "tests/fixtures/bmp_builder.h"
#include "tests/tools/batch/batch_files.h"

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

// In a child about to run colorop-batch: its file systems make no files
// without a name, as some do not, so that it names its temporary files.
void WithoutUnnamedFiles() {
    setenv("LD_PRELOAD", NO_UNNAMED_FILES, 1);
    // Under AddressSanitizer: the preloaded library comes before its runtime.
    const char* asan = getenv("ASAN_OPTIONS");
    setenv("ASAN_OPTIONS", (std::string(asan ? asan : "") + ":verify_asan_link_order=0").c_str(), 1);
}

// Starts colorop-batch invert on in.bmp to out.bmp in folder, with the three
// signals at their default action (a test runner may start us with some
// ignored) except ignored, which the program inherits as ignored (nohup).
pid_t StartInvert(const BatchFolder& folder, int ignored, bool named) {
    const std::string input = folder.Path("in.bmp"), output = folder.Path("out.bmp");
    const pid_t child = fork();
    if (child == 0) {
        if (named) WithoutUnnamedFiles();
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

// Whether child writes a file in folder other than in.bmp and out.bmp: a
// name of its own there, or one without a name (shown as "FOLDER/#INODE
// (deleted)" among the child's open files).
bool WritesTemporaryFile(const BatchFolder& folder, pid_t child) {
    if (!HoldsOnly(folder, {"in.bmp", "out.bmp"})) return true;
    const std::string inside = fs::canonical(folder.Folder()).string() + "/";
    std::error_code error;
    for (const fs::directory_entry& entry :
         fs::directory_iterator("/proc/" + std::to_string(child) + "/fd", error)) {
        const std::string target = fs::read_symlink(entry.path(), error).string();
        if (target.starts_with(inside) && target != inside + "in.bmp" && target != inside + "out.bmp")
            return true;
    }
    return false;
}

// Waits until child writes a temporary file or has ended. True when the file
// was seen.
bool WaitForTemporaryFile(const BatchFolder& folder, pid_t child, int& status) {
    const auto deadline = steady_clock::now() + std::chrono::seconds(30);
    while (steady_clock::now() < deadline) {
        if (WritesTemporaryFile(folder, child)) return true;
        if (waitpid(child, &status, WNOHANG) == child) return false;
        std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
    return false;
}

struct Moment {
    int Signal;
    int AfterTemporaryMs;  // -1: right after the start, before any file is made
    bool Ignored;          // the program inherits the signal as ignored
    bool Named;            // the temporary file has a name from the start
};

TEST(BatchSignal, TheOutputIsTheEarlierFileOrTheWholeNewOne) {
    BatchFolder folder;
    folder.Write("in.bmp", LargeInput());
    folder.Write("out.bmp", {});
    const pid_t reference = StartInvert(folder, 0, false);
    int status = 0;
    ASSERT_EQ(waitpid(reference, &status, 0), reference);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    const std::vector<uint8_t> whole = folder.Read("out.bmp");
    ASSERT_EQ(whole.size(), 36000054u);
    const std::vector<uint8_t> earlier(5000, 0x5A);

    // SIGKILL runs no code: only a file without a name leaves nothing.
    std::vector<Moment> moments;
    for (const bool named : {false, true}) {
        for (int signal : kSignals)
            for (int ms : {-1, 0, 2, 8, 15, 40}) moments.push_back({signal, ms, false, named});
        moments.push_back({SIGHUP, 0, true, named});
    }
    for (int ms : {-1, 0, 2, 8, 15, 40}) moments.push_back({SIGKILL, ms, false, false});

    for (const Moment& moment : moments) {
        SCOPED_TRACE(::testing::Message()
                     << "signal " << moment.Signal << ", " << moment.AfterTemporaryMs
                     << " ms after the temporary file" << (moment.Ignored ? ", ignored" : "")
                     << (moment.Named ? ", named" : ""));
        folder.Write("out.bmp", earlier);
        const pid_t child = StartInvert(folder, moment.Ignored ? moment.Signal : 0, moment.Named);
        ASSERT_GT(child, 0);
        bool ended = false, temporarySeen = false;
        if (moment.AfterTemporaryMs >= 0) {
            temporarySeen = WaitForTemporaryFile(folder, child, status);
            ended = !temporarySeen;
            // While it is written, the temporary file has a name only where it must.
            if (moment.AfterTemporaryMs == 0 && temporarySeen) {
                EXPECT_EQ(HoldsOnly(folder, {"in.bmp", "out.bmp"}), !moment.Named);
            }
            std::this_thread::sleep_for(milliseconds(moment.AfterTemporaryMs));
        }
        if (!ended) {
            kill(child, moment.Signal);
            ASSERT_EQ(waitpid(child, &status, 0), child);
        }

        // SIGKILL alone may catch the whole file between its link and the
        // rename over out.bmp: no system call links a file over another.
        if (moment.Signal == SIGKILL) {
            for (const fs::directory_entry& entry : fs::directory_iterator(folder.Folder())) {
                const std::string name = entry.path().filename().string();
                if (name != "in.bmp" && name != "out.bmp" && folder.Read(name) == whole)
                    fs::remove(entry.path());
            }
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

// Files written at once from several threads (--out-dir), ended at several
// moments: by SIGTERM, whose handler removes the temporary files, and by
// SIGKILL, which runs no code. Large files are ended while written, many
// small ones while renamed, over no outputs and over earlier ones. No
// temporary file is left, every output is the earlier file or the whole new
// one, and nothing is told but the signal: no line on standard error (a
// failed rename of a file the handler removed is no failure to report). Only
// SIGKILL over earlier outputs may leave one on each thread, caught between
// the link of its file and the rename over the output: no system call links
// a file over another.
TEST(BatchSignal, ManyFilesLeaveOnlyWholeOutputsAndTellNothing) {
    struct Inputs {
        int Count, Width, Height;
    };
    for (const Inputs inputs : {Inputs{24, 1500, 1000}, Inputs{2000, 40, 30}}) {
        BatchFolder folder;
        BmpFixture f;
        f.Width = inputs.Width;
        f.Height = inputs.Height;
        f.Rows.resize(size_t(f.Width) * 3 * f.Height);
        for (size_t i = 0; i < f.Rows.size(); ++i) f.Rows[i] = uint8_t(i % 253);
        fs::create_directory(folder.Folder() / "in");
        std::vector<std::string> args = {COLOROP_BATCH, "invert", "--out-dir", folder.Path("out")};
        for (int i = 0; i < inputs.Count; ++i)
            args.push_back(folder.Write("in/f" + std::to_string(i) + ".bmp", BuildBmp(f)));
        const std::string errors = folder.Path("errors.txt");
        const auto start = [&](bool named) {
            const pid_t child = fork();
            if (child == 0) {
                if (named) WithoutUnnamedFiles();
                for (int signal : kSignals) ::signal(signal, SIG_DFL);
                const int err = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
                dup2(err, 2);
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
        const pid_t reference = start(false);
        ASSERT_EQ(waitpid(reference, &status, 0), reference);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        const std::vector<uint8_t> whole = folder.Read("out/f0.bmp");
        const std::vector<uint8_t> earlier(100, 0x5A);

        struct Ending {
            int Signal;
            bool Named;
        };
        for (const Ending ending : {Ending{SIGTERM, false}, Ending{SIGKILL, false}, Ending{SIGTERM, true}}) {
            const int signal = ending.Signal;
            for (const bool overEarlier : {false, true}) {
                for (const int ms : {0, 5, 15, 40, 80}) {
                    SCOPED_TRACE(::testing::Message()
                                 << inputs.Count << " files, signal " << signal << ", " << ms << " ms"
                                 << (overEarlier ? ", over earlier" : "") << (ending.Named ? ", named" : ""));
                    fs::remove_all(folder.Folder() / "out");
                    fs::create_directory(folder.Folder() / "out");
                    if (overEarlier)
                        for (int i = 0; i < inputs.Count; ++i)
                            folder.Write("out/f" + std::to_string(i) + ".bmp", earlier);
                    const pid_t child = start(ending.Named);
                    ASSERT_GT(child, 0);
                    std::this_thread::sleep_for(milliseconds(ms));
                    kill(child, signal);
                    ASSERT_EQ(waitpid(child, &status, 0), child);
                    EXPECT_TRUE((WIFSIGNALED(status) && WTERMSIG(status) == signal) ||
                                (WIFEXITED(status) && WEXITSTATUS(status) == 0))
                        << "status " << status;
                    const std::vector<uint8_t> told = folder.Read("errors.txt");
                    EXPECT_TRUE(told.empty()) << std::string(told.begin(), told.end());
                    size_t left = 0;
                    for (const fs::directory_entry& entry : fs::directory_iterator(folder.Folder() / "out")) {
                        const std::string name = entry.path().filename().string();
                        if (!name.starts_with("f") || !name.ends_with(".bmp")) {
                            ++left;
                            continue;
                        }
                        const std::vector<uint8_t> output = folder.Read("out/" + name);
                        EXPECT_TRUE(output == whole || (overEarlier && output == earlier)) << name;
                    }
                    const bool betweenLinkAndRename = signal == SIGKILL && overEarlier;
                    EXPECT_LE(left, betweenLinkAndRename ? std::thread::hardware_concurrency() : 0u)
                        << "temporary files left";
                }
            }
        }
    }
}

// A file size limit (RLIMIT_FSIZE: a disk that fills) reached in the middle
// of the result, after bands of it are written: with SIGXFSZ ignored the
// write fails and is told, at its default action the signal ends the
// program; either way the output name keeps the earlier file and no
// temporary file is left, for one file and for --out-dir.
TEST(BatchSignal, AFileSizeLimitMidWayLeavesTheEarlierOutput) {
    BatchFolder folder;
    folder.Write("in.bmp", LargeInput());
    fs::create_directory(folder.Folder() / "dir");
    const std::vector<uint8_t> earlier(5000, 0x5A);
    const std::string input = folder.Path("in.bmp"), errors = folder.Path("errors.txt");
    struct Case {
        std::vector<std::string> Args;
        std::string Output;
    };
    const std::vector<Case> cases = {
        {{"invert", input, folder.Path("out.bmp"), "--threads", "1"}, "out.bmp"},
        {{"invert", input, folder.Path("out.bmp")}, "out.bmp"},
        {{"gray", input, folder.Path("out.bmp"), "--threads", "2"}, "out.bmp"},
        {{"invert", "--out-dir", folder.Path("dir"), input, "--threads", "1"}, "dir/in.bmp"},
    };
    for (const Case& run : cases) {
        for (const bool ignored : {true, false}) {
            SCOPED_TRACE(::testing::Message()
                         << run.Args[0] << " " << run.Args[1] << " " << run.Args.size()
                         << " arguments, SIGXFSZ " << (ignored ? "ignored" : "at default"));
            folder.Write("out.bmp", earlier);
            folder.Write("dir/in.bmp", earlier);
            const pid_t child = fork();
            if (child == 0) {
                const rlimit limit{8 << 20, 8 << 20};  // a quarter of the result
                setrlimit(RLIMIT_FSIZE, &limit);
                ::signal(SIGXFSZ, ignored ? SIG_IGN : SIG_DFL);
                const int err = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
                dup2(err, 2);
                std::vector<std::string> args = run.Args;
                std::vector<char*> argv = {const_cast<char*>(COLOROP_BATCH)};
                for (std::string& arg : args) argv.push_back(arg.data());
                argv.push_back(nullptr);
                execv(COLOROP_BATCH, argv.data());
                _exit(127);
            }
            int status = 0;
            ASSERT_EQ(waitpid(child, &status, 0), child);
            const std::vector<uint8_t> told = folder.Read("errors.txt");
            if (ignored) {
                EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << "status " << status;
                EXPECT_EQ(std::string(told.begin(), told.end()),
                          input + ": Error Message: Cannot write " + folder.Path(run.Output) + "!\n");
            } else {
                EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << "status " << status;
            }
            EXPECT_TRUE(folder.Read(run.Output) == earlier);
            EXPECT_TRUE(HoldsOnly(folder, {"in.bmp", "out.bmp", "dir", "errors.txt"}));
            size_t inDir = 0;
            for ([[maybe_unused]] const fs::directory_entry& entry :
                 fs::directory_iterator(folder.Folder() / "dir"))
                ++inDir;
            EXPECT_EQ(inDir, 1u);
        }
    }
}

}  // namespace
