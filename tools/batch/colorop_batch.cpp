// colorop-batch: one workbench operation on a BMP file, for scripts.
#include <malloc.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <iostream>
#include <span>
#include <string_view>
#include <vector>

#include "common/row_bands.h"
#include "tools/batch/batch_command.h"
#include "platform/files/drive_path.h"
#include "tools/batch/batch_files.h"
#include "tools/batch/batch_messages.h"
#include "tools/batch/batch_run.h"
#include "tools/batch/prepare_command.h"

namespace {

// The histogram's counts reach their file only at the flush and the close of
// standard output: a full disk or /dev/full is told there, exit status 1.
int CloseCountsOutput(const std::string& input) {
    errno = 0;
    std::cout.flush();
    int error = errno;  // that of the write that failed, if one did
    bool written = std::cout.good() && std::ferror(stdout) == 0;
    if (std::fclose(stdout) != 0) {
        written = false;
        error = errno;
    }
    if (written) return 0;
    const Refusal unwritten{"", "the counts cannot be written to standard output: " +
                                    (error != 0 ? ErrorReason(error) : std::string("write error"))};
    std::cerr << InputLine(input, RefusalText(unwritten));
    return 1;
}

// A command line that cannot run: exit status 2.
int RefuseCommandLine(const Refusal& refusal) {
    std::cerr << RefusalText(refusal) << '\n' << kUsageText;
    return 2;
}

// Band buffers from the heap, kept there once freed: each band's result is
// a new buffer of some MiB, which the allocator would otherwise map afresh
// and unmap again, so that every band paid the kernel for fresh zeroed
// pages (Thresholding of a 24-megapixel gray picture: 30 ms, 26 so). The
// peak stays what the bands held at once.
void KeepBandBuffers() {
    mallopt(M_MMAP_THRESHOLD, 32 << 20);  // the most glibc takes
    mallopt(M_TRIM_THRESHOLD, 64 << 20);
}

}  // namespace

int main(int argc, char** argv) {
    KeepBandBuffers();
    // Every name on the command line is the host's path, "c:photo.bmp" too.
    TakeNamesAsHostPaths();
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    const ParsedCommandLine parsed = ParseCommandLine(args);
    if (parsed.Help) {
        std::cout << kHelpText << kPrepareHelpText;
        return 0;
    }
    if (parsed.Version) {
        std::cout << kVersionText;
        return 0;
    }
    if (!args.empty() && args[0] == kPrepareName) {
        const ParsedPrepareCommand prepare = ParsePrepareCommandLine(std::span(args).subspan(1));
        if (prepare.Error) return RefuseCommandLine(*prepare.Error);
        return RunPrepareCommand(prepare.Command, std::cerr);
    }
    if (parsed.Error) return RefuseCommandLine(*parsed.Error);
    if (parsed.Threads != 0) SetBandThreads(parsed.Threads);
    if (parsed.ManyFiles) return RunBatchFiles(parsed.Files, std::cerr, isatty(STDERR_FILENO) == 1);
    const int status = RunBatchCommand(parsed.Command, std::cout, std::cerr);
    if (status != 0 || parsed.Command.Operation->Kind != OperationKind::Histogram) return status;
    return CloseCountsOutput(parsed.Command.Input);
}
