// GDI drawing: pens, lines and text on a context's picture.
#include <QApplication>
#include <QFontMetrics>
#include <QPainter>

#include "platform/qt/gdi_objects.h"
#include "platform/core/line_raster.h"

// Every pen draws solid and one pixel wide, as the chart's pen does.
HPEN WINAPI CreatePenIndirect(const LOGPEN* logPen) {
    if (!logPen) return nullptr;
    auto* pen = new Pen;
    pen->color = logPen->lopnColor;
    return HandleOf<HPEN>(pen);
}

BOOL WINAPI MoveToEx(HDC dc, int x, int y, LPPOINT previous) {
    DeviceContext* context = LiveDeviceContext(dc);
    if (!context) return FALSE;
    if (previous) *previous = context->position;
    context->position = {x, y};
    return TRUE;
}

BOOL WINAPI LineTo(HDC dc, int x, int y) {
    DeviceContext* context = LiveDeviceContext(dc);
    if (!context) return FALSE;
    if (QImage* target = context->Target(); target && !target->isNull()) {
        const QRgb color = ColorOf(context->pen->color);
        const int width = target->width(), height = target->height();
        uchar* bits = target->bits();
        const qsizetype stride = target->bytesPerLine();
        ForEachLinePixelWithin(
            context->position.x, context->position.y, x, y, width, height,
            [&](int px, int py) { reinterpret_cast<QRgb*>(bits + py * stride)[px] = color; });
    }
    context->position = {x, y};
    return TRUE;
}

// The context's default font is the platform's (Qt's default font); text is
// black on an opaque white background, its top left corner at (x, y).
BOOL WINAPI TextOutA(HDC dc, int x, int y, LPCSTR text, int length) {
    DeviceContext* context = LiveDeviceContext(dc);
    if (!context || !text || length < 0) return FALSE;
    QImage* target = context->Target();
    if (!target || target->isNull()) return TRUE;
    QFont font = QApplication::font();
    font.setStyleStrategy(QFont::NoAntialias);
    const QString string = QString::fromLatin1(text, length);
    const QFontMetrics metrics(font);
    QPainter painter(target);
    painter.setFont(font);
    painter.fillRect(QRect(x, y, metrics.horizontalAdvance(string), metrics.height()), Qt::white);
    painter.setPen(Qt::black);
    painter.drawText(x, y + metrics.ascent(), string);
    return TRUE;
}
