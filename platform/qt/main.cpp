// The program's entry point: Qt first, then the application's WinMain.
#include <QApplication>
#include <cstdio>
#include <string>

#include "platform/qt/display_check.h"
#include "platform/qt/qt_bridge.h"

namespace {

// The arguments Qt left, as Windows hands WinMain its command line: separated
// by blanks, one holding a blank (or none at all) in double quotes.
std::string CommandLineOf(int argc, char** argv) {
    std::string line;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (!line.empty()) line += ' ';
        const bool quote = argument.empty() || argument.find_first_of(" \t") != std::string::npos;
        line += quote ? '"' + argument + '"' : argument;
    }
    return line;
}

}  // namespace

int main(int argc, char** argv) {
    if (!DisplayToShowOn()) {
        std::fputs("colorop: no display to show the window on\n", stderr);
        return 1;
    }
    QApplication application(argc, argv);  // takes Qt's own arguments out
    std::string commandLine = CommandLineOf(argc, argv);
    const int exitCode = WinMain(ApplicationInstance(), nullptr, commandLine.data(), SW_SHOWDEFAULT);
    DestroyAllWindows();
    return exitCode;
}
