// colorop-batch prepare IN OUT [--gray] [--fit WxH]: any everyday picture made into a
// file the workbench's "Open" takes (see prepare/prepare_picture.h).
#pragma once

#include <cstdint>
#include <ostream>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "common/refusal.h"

inline constexpr std::string_view kPrepareName = "prepare";

struct PrepareCommand {
    std::string Input;
    std::string Output;
    bool Gray = false;
    int32_t FitWidth = 0, FitHeight = 0;  // 0: no --fit
};

struct ParsedPrepareCommand {
    std::optional<Refusal> Error;  // what is wrong with the command line, if anything
    PrepareCommand Command;
};

// args after "prepare": two file names, --gray and --fit WxH (each side 1 to
// 16777216), in any order.
ParsedPrepareCommand ParsePrepareCommandLine(std::span<const std::string_view> args);

// Reads command.Input, prepares it and writes command.Output as every result
// file is written. A refusal goes to err as one line naming the input and
// the reason, and no file is written. Returns the exit status: 0 done, 1
// refused.
int RunPrepareCommand(const PrepareCommand& command, std::ostream& err);

extern const std::string kPrepareHelpText;
