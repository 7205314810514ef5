// colorop-batch: one workbench operation on a BMP file, for scripts.
#include <unistd.h>

#include <iostream>
#include <span>
#include <string_view>
#include <vector>

#include "common/row_bands.h"
#include "tools/batch/batch_command.h"
#include "tools/batch/batch_files.h"
#include "tools/batch/batch_run.h"
#include "tools/batch/prepare_command.h"

int main(int argc, char** argv) {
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
        if (!prepare.Error.empty()) {
            std::cerr << "colorop-batch: " << prepare.Error << '\n' << kUsageText;
            return 2;
        }
        return RunPrepareCommand(prepare.Command, std::cerr);
    }
    if (!parsed.Error.empty()) {
        std::cerr << "colorop-batch: " << parsed.Error << '\n' << kUsageText;
        return 2;
    }
    if (parsed.Threads != 0) SetBandThreads(parsed.Threads);
    if (parsed.ManyFiles) return RunBatchFiles(parsed.Files, std::cerr, isatty(STDERR_FILENO) == 1);
    return RunBatchCommand(parsed.Command, std::cout, std::cerr);
}
