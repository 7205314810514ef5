// The desktop menu's way into the workbench: drive c: is the folder
// "Color Operation" in the user's home (tools/launch/drive_folder.h), then
// the workbench takes this process's place. A user who started it from the
// menu sees no terminal: whatever keeps it from starting is shown in a
// message box, and written to standard error (the desktop's log).
#include <unistd.h>

#include <QApplication>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/qt/display_check.h"
#include "tools/launch/cannot_start.h"
#include "tools/launch/drive_folder.h"

namespace {

int CannotStart(int argc, char** argv, const std::string& reason) {
    std::fprintf(stderr, "colorop-launch: %s\n", reason.c_str());
    if (!DisplayToShowOn()) return 1;
    QApplication application(argc, argv);
    ShowCannotStart(reason);
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    const char* home = std::getenv("HOME");
    const std::string reason = EnterDriveFolder(home ? home : "", COLOROP_SAMPLE);
    if (!reason.empty()) return CannotStart(argc, argv, reason);
    argv[0] = const_cast<char*>(COLOROP_PROGRAM);
    execv(COLOROP_PROGRAM, argv);
    return CannotStart(argc, argv,
                       std::string("The workbench ") + COLOROP_PROGRAM +
                           " cannot be started: " + std::strerror(errno) + ".");
}
