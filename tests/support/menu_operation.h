// An operation's table entry run from the main window by its menu command,
// as a plain function for the tests' tables of operations.
#pragma once

#include "app/operation_command.h"
#include "resources/resource.h"

template <int CommandId>
int RunMenuOperation(HWND window) {
    return RunOperationCommand(window, CommandId);
}
