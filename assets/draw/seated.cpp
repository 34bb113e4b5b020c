#include "drawing.h"
#include "pen.h"

#include <QPainter>
#include <QPainterPath>

#include <initializer_list>
#include <vector>

// The seated figure: side view on the left, front view on the right, with
// the dimension lines the estimate labels sit on. Coordinates are pixels of
// the 600 x 470 picture; a value n names the pixel row or column n, whose
// centre is n + 0.5. Dimension and extension lines are filled rectangles on
// whole pixels so they stay crisp at any integer scale; the body outline is
// antialiased.

namespace {

// A neutral tone: the picture is stored in colour, but a window that finds
// every pixel neutral keeps it one byte a pixel.
const QColor Ink(28, 28, 28);
constexpr qreal Outline = 2;      // body strokes
constexpr qreal PhantomLine = 1.3; // dashed arm positions

// Closed or open outlines made of smooth runs (Catmull-Rom through the given
// points, as cubic Beziers) and straight pieces.
class Shape
{
public:
    explicit Shape(QPointF start) { path.moveTo(start); }

    Shape &curve(std::initializer_list<QPointF> points)
    {
        std::vector<QPointF> p;
        p.push_back(path.currentPosition());
        p.insert(p.end(), points.begin(), points.end());
        const int n = int(p.size());
        for (int i = 0; i + 1 < n; ++i) {
            const QPointF before = p[i > 0 ? i - 1 : i];
            const QPointF after = p[i + 2 < n ? i + 2 : i + 1];
            path.cubicTo(p[i] + (p[i + 1] - before) / 6, p[i + 1] - (after - p[i]) / 6, p[i + 1]);
        }
        return *this;
    }
    Shape &line(QPointF to)
    {
        path.lineTo(to);
        return *this;
    }
    QPainterPath closed()
    {
        path.closeSubpath();
        return path;
    }
    QPainterPath open() const { return path; }

private:
    QPainterPath path;
};

// Front-view parts are drawn for the picture's left side and mirrored.
constexpr qreal FrontAxis = 449;
QPainterPath mirrored(const QPainterPath &path)
{
    return QTransform(-1, 0, 0, 1, 2 * FrontAxis, 0).map(path);
}

// The shared lines plus the outlined body parts and arm positions.
class OutlinePen : public Drawing::Pen
{
public:
    explicit OutlinePen(QPainter &p) : Drawing::Pen(p, Ink) {}

    // Too short for a caption between the arrows: they come from outside,
    // from row `above` down onto row a and from row `below` up onto row b.
    void vdimensionOutside(int x, int above, int a, int b, int below)
    {
        vline(x, above, a);
        vline(x, b, below);
        arrow(QPointF(x + 0.5, a + 0.5), 0, 1);
        arrow(QPointF(x + 0.5, b + 0.5), 0, -1);
    }

    // A body part: filled white so that it hides what lies behind it.
    void part(const QPainterPath &path)
    {
        smoothPath(path, QPen(Ink, Outline, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin), Qt::white);
    }
    // A detail line inside a part.
    void detail(const QPainterPath &path, qreal width = 1.4)
    {
        smoothPath(path, QPen(Ink, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin), Qt::NoBrush);
    }
    // An alternative arm position, dashed, hidden where the body covers it.
    void phantom(const QPainterPath &path, const QPainterPath &hiddenBy)
    {
        p.save();
        QPainterPath visible;
        visible.addRect(QRectF(0, 0, 600, 470));
        p.setClipPath(visible.subtracted(hiddenBy));
        QPen pen(Ink, PhantomLine, Qt::CustomDashLine, Qt::FlatCap, Qt::RoundJoin);
        pen.setDashPattern({4.5, 3});
        smoothPath(path, pen, Qt::NoBrush);
        p.restore();
    }
};

// Side view, facing right.

QPainterPath sideBody()
{
    return Shape({201, 133})
        // back of the head, neck, back and buttocks
        .curve({{190, 136.5}, {184.5, 146}, {183.5, 155}, {185.5, 165}, {189, 172},
                {187.5, 181}, {181, 190}, {171, 200}, {166.5, 214}, {166.5, 230},
                {169.5, 245}, {171.5, 256}, {169.5, 272}, {170.5, 286}, {174, 294.5},
                {181, 298}})
        .line({260, 298})
        // back of the knee, calf and heel
        .curve({{263.5, 302}, {264, 318}, {266, 336}, {269.5, 355}, {272, 366}})
        .curve({{269, 372}, {268, 378}, {271, 381.5}})
        .line({311, 381.5})
        // toe cap, instep, shin, knee
        .curve({{316.5, 379.5}, {316, 375}, {309, 371}, {297, 366}, {285.5, 358}})
        .curve({{284.5, 345}, {286, 325}, {288.5, 306}, {288, 294}, {284, 287.5},
                {276, 284}, {255, 279}, {232, 275}, {212, 272.5}, {206.5, 270.5}})
        // belly, chest, throat
        .curve({{213, 262}, {218.5, 248}, {220.5, 232}, {221, 216}, {218, 203},
                {211, 194}, {208.5, 185}, {211, 177.5}})
        // chin, mouth, nose, forehead
        .curve({{217, 174.5}, {219.5, 171}, {219.5, 167.5}, {221.5, 164.5}, {221, 161.5},
                {225, 158.5}, {222, 153}, {220, 147}, {219.5, 141}, {212, 134.5},
                {201, 133}})
        .closed();
}

// The near arm: upper arm hanging, forearm level, hand loosely closed.
QPainterPath sideArm()
{
    return Shape({186, 191.5})
        .curve({{177.5, 197}, {174.5, 214}, {175, 237}, {177.5, 251}, {181.5, 258.8}})
        .curve({{195, 258.8}, {215, 258.3}, {233, 257}})
        .curve({{240, 260.3}, {250, 262}, {259, 260.5}, {263.5, 256.5}, {264.8, 251},
                {262.5, 246.5}, {255, 244}, {245, 243.6}, {238, 244.8}, {233, 246.5}})
        .curve({{215, 244}, {199, 241}, {196.5, 226}, {197.5, 207}, {193, 196}, {186, 191.5}})
        .closed();
}

// The same arm raised straight up, open hand, thumb forward.
QPainterPath sideRaisedArm()
{
    return Shape({172, 205})
        .curve({{169.5, 178}, {170.5, 148}, {172, 125}, {173.5, 100}, {173, 88},
                {172.5, 72}, {174.5, 60}, {180, 53.8}, {185.5, 57}, {187, 68},
                {187.5, 76}})
        .curve({{193, 80}, {195.5, 85}, {191, 88}, {187.5, 93}})
        .curve({{190, 115}, {192.5, 138}, {195.5, 160}, {197.5, 182}, {198.5, 205}})
        .open();
}

// The same arm stretched forward at shoulder height, ending in a fist.
QPainterPath sideForwardArm()
{
    return Shape({195, 188})
        .curve({{230, 187}, {252, 187.5}, {272, 189}, {284, 190}, {292, 188.6},
                {299.2, 191}, {299.4, 199}, {296, 205.5}, {287, 206.5}, {281, 204},
                {260, 206}, {244, 208}, {220, 209.5}, {200, 211}})
        .open();
}

void drawSideView(OutlinePen &pen)
{
    pen.block(259, 382, 379, 383); // floor

    const QPainterPath body = sideBody();
    const QPainterPath arm = sideArm();
    pen.part(body);
    // Seat, in section under the thigh up to the knee; its level runs on to
    // the left as the base of the heights measured from it.
    pen.block(164, 299, 270, 301);
    pen.hline(300, 7, 163);
    pen.detail(Shape({195, 151}).curve({{191, 151.5}, {190, 157}, {192, 163}, {196, 164}}).open()); // ear
    QPainterPath eye;
    eye.addEllipse(QPointF(206, 149.5), 1.8, 1.3);
    pen.detail(eye, 1.2);
    pen.detail(Shape({203, 145}).curve({{207, 144}, {211, 145}}).open(), 1.2); // brow

    pen.part(arm);
    pen.detail(Shape({239, 248.5}).curve({{247, 247.5}, {254, 249.5}}).open(), 1.1); // thumb
    pen.detail(Shape({257, 251.5}).curve({{259.5, 254.5}, {259, 259}}).open(), 1.1); // fingers

    const QPainterPath hidden = body.united(arm);
    pen.phantom(sideRaisedArm(), hidden);
    pen.phantom(sideForwardArm(), hidden);
    pen.phantom(Shape({291.5, 190}).curve({{290.5, 198}, {291.5, 205}}).open(), hidden); // fist
}

// Front view. Parts are drawn for the picture's left side and mirrored
// about the body's axis.

// A closed outline from a half that runs from the axis round the left side
// back to the axis.
QPainterPath symmetric(const QPainterPath &half)
{
    QPainterPath whole = half;
    whole.connectPath(mirrored(half).toReversed());
    whole.closeSubpath();
    return whole;
}

// Trunk with the neck; the head covers the neck's top.
QPainterPath frontTrunk()
{
    return symmetric(Shape({FrontAxis, 166})
        .line({441, 166})
        .curve({{441.5, 178}, {438.5, 185}, {430, 188}, {420, 190}, {412, 193.5},
                {408.8, 200}, {409, 207}})
        .curve({{414, 211}, {418.5, 213}})
        .curve({{420, 235}, {422, 255}, {422.5, 265}, {417.5, 287}, {418, 298}})
        .line({FrontAxis, 298})
        .open());
}

QPainterPath frontHead()
{
    return symmetric(Shape({FrontAxis, 133})
        .curve({{439, 135.5}, {434, 144}, {433.5, 156}, {436, 166}, {442, 173}, {FrontAxis, 175.5}})
        .open());
}

QPainterPath frontUpperArm()
{
    return Shape({413, 192.5})
        .curve({{409, 198}, {408.5, 212}, {409, 230}, {410, 245}, {413, 253}, {419, 255},
                {423.5, 248}})
        .curve({{424, 232}, {422.5, 216}, {419, 204}, {413, 192.5}})
        .closed();
}

// The forearm points at the viewer; the fist hides it.
QPainterPath frontFist()
{
    return Shape({414, 236.5})
        .curve({{410.7, 242}, {410.6, 252}, {410.8, 259}, {414, 264}, {420, 265}, {425.5, 262.5},
                {428, 255}, {428, 244}, {424, 237}, {418, 235.5}, {414, 236.5}})
        .closed();
}

// Both thighs, foreshortened, between the hips and the knees.
QPainterPath frontThighs()
{
    return symmetric(Shape({FrontAxis, 277})
        .curve({{444, 273.5}, {430, 272.5}, {421.5, 275.5}, {418.5, 282}, {418.5, 299}})
        .line({FrontAxis, 299})
        .open());
}

QPainterPath frontLeg()
{
    return Shape({438.5, 285.5})
        .curve({{431, 288}, {428.6, 296}, {428.5, 312}, {428, 330}, {430, 350}, {433, 366}})
        // shoe seen from the front
        .curve({{428.5, 373}, {427.5, 381}, {431, 388.5}})
        .line({445, 388.5})
        .curve({{448.5, 384}, {448, 374}, {446, 366}})
        .curve({{448.5, 345}, {448.8, 320}, {448.8, 295}, {446, 287.5}, {438.5, 285.5}})
        .closed();
}

QPainterPath frontSpreadArm(bool right)
{
    const QPainterPath arm = Shape({420, 187})
        .curve({{395, 185.5}, {365, 184.8}, {335, 184.5}, {320, 184.6}, {312, 183.8},
                {308, 187.5}, {307.8, 196}, {311, 200}, {322, 200.5}, {329, 198.5},
                {360, 199.5}, {378, 200.5}, {398, 203}, {415, 208}})
        .open();
    if (!right)
        return arm;
    // The right arm reaches a little further, to the far end of the span.
    const qreal attach = 420, leftFront = 307.8, rightFront = 591.9;
    const qreal mirroredAttach = 2 * FrontAxis - attach;
    const qreal k = (rightFront - mirroredAttach) / (attach - leftFront);
    return QTransform(-k, 0, 0, 1, mirroredAttach + k * attach, 0).map(arm);
}

void drawFrontView(OutlinePen &pen)
{
    const QPainterPath trunk = frontTrunk();
    const QPainterPath head = frontHead();
    pen.part(trunk);
    pen.part(head);

    for (bool right : {false, true}) {
        auto side = [right](const QPainterPath &path) { return right ? mirrored(path) : path; };
        QPainterPath eye;
        eye.addEllipse(QPointF(442, 149.5), 2.2, 1.3);
        pen.detail(side(eye), 1.2);
        pen.detail(side(Shape({438, 145}).curve({{442, 143.8}, {446, 145}}).open()), 1.2); // brow
        pen.detail(side(Shape({433.8, 150}).curve({{430.5, 151}, {430.5, 158}, {433.8, 163}}).open())); // ear
        pen.detail(side(Shape({441, 195}).curve({{433, 197.5}, {427, 203}}).open()), 1.1); // collarbone
    }
    pen.detail(Shape({448, 152}).curve({{446.5, 160}, {449, 162}, {451, 161}}).open(), 1.2); // nose
    pen.detail(Shape({445, 167.5}).curve({{449, 168}, {453, 167.5}}).open(), 1.2);     // mouth

    // Thighs, the front edge of the seat, then the lower legs before it.
    pen.part(frontThighs());
    pen.block(388, 298, 428, 300);
    pen.block(470, 298, 516, 300);
    for (bool right : {false, true}) {
        auto side = [right](const QPainterPath &path) { return right ? mirrored(path) : path; };
        pen.part(side(frontLeg()));
        pen.detail(side(Shape({433, 297}).curve({{438.5, 293.5}, {444, 297}}).open()), 1.1); // kneecap
    }

    // Arms hanging, forearms pointing at the viewer, fists beside the hips.
    QPainterPath arms = frontUpperArm();
    arms.addPath(mirrored(frontUpperArm()));
    for (bool right : {false, true}) {
        auto side = [right](const QPainterPath &path) { return right ? mirrored(path) : path; };
        pen.part(side(frontUpperArm()));
        pen.part(side(frontFist()));
        pen.detail(side(Shape({413, 245}).curve({{419, 243.5}, {425.5, 245}}).open()), 1.1); // thumb
    }

    const QPainterPath hidden = trunk.united(head).united(arms);
    pen.phantom(frontSpreadArm(false), hidden);
    pen.phantom(frontSpreadArm(true), hidden);
}

void drawExtensionLines(OutlinePen &pen)
{
    pen.hline(53, 12, 180);   // fingertips of the raised arm
    pen.hline(132, 36, 205);  // top of the head
    pen.hline(149, 69, 182);  // eye level
    pen.hline(260, 92, 181);  // underside of the elbow
    pen.hline(272, 131, 207); // top of the thigh
    pen.hline(285, 290, 381); // top of the knee
    pen.hline(300, 287, 336); // underside of the thigh at the knee
    pen.vline(165, 12, 196);  // the back
    pen.vline(300, 12, 189);  // front of the forward fist
    pen.vline(170, 289, 454); // back of the buttocks
    pen.vline(263, 323, 430); // back of the knee
    pen.vline(288, 332, 455); // front of the knee
    pen.vline(307, 35, 183);  // left fist of the spread arms
    pen.vline(592, 158, 182); // right fist of the spread arms
    for (int x : {408, 488})  // shoulders
        pen.vline(x, 89, 190);
    for (int x : {417, 480})  // hips
        pen.vline(x, 294, 417);
    for (int x : {410, 487})  // fists and forearms
        pen.vline(x, 260, 452);
}

void drawDimensions(OutlinePen &pen)
{
    pen.vdimension(20, 53, 300, 153, 200);  // raised fingertips
    pen.vdimension(48, 132, 300, 194, 240); // top of the head
    pen.vdimension(80, 149, 300, 195, 241); // eye level
    pen.vdimensionOutside(104, 223, 260, 300, 345); // elbow rest
    pen.vdimensionOutside(142, 234, 272, 300, 339); // thigh clearance
    pen.vdimension(335, 300, 383, 316, 363); // underside of the thigh
    pen.vdimension(371, 285, 383, 313, 358); // top of the knee
    pen.hdimension(23, 165, 300, 212, 259);  // forward reach
    pen.hdimension(44, 307, 590, 422, 469);  // span of the fists
    pen.hdimension(97, 408, 488, 426, 471);  // shoulders
    pen.hdimension(416, 170, 263, 193, 239); // buttock to back of the knee
    pen.hdimension(449, 170, 288, 205, 250); // buttock to front of the knee
    pen.hdimension(412, 417, 480);           // hips
    pen.hdimension(448, 410, 487, 424, 472); // fists and forearms
}

} // namespace

QImage Drawing::Seated(qreal scale)
{
    return paintOnWhite(600, 470, scale, [](QPainter &p) {
        OutlinePen pen(p);
        drawSideView(pen);
        drawFrontView(pen);
        drawExtensionLines(pen);
        drawDimensions(pen);
    });
}
