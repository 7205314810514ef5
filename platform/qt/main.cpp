// The program's entry point: Qt first, then the application's WinMain.
#include <QApplication>

#include "platform/qt/qt_bridge.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    char commandLine[] = "";
    const int exitCode = WinMain(ApplicationInstance(), nullptr, commandLine, SW_SHOWDEFAULT);
    DestroyAllWindows();
    return exitCode;
}
