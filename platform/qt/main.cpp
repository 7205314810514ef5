// The program's entry point: Qt first, then the application's WinMain.
#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/qt/display_check.h"
#include "platform/qt/qt_bridge.h"

namespace {

constexpr const char* kNoDisplay = "colorop: no display to show the window on\n";

QtMessageHandler qtMessages = nullptr;

// A display that is named but cannot be reached (DISPLAY with no server
// behind it) shows only while the QApplication is made, as a fatal message
// and abort(): it ends the program as a display not named does. Qt's own
// warnings (which display, why) still go out first.
void EndOnFatal(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type != QtFatalMsg) {
        qtMessages(type, context, text);
        return;
    }
    std::fputs(kNoDisplay, stderr);
    std::_Exit(1);
}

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
        std::fputs(kNoDisplay, stderr);
        return 1;
    }
    qtMessages = qInstallMessageHandler(EndOnFatal);
    QApplication application(argc, argv);  // takes Qt's own arguments out
    qInstallMessageHandler(qtMessages);
    std::string commandLine = CommandLineOf(argc, argv);
    const int exitCode = WinMain(ApplicationInstance(), nullptr, commandLine.data(), SW_SHOWDEFAULT);
    DestroyAllWindows();
    return exitCode;
}
