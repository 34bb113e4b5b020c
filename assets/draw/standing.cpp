#include "drawing.h"
#include "pen.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

// The standing figure: a front-view stick figure with the dimension lines the
// estimate labels sit on. Coordinates are pixels of the 503 x 470 picture;
// a value n names the pixel row or column n, whose centre is n + 0.5.
// Axis-aligned strokes are filled rectangles on whole pixels, so they stay
// crisp at any integer scale; only curves and arrowheads are antialiased.

namespace {

const QColor Ink(0, 0, 0);

// Extension lines are dashed.
constexpr int Dash = 9;
constexpr int DashGap = 8;

// The shared lines plus the stick figure's own strokes, dashes and captions.
class StickPen : public Drawing::Pen
{
public:
    explicit StickPen(QPainter &p) : Drawing::Pen(p, Ink) {}

    // A 3 px body stroke centred on row or column `at`.
    void hbody(int y, int x1, int x2) { block(x1, y - 1, x2, y + 1); }
    void vbody(int x, int y1, int y2) { block(x - 1, y1, x + 1, y2); }

    // Dashes of about Dash px with DashGap px between, stretched so that
    // both ends of the extent are inked.
    void dashes(bool horizontal, int at, int from, int to)
    {
        const int length = to - from + 1;
        const int count = qMax(1, int(std::lround(qreal(length + DashGap) / (Dash + DashGap))));
        const qreal dash = qreal(length - DashGap * (count - 1)) / count;
        for (int k = 0; k < count; ++k) {
            const int a = from + int(std::lround(k * (dash + DashGap)));
            const int b = (k == count - 1) ? to : from + int(std::lround(k * (dash + DashGap) + dash)) - 1;
            if (horizontal)
                hline(at, a, b);
            else
                vline(at, a, b);
        }
    }
    void hdashes(int y, int x1, int x2) { dashes(true, y, x1, x2); }
    void vdashes(int x, int y1, int y2) { dashes(false, x, y1, y2); }

    // Open joint circle, about 9 px across, hiding the stroke under it.
    void joint(int x, int y)
    {
        p.save();
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(QPen(Ink, 2));
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(x + 0.5, y + 0.5), 3.5, 3.5);
        p.restore();
    }

    // Text in a small sans-serif face, its ink spanning the width of the
    // pixel box x1..x2 and centred on its rows. Both captions share one glyph
    // height, that of the smaller box; `tracking` tightens the longer one so
    // that its glyphs are hardly squeezed.
    void caption(const QString &text, int x1, int y1, int x2, int y2, qreal tracking = 0)
    {
        constexpr qreal GlyphHeight = 9;
        QFont font(QStringLiteral("Liberation Sans"));
        font.setPixelSize(10);
        font.setHintingPreference(QFont::PreferNoHinting);
        font.setLetterSpacing(QFont::AbsoluteSpacing, tracking);
        QPainterPath path;
        path.addText(0, 0, font, text);
        const QRectF inked = path.boundingRect();
        const qreal width = x2 - x1 + 1;
        QTransform fit;
        fit.translate(x1, y1 + (y2 - y1 + 1 - GlyphHeight) / 2);
        fit.scale(width / inked.width(), GlyphHeight / inked.height());
        fit.translate(-inked.left(), -inked.top());
        smoothPath(fit.map(path), Qt::NoPen, Ink);
    }
};

void drawExtensionLines(StickPen &pen)
{
    pen.hdashes(11, 33, 467);   // top of the head
    pen.hdashes(35, 55, 238);   // eyes
    pen.hdashes(66, 63, 300);   // chin
    pen.hdashes(99, 78, 172);   // left shoulder joint
    pen.hdashes(126, 280, 387); // chest bar
    pen.hdashes(161, 101, 172); // elbow of the hanging arm
    pen.hdashes(198, 265, 355); // right hip joint
    pen.hdashes(221, 111, 172); // wrist of the hanging arm
    pen.hdashes(222, 186, 470); // crotch
    pen.hdashes(264, 125, 175); // fingertip of the hanging arm
    pen.hdashes(294, 265, 325); // right knee
    pen.hdashes(390, 265, 310); // right ankle
}

void drawBody(StickPen &pen)
{
    QPainter &p = pen.p;

    pen.hbody(407, 13, 486); // floor

    // Head and eyes.
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(Ink, 3));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(225.5, 39), 19, 26.5);
    p.restore();
    pen.block(212, 33, 223, 35);
    pen.block(228, 33, 239, 35);

    // Spine, broken where the chest-breadth caption goes.
    pen.vbody(225, 67, 139);
    pen.vbody(225, 154, 198);

    pen.hbody(99, 175, 445);      // shoulders and the outstretched arm
    pen.vbody(175, 99, 264);      // hanging arm
    pen.block(191, 125, 270, 127); // chest bar

    // Pelvis: the line between the hips and the two lobes under it.
    pen.hbody(198, 186, 263);
    QPainterPath lobes;
    lobes.moveTo(186.5, 200);
    lobes.cubicTo(188, 213, 195, 221, 205.5, 221);
    lobes.cubicTo(214, 221, 220, 215.5, 225.5, 215.5);
    lobes.cubicTo(231, 215.5, 237, 221, 245.5, 221);
    lobes.cubicTo(256, 221, 262, 213, 263.5, 200);
    pen.smoothPath(lobes, QPen(Ink, 3, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin), Qt::NoBrush);

    // Legs and feet.
    pen.vbody(187, 199, 405);
    pen.vbody(263, 199, 405);
    pen.block(177, 403, 195, 405);
    pen.block(253, 403, 272, 405);

    // Joints.
    for (int x : {175, 276, 340, 399})
        pen.joint(x, 99);
    pen.joint(175, 161);
    pen.joint(175, 221);
    pen.joint(186, 199);
    pen.joint(263, 199);
    for (int x : {187, 263}) {
        pen.joint(x, 294);
        pen.joint(x, 390);
    }
}

void drawHeights(StickPen &pen)
{
    pen.vdimension(37, 11, 407, 90, 132);   // stature (the input sits in the gap)
    pen.vdimension(53, 35, 407, 132, 175);  // eyes
    pen.vdimension(69, 66, 407, 173, 215);  // chin
    pen.vdimension(84, 99, 407, 210, 253);  // shoulder
    pen.vdimension(100, 161, 407, 246, 289); // elbow
    pen.vdimension(114, 221, 407, 285, 332); // wrist
    pen.vdimension(130, 264, 407, 322, 364); // fingertip
    pen.vdimension(320, 294, 407, 329, 372); // knee
    pen.vdimension(350, 198, 407, 282, 325); // hip joint
    pen.vdimension(379, 126, 407, 247, 290); // chest bar
    pen.vdimension(465, 11, 222, 97, 153);   // head to crotch
    pen.vdimension(292, 11, 66, 30, 46);     // head
}

void drawWidths(StickPen &pen)
{
    // Spine to fingertip along the outstretched arm, one segment per bone.
    const int ticks[] = {275, 340, 399, 445};
    for (int x : ticks)
        pen.vline(x, 74, 94);
    pen.hshaft(79, 227, 275);
    pen.arrow(QPointF(227, 79.5), -1, 0);
    pen.hshaft(79, 275, 340, 289, 329);
    pen.hshaft(79, 340, 399, 353, 385);
    pen.hshaft(79, 399, 445);
    for (int x : ticks) {
        pen.arrow(QPointF(x + 0.5, 79.5), 1, 0);
        if (x != ticks[3])
            pen.arrow(QPointF(x + 0.5, 79.5), -1, 0);
    }

    // Shoulder breadth, from the hanging arm to the far shoulder joint.
    pen.vline(275, 104, 117);
    pen.hshaft(116, 177, 275, 228, 265);
    pen.arrow(QPointF(177, 116.5), -1, 0);
    pen.arrow(QPointF(275.5, 116.5), 1, 0);

    // Chest breadth between ticks hanging from the chest bar.
    pen.vline(191, 128, 149);
    pen.vline(258, 128, 149);
    pen.hdimension(147, 191, 258, 203, 243);

    // Hip breadth between the legs.
    pen.hshaft(245, 189, 261, 205, 244);
    pen.arrow(QPointF(189, 245.5), -1, 0);
    pen.arrow(QPointF(262, 245.5), 1, 0);

    // Foot width: too short for arrows inside, so they come from outside.
    pen.vline(177, 409, 430);
    pen.vline(195, 409, 430);
    pen.hline(425, 154, 176);
    pen.hline(425, 196, 215);
    pen.arrow(QPointF(177.5, 425.5), 1, 0);
    pen.arrow(QPointF(195.5, 425.5), -1, 0);
    pen.caption(QStringLiteral("Largura dos p\u00e9s"), 148, 449, 215, 457);

    // Foot length: the foot drawn again as a bar below the floor.
    pen.block(243, 424, 301, 426);
    pen.vline(243, 427, 453);
    pen.vline(301, 427, 453);
    pen.hline(448, 243, 301);
    pen.arrow(QPointF(243.5, 448.5), -1, 0);
    pen.arrow(QPointF(301.5, 448.5), 1, 0);
    pen.caption(QStringLiteral("Comprimento dos p\u00e9s"), 227, 455, 310, 465, -0.5);
}

} // namespace

QImage Drawing::Standing(qreal scale)
{
    return paintOnWhite(503, 470, scale, [](QPainter &p) {
        StickPen pen(p);
        drawBody(pen);
        drawExtensionLines(pen);
        drawHeights(pen);
        drawWidths(pen);
    }).convertToFormat(QImage::Format_Grayscale8);
}
