// GDI text on a context's picture, in Qt's fonts.
#include <QApplication>
#include <QFontMetrics>
#include <QPainter>

#include "platform/core/gdi_objects.h"
#include "platform/qt/picture_image.h"

// The context's default font is the platform's (Qt's default font); text is
// black on an opaque white background, its top left corner at (x, y).
BOOL WINAPI TextOutA(HDC dc, int x, int y, LPCSTR text, int length) {
    DeviceContext* context = LiveDeviceContext(dc);
    if (!context || !text || length < 0) return FALSE;
    Picture* target = context->Target();
    if (!target || target->Empty()) return TRUE;
    QImage image = ImageOf(*target);
    QFont font = QApplication::font();
    font.setStyleStrategy(QFont::NoAntialias);
    const QString string = QString::fromLatin1(text, length);
    const QFontMetrics metrics(font);
    QPainter painter(&image);
    painter.setFont(font);
    painter.fillRect(QRect(x, y, metrics.horizontalAdvance(string), metrics.height()), Qt::white);
    painter.setPen(Qt::black);
    painter.drawText(x, y + metrics.ascent(), string);
    return TRUE;
}
