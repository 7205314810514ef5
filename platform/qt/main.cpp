// The program's entry point: Qt first, then the application's WinMain.
#include <QApplication>
#include <cstdio>

#include "platform/qt/display_check.h"
#include "platform/qt/qt_bridge.h"

int main(int argc, char** argv) {
    if (!DisplayToShowOn()) {
        std::fputs("colorop: no display to show the window on\n", stderr);
        return 1;
    }
    QApplication application(argc, argv);
    char commandLine[] = "";
    const int exitCode = WinMain(ApplicationInstance(), nullptr, commandLine, SW_SHOWDEFAULT);
    DestroyAllWindows();
    return exitCode;
}
