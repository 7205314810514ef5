// colorop-batch run in a folder as a script runs it, for the tests of the
// program itself; COLOROP_BATCH, its path, comes from the test's build.
#pragma once

#include <sys/wait.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/fixtures/file_bytes.h"
#include "tests/fixtures/temp_folder.h"

struct ProgramRun {
    int Status;
    std::string Out, Err;
};

// The program run from the folder with the arguments as a shell reads them,
// its standard output to out (Out is then what stdout.txt holds: nothing),
// with an address space of at most addressSpaceKiB when that is not 0.
inline ProgramRun RunProgram(const TempFolder& folder, const std::string& args,
                             const std::string& out = "stdout.txt", uint64_t addressSpaceKiB = 0) {
    const std::string limit = addressSpaceKiB ? "ulimit -v " + std::to_string(addressSpaceKiB) + " && " : "";
    const std::string command = std::string("cd '") + folder.Path("") + "' && : > stdout.txt && " + limit +
                                "'" COLOROP_BATCH "' " + args + " > " + out + " 2> stderr.txt";
    const int raw = std::system(command.c_str());
    const auto text = [&](const char* name) {
        const std::vector<uint8_t> bytes = ReadFileBytes(folder.Path(name));
        return std::string(bytes.begin(), bytes.end());
    };
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, text("stdout.txt"), text("stderr.txt")};
}
