// Modal message boxes.
#include "platform/core/message_box.h"

#include <QMessageBox>

#include "platform/qt/window_objects.h"

void RunMessageBox(WindowHandle* owner, const MessageBoxContent& content) {
    QMessageBox box(WidgetOfHandle(owner));
    box.setWindowTitle(QString::fromLatin1(content.Caption));
    // Qt's default, AutoText, would show a text that looks like HTML as markup.
    box.setTextFormat(Qt::PlainText);
    box.setText(QString::fromLatin1(content.Text));
    if (content.Warning) box.setIcon(QMessageBox::Warning);
    box.setStandardButtons(QMessageBox::Ok);
    // Declared after the box, so it ends first, once exec() has returned.
    ModalScope disabled(owner);
    box.exec();
}
