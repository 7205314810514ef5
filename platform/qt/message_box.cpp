// Modal message boxes.
#include <QMessageBox>

#include "platform/qt/window_objects.h"

namespace {
constexpr UINT kIconBits = 0xF0;
}

int WINAPI MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    WindowBase* ownerWindow = WindowBase::Live(owner);
    QMessageBox box(ownerWindow ? ownerWindow->Widget() : nullptr);
    box.setWindowTitle(QString::fromLatin1(caption ? caption : "Error"));  // Win32's caption for none
    box.setTextFormat(Qt::PlainText);
    box.setText(QString::fromLatin1(text ? text : ""));
    if ((type & kIconBits) == MB_ICONWARNING) box.setIcon(QMessageBox::Warning);
    box.setStandardButtons(QMessageBox::Ok);
    ModalScope disabled(ownerWindow);
    box.exec();
    return IDOK;
}
