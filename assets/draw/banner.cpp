// The credits banner shown in the page area: product name, what it does,
// where the proportions come from and what the numbers are worth.

#include "drawing.h"
#include "pen.h"

#include <QFont>
#include <QPainter>
#include <QString>

namespace {

const QColor Heading(27, 74, 88);
const QColor Body(55, 55, 55);
const QColor Note(95, 95, 95);

constexpr int Width = 360;
constexpr int Height = 100;

QFont font(bool narrow, int pixels, bool bold, bool italic = false)
{
    const QStringList families = narrow
        ? QStringList{QStringLiteral("Liberation Sans Narrow"), QStringLiteral("Arial Narrow")}
        : QStringList{QStringLiteral("Liberation Sans"), QStringLiteral("Arial")};
    QFont f(families.first());
    f.setFamilies(families);
    f.setPixelSize(pixels);
    f.setBold(bold);
    f.setItalic(italic);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

} // namespace

namespace Drawing {

QImage Banner(qreal scale)
{
    const int s = qMax(1, qRound(scale));
    QImage image(Width * s, Height * s, QImage::Format_RGB32);
    image.fill(Qt::white);

    QPainter p(&image);
    p.scale(s, s);
    p.setRenderHint(QPainter::Antialiasing, false);

    // Heading band in the frame colour with the figure mark and the name.
    p.fillRect(QRect(0, 0, Width, 30), FrameColour);
    p.fillRect(QRect(0, 30, Width, 1), FrameEdge);
    p.drawImage(QRect(6, 3, 24, 24), Icon(24 * s));

    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.setPen(Qt::white);
    p.setFont(font(false, 20, true));
    p.drawText(QPointF(38, 22), QStringLiteral("Quelmira"));

    const int left = 12;
    p.setPen(Heading);
    p.setFont(font(true, 12, true));
    p.drawText(QPointF(left, 47),
               QStringLiteral("Estimativas de comprimentos de partes do corpo a partir da estatura"));
    p.setPen(Body);
    p.setFont(font(true, 12, false));
    p.drawText(QPointF(left, 67),
               QStringLiteral("Proporções segmentares da estatura segundo Drillis e Contini (1966)"));
    p.setPen(Note);
    p.setFont(font(true, 12, false, true));
    p.drawText(QPointF(left, 85),
               QStringLiteral("Valores médios para adultos; não substituem a medição da pessoa."));

    // Thin rule between what the program does and where its numbers come from.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.fillRect(QRect(left, 54, Width - 2 * left, 1), QColor(200, 220, 226));

    // Outline, so the banner stands apart from the white page.
    drawBorder(p, QRect(0, 0, Width, Height), FrameEdge);
    p.end();
    return image;
}

} // namespace Drawing
