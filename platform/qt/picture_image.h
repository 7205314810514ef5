// A picture seen as a QImage for Qt's painters, sharing its pixels: valid
// while the picture keeps its size.
#pragma once

#include <QImage>

#include "platform/core/picture.h"

inline QImage ImageOf(Picture& picture) {
    if (picture.Empty()) return QImage();
    return QImage(reinterpret_cast<uchar*>(picture.Pixels.get()), picture.Width, picture.Height,
                  qsizetype(picture.Width) * 4, QImage::Format_RGB32);
}
