// The application icon: a standing figure beside a dimension line, on the
// frame colour. Drawn on a 32-unit grid so every size is the same drawing;
// the straight parts sit on whole units and stay crisp at 32 px.

#include "drawing.h"
#include "pen.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

namespace {

const QColor Figure(255, 255, 255);
const QColor Measure(255, 214, 64);

} // namespace

namespace Drawing {

QImage Icon(int size)
{
    size = qMax(16, size);
    QImage image(size, size, QImage::Format_RGB888);
    image.fill(FrameColour);

    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.scale(size / 32.0, size / 32.0);

    // One-unit darker edge, so the tile keeps its shape on light panels.
    p.fillRect(QRectF(0, 0, 32, 1), FrameEdge);
    p.fillRect(QRectF(0, 31, 32, 1), FrameEdge);
    p.fillRect(QRectF(0, 0, 1, 32), FrameEdge);
    p.fillRect(QRectF(31, 0, 1, 32), FrameEdge);

    // Figure: head, trunk, arms hanging slightly out, legs apart.
    p.setPen(Qt::NoPen);
    p.setBrush(Figure);
    p.drawEllipse(QPointF(13, 6.5), 3.2, 3.2);
    p.fillRect(QRectF(12, 10, 2, 10), Figure);               // trunk
    p.fillRect(QRectF(8, 11, 10, 2), Figure);                // shoulders
    QPen limb(Figure, 2, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    p.setPen(limb);
    p.setBrush(Qt::NoBrush);
    p.drawLine(QPointF(9, 12), QPointF(7, 20));              // arms
    p.drawLine(QPointF(17, 12), QPointF(19, 20));
    p.drawPolyline(QPolygonF({QPointF(9.5, 28.5), QPointF(13, 19),   // legs
                              QPointF(16.5, 28.5)}));
    p.setPen(Qt::NoPen);
    p.fillRect(QRectF(7, 28, 13, 1), Figure);                // floor

    // Dimension line from the top of the head to the floor.
    p.fillRect(QRectF(21, 3, 8, 1), Measure);                // extension ticks
    p.fillRect(QRectF(21, 28, 8, 1), Measure);
    p.fillRect(QRectF(24, 8, 2, 16), Measure);
    p.setBrush(Measure);
    p.drawPolygon(QPolygonF({QPointF(25, 4), QPointF(27.5, 9), QPointF(22.5, 9)}));
    p.drawPolygon(QPolygonF({QPointF(25, 28), QPointF(27.5, 23), QPointF(22.5, 23)}));
    p.end();
    return image;
}

} // namespace Drawing
