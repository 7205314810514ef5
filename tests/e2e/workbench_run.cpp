/*
 * Feeds a list of steps to WinMain from a timer that fires inside the program's own message loop,
 * and triggers menu items found by their text.
 */
#include "tests/e2e/workbench_run.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <string>

#include "tests/support/test_window.h"

int RunWorkbench(const std::vector<Step>& steps, const char* commandLine) {
    size_t next = 0;
    QTimer driver;
    QObject::connect(&driver, &QTimer::timeout, [&] {
        if (!WaitingForMessages() || QApplication::activeModalWidget() || next == steps.size()) return;
        // The index moves on before the step runs, so a tick during a nested event loop cannot
        // start the same step again.
        steps[next++]();
    });
    driver.start(5);
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [] {
        ADD_FAILURE() << "the workbench did not end";
        PostQuitMessage(99);
    });
    watchdog.start(60000);
    // WinMain takes a writable char*, so it gets a copy that lives until it returns.
    std::string line = commandLine;
    return WinMain(ApplicationInstance(), nullptr, line.data(), SW_SHOWDEFAULT);
}

HWND MainWindow() { return FindWindowByTitle("Color Operation"); }

void Choose(const QString& menuTitle, const QString& itemText) {
    QMenuBar* bar = WidgetOf(MainWindow())->findChild<QMenuBar*>();
    ASSERT_NE(bar, nullptr);
    for (QAction* menu : bar->actions()) {
        if (menu->text() != menuTitle || !menu->menu()) continue;
        for (QAction* item : menu->menu()->actions())
            if (item->text() == itemText) return item->trigger();
    }
    FAIL() << "no menu item " << itemText.toStdString();
}
