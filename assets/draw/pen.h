#pragma once
// What the pictures draw alike: the frame's colours and one-pixel borders,
// and the figures' canvas, whole-pixel lines and dimension lines.

#include <QColor>
#include <QImage>
#include <QPointF>

#include <functional>

class QBrush;
class QPainter;
class QPainterPath;
class QPen;
class QRect;

namespace Drawing {

// The frame, the banner's heading and the icon's tile are one blue-green.
inline const QColor FrameColour(52, 130, 152);
inline const QColor FrameEdge(27, 74, 88);

// A one-pixel border just inside r.
void drawBorder(QPainter &p, const QRect &r, const QColor &colour);

// A white RGB32 picture of width x height at `scale`, painted by `paint` in
// the picture's own 1x pixels, antialiasing off to start with.
QImage paintOnWhite(int width, int height, qreal scale,
                    const std::function<void(QPainter &)> &paint);

// Lines of a figure in one ink. A value n names the pixel row or column n,
// whose centre is n + 0.5; the straight strokes are filled rectangles on
// whole pixels, so they stay crisp at any integer scale.
class Pen
{
public:
    Pen(QPainter &p, const QColor &ink) : p(p), ink(ink) {}

    // Pixels x1..x2 of rows y1..y2.
    void block(int x1, int y1, int x2, int y2);
    void hline(int y, int x1, int x2) { block(x1, y, x2, y); }
    void vline(int x, int y1, int y2) { block(x, y1, x, y2); }

    // A line over x1..x2 (or y1..y2), left blank over gapLo..gapHi for a label.
    void hshaft(int y, int x1, int x2, int gapLo = 0, int gapHi = -1);
    void vshaft(int x, int y1, int y2, int gapLo = 0, int gapHi = -1);

    // Filled arrowhead with its point at `tip`, pointing along (dx, dy).
    void arrow(QPointF tip, int dx, int dy);

    // A shaft with arrowheads pointing out onto both of its ends.
    void hdimension(int y, int x1, int x2, int gapLo = 0, int gapHi = -1);
    void vdimension(int x, int y1, int y2, int gapLo = 0, int gapHi = -1);

    // An antialiased path; the painter's state is left as it was.
    void smoothPath(const QPainterPath &path, const QPen &outline, const QBrush &fill);

    QPainter &p;
    const QColor ink;

private:
    void shaft(bool horizontal, int at, int from, int to, int gapLo, int gapHi);
};

} // namespace Drawing
