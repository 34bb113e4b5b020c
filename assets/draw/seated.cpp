#include "drawing.h"

#include <QPainter>

QImage Drawing::Seated(qreal scale)
{
    QImage image(qRound(600 * scale), qRound(470 * scale), QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}
