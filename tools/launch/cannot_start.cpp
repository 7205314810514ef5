/*
 * Blocks in a warning box until the user dismisses the given reason.
 */
#include "tools/launch/cannot_start.h"

#include <QMessageBox>

void ShowCannotStart(const std::string& reason) {
    QMessageBox box(QMessageBox::Warning, "Color Operation", QString::fromLocal8Bit(reason), QMessageBox::Ok);
    box.exec();
}
