// The window chrome: a blue-green frame around the white page, the glyph
// boxes the hot spots sit on, the grip strip and the side texts. The hot
// spots are placed by the window, so every box here is at a fixed pixel.

#include "drawing.h"
#include "pen.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QRect>
#include <QString>

#include <cstdlib>
#include <vector>

namespace {

const QColor BoxFill(38, 104, 123);
const QColor BoxBorder(170, 212, 224);
const QColor GripLine(120, 184, 202);
const QColor SideText(150, 200, 214);
const QColor CreditText(190, 190, 190);

constexpr int Width = 750;
constexpr int Height = 570;

// Everything the frame colour covers, in picture pixels.
const QRect FrameParts[] = {
    QRect(0, 0, 29, 570),     // left strip, all the window keeps when rolled up
    QRect(29, 0, 677, 30),    // top band with the title slot
    QRect(663, 30, 43, 485),  // right bar, ends above the view buttons
    QRect(29, 30, 14, 540),   // left margin of the page
    QRect(29, 541, 635, 29),  // bottom band with the hint line
};
const QRect Page(43, 30, 620, 511);       // white field under the panels
const QRect TitleSlot(40, 5, 625, 21);    // black behind the title line (42,7,621,17)

const QRect CloseBox(4, 4, 21, 21);
const QRect MinimiseBox(4, 29, 21, 21);
const QRect GripBox(4, 56, 21, 508);
const QRect HelpBox(681, 4, 21, 21);
const QRect InfoBox(681, 29, 21, 21);

QFont boldFont(int pixels)
{
    QFont font(QStringLiteral("Liberation Sans"));
    font.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("Arial")});
    font.setPixelSize(pixels);
    font.setBold(true);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

QRect scaled(const QRect &r, int s)
{
    return QRect(r.x() * s, r.y() * s, r.width() * s, r.height() * s);
}

// The frame body with a one-pixel dark contour wherever it meets black,
// the page or the title slot: worked out per device pixel so that it stays
// exactly one picture pixel wide at every scale.
void paintFrameBody(QImage &image, int s)
{
    const int w = image.width();
    const int h = image.height();
    std::vector<unsigned char> mask(size_t(w) * size_t(h), 0);
    auto mark = [&](const QRect &r, unsigned char v) {
        const QRect d = scaled(r, s).intersected(QRect(0, 0, w, h));
        for (int y = d.top(); y <= d.bottom(); ++y)
            std::fill_n(mask.begin() + ptrdiff_t(y) * w + d.left(), d.width(), v);
    };
    for (const QRect &r : FrameParts)
        mark(r, 1);
    mark(Page, 0);
    mark(TitleSlot, 0);

    auto inFrame = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < w && y < h && mask[size_t(y) * w + x];
    };
    const QRgb body = Drawing::FrameColour.rgb();
    const QRgb edge = Drawing::FrameEdge.rgb();
    for (int y = 0; y < h; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            if (!inFrame(x, y))
                continue;
            const bool border = !inFrame(x - s, y) || !inFrame(x + s, y)
                || !inFrame(x, y - s) || !inFrame(x, y + s);
            line[x] = border ? edge : body;
        }
    }
}

// A glyph box: one-pixel light border around a slightly darker fill.
void paintBox(QPainter &p, const QRect &r)
{
    p.fillRect(r, BoxFill);
    Drawing::drawBorder(p, r, BoxBorder);
}

// The cross is set per device pixel: two diagonal bands, each three device
// pixels across at 1x, so it stays symmetric and free of blur.
void paintCross(QImage &image, const QRect &box, int s)
{
    const int from = (box.left() + 5) * s;
    const int to = (box.left() + 16) * s - 1;
    const int top = (box.top() + 5) * s;
    const QRgb white = qRgb(255, 255, 255);
    for (int dy = 0; dy <= to - from; ++dy) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(top + dy));
        for (int dx = 0; dx <= to - from; ++dx) {
            if (std::abs(dx - dy) <= s || std::abs(dx + dy - (to - from)) <= s)
                line[from + dx] = white;
        }
    }
}

void paintUnderscore(QPainter &p, const QRect &box)
{
    p.fillRect(QRect(box.left() + 5, box.top() + 14, 11, 2), Qt::white);
}

void paintLetterI(QPainter &p, const QRect &box)
{
    const int x = box.left();
    const int y = box.top();
    p.fillRect(QRect(x + 9, y + 4, 3, 3), Qt::white);    // dot
    p.fillRect(QRect(x + 7, y + 8, 5, 2), Qt::white);    // top serif and stem
    p.fillRect(QRect(x + 9, y + 10, 3, 5), Qt::white);   // stem
    p.fillRect(QRect(x + 7, y + 15, 7, 2), Qt::white);   // foot
}

void paintQuestionMark(QPainter &p, const QRect &box)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.setFont(boldFont(16));
    p.setPen(Qt::white);
    p.drawText(box.adjusted(1, 1, 0, 0), Qt::AlignCenter, QStringLiteral("?"));
    p.restore();
}

// Text that reads from bottom to top, starting at `start` (its left end
// before turning) with its baseline on x = baselineX.
void paintUpwardText(QPainter &p, const QString &text, const QFont &font,
                     const QColor &colour, qreal baselineX, qreal start)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.setFont(font);
    p.setPen(colour);
    p.translate(baselineX, start);
    p.rotate(-90);
    p.drawText(QPointF(0, 0), text);
    p.restore();
}

void paintGrip(QPainter &p)
{
    paintBox(p, GripBox);

    const QFont font = boldFont(14);
    const QFontMetrics metrics(font);
    const QString name = QStringLiteral("Quelmira");
    const int nameLength = metrics.horizontalAdvance(name);
    const int nameStart = GripBox.bottom() - 8;          // bottom end of the word
    const int linesEnd = nameStart - nameLength - 10;    // lines stop above it

    for (int x : {GripBox.left() + 6, GripBox.left() + 10, GripBox.left() + 14})
        p.fillRect(QRect(x, GripBox.top() + 8, 1, linesEnd - GripBox.top() - 8), GripLine);

    // Turned upwards, the letters' height runs across the strip: centre
    // their inked extent on it.
    const QRectF ink = QFontMetricsF(font).tightBoundingRect(name);
    const qreal baseline = GripBox.left() + GripBox.width() / 2.0
        - (ink.top() + ink.bottom()) / 2.0;
    paintUpwardText(p, name, font, Qt::white, baseline, nameStart);
}

void paintSideTexts(QPainter &p)
{
    // On black along the right edge, both lines starting just above the
    // view buttons.
    const int start = 505;
    paintUpwardText(p, QStringLiteral("Software de estimativas antropométricas"),
                    boldFont(13), SideText, 722, start);
    QFont credit = boldFont(12);
    credit.setBold(false);
    paintUpwardText(p, QStringLiteral("Equipe Quelmira"), credit, CreditText, 740, start);
}

} // namespace

namespace Drawing {

QImage Frame(qreal scale)
{
    const int s = qMax(1, qRound(scale));
    QImage image(Width * s, Height * s, QImage::Format_RGB32);
    image.fill(Qt::black);
    paintFrameBody(image, s);

    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing, false);
        p.scale(s, s);
        p.fillRect(Page, Qt::white);
        for (const QRect &box : {CloseBox, MinimiseBox, HelpBox, InfoBox})
            paintBox(p, box);
        paintUnderscore(p, MinimiseBox);
        paintLetterI(p, InfoBox);
        paintQuestionMark(p, HelpBox);
        paintGrip(p);
        paintSideTexts(p);
    }
    paintCross(image, CloseBox, s);
    return image;
}

} // namespace Drawing
