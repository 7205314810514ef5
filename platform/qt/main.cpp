// The program's entry point: Qt first, then the application's WinMain.
#include <QApplication>
#include <cstdio>
#include <cstdlib>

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

}  // namespace

int main(int argc, char** argv) {
    if (!DisplayToShowOn()) {
        std::fputs(kNoDisplay, stderr);
        return 1;
    }
    qtMessages = qInstallMessageHandler(EndOnFatal);
    QApplication application(argc, argv);
    qInstallMessageHandler(qtMessages);
    char commandLine[] = "";
    const int exitCode = WinMain(ApplicationInstance(), nullptr, commandLine, SW_SHOWDEFAULT);
    DestroyAllWindows();
    return exitCode;
}
