/*
 * Paints the basic strokes of the pictures through a QPainter that Pen only borrows. Pen's
 * straight lines all end in block, which fills whole-pixel rectangles, while arrowheads and curves
 * turn antialiasing on between save and restore so that later strokes stay crisp. paintOnWhite
 * makes the canvas and lends its painter to the callback.
 */
#include "pen.h"

#include <QPainter>
#include <QPainterPath>
#include <QRect>

namespace Drawing {

namespace {

constexpr qreal ArrowLength = 8;
constexpr qreal ArrowHalfWidth = 4.5;

} // namespace

void drawBorder(QPainter &p, const QRect &r, const QColor &colour)
{
    p.fillRect(QRect(r.left(), r.top(), r.width(), 1), colour);
    // QRect's bottom() is top + height - 1, and right() likewise, so these strips stay inside r.
    p.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), colour);
    p.fillRect(QRect(r.left(), r.top(), 1, r.height()), colour);
    p.fillRect(QRect(r.right(), r.top(), 1, r.height()), colour);
}

QImage paintOnWhite(int width, int height, qreal scale,
                    const std::function<void(QPainter &)> &paint)
{
    // Device pixels, rounded: 503 wide at scale 1.5 gives 755.
    QImage image(qRound(width * scale), qRound(height * scale), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.scale(scale, scale);
    paint(p);
    // Painting must finish before the image is returned, while p is still in scope.
    p.end();
    return image;
}

void Pen::block(int x1, int y1, int x2, int y2)
{
    // Both ends are inclusive, hence the + 1: x1 = x2 = 20 fills one column.
    p.fillRect(QRectF(x1, y1, x2 - x1 + 1, y2 - y1 + 1), ink);
}

void Pen::shaft(bool horizontal, int at, int from, int to, int gapLo, int gapHi)
{
    auto line = [&](int a, int b) {
        if (horizontal)
            hline(at, a, b);
        else
            vline(at, a, b);
    };
    // The default gap 0..-1 is empty and leaves the line whole; 165..300 with gap 212..259 draws
    // 165..211 and 260..300.
    if (gapLo <= gapHi) {
        line(from, gapLo - 1);
        line(gapHi + 1, to);
    } else {
        line(from, to);
    }
}

void Pen::hshaft(int y, int x1, int x2, int gapLo, int gapHi)
{
    shaft(true, y, x1, x2, gapLo, gapHi);
}

void Pen::vshaft(int x, int y1, int y2, int gapLo, int gapHi)
{
    shaft(false, x, y1, y2, gapLo, gapHi);
}

void Pen::arrow(QPointF tip, int dx, int dy)
{
    const QPointF back(-dx * ArrowLength, -dy * ArrowLength);
    // A quarter turn from the direction: for (1, 0) the base corners lie 8 behind the tip and 4.5
    // to either side.
    const QPointF side(-dy * ArrowHalfWidth, dx * ArrowHalfWidth);
    const QPointF pts[3] = {tip, tip + back + side, tip + back - side};
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    p.drawPolygon(pts, 3);
    p.restore();
}

void Pen::hdimension(int y, int x1, int x2, int gapLo, int gapHi)
{
    hshaft(y, x1, x2, gapLo, gapHi);
    arrow(QPointF(x1 + 0.5, y + 0.5), -1, 0);
    arrow(QPointF(x2 + 0.5, y + 0.5), 1, 0);
}

void Pen::vdimension(int x, int y1, int y2, int gapLo, int gapHi)
{
    vshaft(x, y1, y2, gapLo, gapHi);
    arrow(QPointF(x + 0.5, y1 + 0.5), 0, -1);
    arrow(QPointF(x + 0.5, y2 + 0.5), 0, 1);
}

void Pen::smoothPath(const QPainterPath &path, const QPen &outline, const QBrush &fill)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(outline);
    p.setBrush(fill);
    p.drawPath(path);
    p.restore();
}

} // namespace Drawing
