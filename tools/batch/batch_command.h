// The command line of colorop-batch: which operation, on which files, with
// which InputBox texts. Pure C++: no file is touched.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ops/gray/params_text.h"
#include "ops/operations.h"

// The four InputBox fields as typed; unset ones keep the dialog's defaults.
struct DialogTexts {
    std::string FirstPoint = kFirstPointDefaultText;    // field 308, --first
    std::string SecondPoint = kSecondPointDefaultText;  // field 306, --second
    std::string Ratio = kRatioDefaultText;              // field 307, --ratio
    std::string NewScale = kNewScaleDefaultText;        // field 309, --scale
};

struct BatchCommand {
    const OperationEntry* Operation = nullptr;  // the table entry of OP
    std::string Input;
    std::string Output;  // empty for the histogram
    DialogTexts Texts;
};

// OP --out-dir DIR FILE...: the operation on each input, written to DIR
// under the input's own name.
struct BatchFilesCommand {
    BatchCommand Each;  // Operation and Texts; Input and Output set per file
    std::string OutDir;
    std::vector<std::string> Inputs;
    size_t Threads = 0;  // files at once: --threads N, or 0 for the usable CPUs
};

// --threads takes 1 to this many.
inline constexpr size_t kMaxThreads = 256;

struct ParsedCommandLine {
    bool Help = false;
    bool Version = false;
    std::optional<Refusal> Error;  // what is wrong with the command line, if anything
    size_t Threads = 0;            // --threads N; 0: not given
    BatchCommand Command;
    bool ManyFiles = false;  // --out-dir given: Files holds the command
    BatchFilesCommand Files;
};

// The output path of input in outDir: outDir/NAME, NAME the input's last
// path component.
std::string OutputInFolder(const std::string& outDir, std::string_view input);

// args without the program name.
ParsedCommandLine ParseCommandLine(std::span<const std::string_view> args);

extern const std::string kUsageText;
extern const std::string kHelpText;
extern const std::string kVersionText;
