// Why the workbench cannot start, shown to a user who started it from the
// desktop menu and sees no terminal.
#pragma once

#include <string>

// A modal warning box captioned "Color Operation" with reason and an OK
// button, as the workbench's own; needs the QApplication.
void ShowCannotStart(const std::string& reason);
