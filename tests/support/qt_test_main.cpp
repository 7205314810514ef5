// The main() of test programs on the platform layer: a QApplication for the
// whole run, on the offscreen platform unless another is asked for (test
// discovery runs the program outside CTest's environment too).
#include <gtest/gtest.h>

#include <QApplication>

#include "platform/qt/qt_bridge.h"

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    DestroyAllWindows();
    return result;
}
