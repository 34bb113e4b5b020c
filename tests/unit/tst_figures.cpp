// The standing and seated figure drawings: every line where the estimate
// labels expect it, checked on the drawing code's output and on the committed
// JPEG pictures (1x and 2x) through one set of checks, so a redrawn figure
// and a stale or re-encoded picture fail the same way.

#include "drawing.h"
#include "jpeg.h"
#include "jpegheader.h"

#include <QFile>
#include <QtTest>

namespace {

enum class Figure { Standing, Seated };
enum class Source { Drawn, Committed };

// Below Ink is a stroke, above Paper is blank; JPEG softening stays inside.
constexpr int Ink = 128;
constexpr int Paper = 200;

// Where each picture's pixel (0, 0) lies on its panel.
QPoint panelOffset(Figure figure)
{
    return figure == Figure::Standing ? QPoint(57, 13) : QPoint(8, 16);
}

QSize naturalSize(Figure figure)
{
    return figure == Figure::Standing ? QSize(503, 470) : QSize(600, 470);
}

QString fileName(Figure figure, int scale)
{
    return QLatin1String(figure == Figure::Standing ? "standing" : "seated")
        + QLatin1String(scale == 2 ? "@2x.jpg" : ".jpg");
}

QByteArray committedBytes(Figure figure, int scale)
{
    QFile file(QStringLiteral(QUELMIRA_ASSETS_DIR "/") + fileName(figure, scale));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A picture in its 1x coordinates, whatever its density.
struct Picture
{
    QImage image;
    int scale = 1;

    // The darkest shade over the device pixels of a rectangle of 1x pixels.
    int darkest(const QRect &r) const
    {
        int shade = 255;
        const QRect device(r.x() * scale, r.y() * scale, r.width() * scale, r.height() * scale);
        const QRect inside = device.intersected(image.rect());
        for (int y = inside.top(); y <= inside.bottom(); ++y)
            for (int x = inside.left(); x <= inside.right(); ++x)
                shade = qMin(shade, qGray(image.pixel(x, y)));
        return shade;
    }
    int darkest(int x, int y) const { return darkest(QRect(x, y, 1, 1)); }

    // 1x pixels of a rectangle with ink, counting partly inked ones at 2x.
    qreal inkIn(const QRect &r) const
    {
        const QRect device(r.x() * scale, r.y() * scale, r.width() * scale, r.height() * scale);
        const QRect inside = device.intersected(image.rect());
        int count = 0;
        for (int y = inside.top(); y <= inside.bottom(); ++y)
            for (int x = inside.left(); x <= inside.right(); ++x)
                count += qGray(image.pixel(x, y)) < Ink;
        return qreal(count) / (scale * scale);
    }
};

Picture picture(Figure figure, Source source, int scale)
{
    static QHash<int, Picture> cache;
    const int key = int(figure) * 4 + int(source) * 2 + (scale - 1);
    if (!cache.contains(key)) {
        QImage image;
        if (source == Source::Drawn)
            image = figure == Figure::Standing ? Drawing::Standing(scale) : Drawing::Seated(scale);
        else
            image = Jpeg::Decode(committedBytes(figure, scale));
        cache.insert(key, Picture{image, scale});
    }
    return cache.value(key);
}

struct SourceRow
{
    const char *name;
    Source source;
    int scale;
};
const SourceRow Sources[] = {
    {"drawn 1x", Source::Drawn, 1},
    {"drawn 2x", Source::Drawn, 2},
    {"committed 1x", Source::Committed, 1},
    {"committed 2x", Source::Committed, 2},
};

// A straight line of the figure that runs along its whole extent: extension
// lines, ticks, floors and the seat level. Positions are 1x pixels: `at` is
// the row of a horizontal line or the column of a vertical one, from..to its
// extent along it.
struct Line
{
    Figure figure;
    const char *name;
    Qt::Orientation orientation;
    int at, from, to;
    bool dashed;
};

constexpr auto H = Qt::Horizontal;
constexpr auto V = Qt::Vertical;
constexpr auto S = Figure::Standing;
constexpr auto T = Figure::Seated;

const Line Lines[] = {
    {S, "floor", H, 407, 13, 486, false},
    {S, "to the top of the head", H, 11, 33, 467, true},
    {S, "to the eyes", H, 35, 55, 238, true},
    {S, "to the chin", H, 66, 63, 300, true},
    {S, "to the left shoulder joint", H, 99, 78, 172, true},
    {S, "chest bar continued", H, 126, 280, 387, true},
    {S, "to the elbow", H, 161, 101, 172, true},
    {S, "to the right hip joint", H, 198, 265, 355, true},
    {S, "to the wrist", H, 221, 111, 172, true},
    {S, "crotch level", H, 222, 186, 470, true},
    {S, "to the fingertip", H, 264, 125, 175, true},
    {S, "to the right knee", H, 294, 265, 325, true},
    {S, "to the right ankle", H, 390, 265, 310, true},
    {S, "tick at the right shoulder", V, 275, 74, 94, false},
    {S, "tick at the elbow", V, 340, 74, 94, false},
    {S, "tick at the wrist", V, 399, 74, 94, false},
    {S, "tick at the fingertip", V, 445, 74, 94, false},
    {S, "tick under the right shoulder", V, 275, 105, 117, false},
    {S, "left chest tick", V, 191, 128, 149, false},
    {S, "right chest tick", V, 258, 128, 149, false},
    {S, "tick under the left foot's left end", V, 177, 409, 430, false},
    {S, "tick under the left foot's right end", V, 195, 409, 430, false},
    {S, "foot bar", H, 425, 243, 301, false},
    {S, "tick under the foot bar's left end", V, 243, 427, 453, false},
    {S, "tick under the foot bar's right end", V, 301, 427, 453, false},

    {T, "seat level", H, 300, 7, 270, false},
    {T, "side floor", H, 383, 259, 379, false},
    {T, "front seat bar left", H, 299, 388, 428, false},
    {T, "front seat bar right", H, 299, 470, 516, false},
    {T, "to the raised fingertips", H, 53, 12, 180, false},
    {T, "to the top of the head", H, 132, 36, 205, false},
    {T, "to eye level", H, 149, 69, 182, false},
    {T, "to the underside of the elbow", H, 260, 92, 181, false},
    {T, "to the top of the thigh", H, 272, 131, 207, false},
    {T, "to the top of the knee", H, 285, 290, 381, false},
    {T, "to the underside of the thigh", H, 300, 287, 336, false},
    {T, "up from the back", V, 165, 12, 196, false},
    {T, "up from the forward fist", V, 300, 12, 189, false},
    {T, "down from the buttocks", V, 170, 289, 454, false},
    {T, "down from the back of the knee", V, 263, 323, 430, false},
    {T, "down from the front of the knee", V, 288, 332, 455, false},
    {T, "up from the left spread fist", V, 307, 35, 183, false},
    {T, "tick at the right spread fist", V, 592, 158, 182, false},
    {T, "up from the left shoulder", V, 408, 89, 190, false},
    {T, "up from the right shoulder", V, 488, 89, 190, false},
    {T, "down from the left hip", V, 417, 294, 417, false},
    {T, "down from the right hip", V, 480, 294, 417, false},
    {T, "down from the left fist", V, 410, 262, 452, false},
    {T, "down from the right fist", V, 487, 262, 452, false},
};

// A dimension line between two levels `from` < `to`. Normally drawn between
// them, minus the gap, with arrowheads pointing out onto both levels; when
// the arrows come from outside, shafts run from outerFrom down to `from` and
// from outerTo back to `to`, and nothing is drawn between the levels.
struct Dimension
{
    Figure figure;
    const char *name;
    Qt::Orientation orientation;
    int at, from, to;
    int gapLo, gapHi; // gapLo > gapHi: no gap
    int outerFrom = 0, outerTo = 0; // both 0: arrows inside
    bool fromOutside() const { return outerFrom || outerTo; }
    bool hasGap() const { return gapLo <= gapHi; }
};

const Dimension Dimensions[] = {
    {S, "stature", V, 37, 11, 407, 90, 132},
    {S, "La1", V, 53, 35, 407, 132, 175},
    {S, "La2", V, 69, 66, 407, 173, 215},
    {S, "La3", V, 84, 99, 407, 210, 253},
    {S, "La4", V, 100, 161, 407, 246, 289},
    {S, "La5", V, 114, 221, 407, 285, 332},
    {S, "La6", V, 130, 264, 407, 322, 364},
    {S, "La7", V, 320, 294, 407, 329, 372},
    {S, "La8", V, 350, 198, 407, 282, 325},
    {S, "La9", V, 379, 126, 407, 247, 290},
    {S, "La10", V, 465, 11, 222, 97, 153},
    {S, "La11", V, 292, 11, 66, 30, 46},
    {S, "Ve1", H, 79, 226, 275, 1, 0},
    {S, "Ve2", H, 79, 275, 340, 289, 329},
    {S, "Ve3", H, 79, 340, 399, 353, 385},
    {S, "Ve4", H, 79, 399, 445, 1, 0},
    {S, "Ve5", H, 116, 175, 275, 228, 265},
    {S, "Ve6", H, 147, 191, 258, 203, 243},
    {S, "Ve7", H, 245, 187, 262, 205, 244},
    {S, "Ve9", H, 425, 177, 195, 178, 194, 154, 215},
    {S, "Ve10", H, 448, 243, 301, 1, 0},

    {T, "V1", V, 20, 53, 300, 153, 200},
    {T, "V2", V, 48, 132, 300, 194, 240},
    {T, "V3", V, 80, 149, 300, 195, 241},
    {T, "H4", V, 104, 260, 300, 261, 299, 223, 345},
    {T, "H5", V, 142, 272, 300, 273, 299, 234, 339},
    {T, "V4", V, 335, 300, 383, 316, 363},
    {T, "V5", V, 371, 285, 383, 313, 358},
    {T, "H1", H, 23, 165, 300, 212, 259},
    {T, "H2", H, 44, 307, 590, 422, 469},
    {T, "H3", H, 97, 408, 488, 426, 471},
    {T, "H6", H, 416, 170, 263, 193, 239},
    {T, "H7", H, 449, 170, 288, 205, 250},
    {T, "H8", H, 412, 417, 480, 1, 0},
    {T, "H9", H, 448, 410, 487, 424, 472},
};

// A 1x pixel on a line: (along, at) turned the line's way.
QRect onLine(Qt::Orientation o, int at, int along, int acrossMargin = 0)
{
    return o == Qt::Horizontal ? QRect(along, at - acrossMargin, 1, 1 + 2 * acrossMargin)
                               : QRect(at - acrossMargin, along, 1 + 2 * acrossMargin, 1);
}

// Where each label sits relative to the line it annotates.
enum class Placement {
    OnGap,   // across the line, over its gap
    Between, // across the line, between the levels its outside arrows point at
    Beside,  // off the line, alongside it
};

struct Label
{
    Figure figure;
    const char *name;
    QRect panelBox;
    const char *line; // a Dimension, or for Beside a Line when no Dimension has the name
    Placement placement;
};

const Label Labels[] = {
    {S, "AdvSpinEdit1", {48, 112, 49, 26}, "stature", Placement::OnGap},
    {S, "RotoLabel1", {102, 138, 17, 48}, "La1", Placement::OnGap},
    {S, "RotoLabel2", {118, 186, 17, 47}, "La2", Placement::OnGap},
    {S, "RotoLabel3", {133, 218, 17, 47}, "La3", Placement::OnGap},
    {S, "RotoLabel4", {149, 258, 17, 47}, "La4", Placement::OnGap},
    {S, "RotoLabel5", {163, 298, 17, 47}, "La5", Placement::OnGap},
    {S, "RotoLabel6", {178, 336, 17, 41}, "La6", Placement::OnGap},
    {S, "RotoLabel11", {324, 40, 51, 17}, "La11", Placement::OnGap},
    {S, "RotoLabelVe1", {291, 95, 32, 15}, "Ve1", Placement::Beside},
    {S, "RotoLabelVe2", {348, 84, 35, 17}, "Ve2", Placement::OnGap},
    {S, "RotoLabelVe3", {409, 84, 34, 17}, "Ve3", Placement::OnGap},
    {S, "RotoLabelVe4", {460, 69, 35, 17}, "Ve4", Placement::Beside},
    {S, "RotoLabel10", {515, 114, 17, 47}, "La10", Placement::OnGap},
    {S, "RotoLabelVe5", {285, 117, 35, 17}, "Ve5", Placement::OnGap},
    {S, "RotoLabelVe6", {260, 153, 41, 17}, "Ve6", Placement::OnGap},
    {S, "RotoLabelVe7", {260, 249, 41, 17}, "Ve7", Placement::OnGap},
    {S, "RotoLabelVe8", {324, 385, 41, 17}, "to the right ankle", Placement::Beside},
    {S, "RotoLabel7", {370, 338, 17, 47}, "La7", Placement::OnGap},
    {S, "RotoLabel8", {398, 290, 17, 48}, "La8", Placement::OnGap},
    {S, "RotoLabel9", {428, 258, 17, 48}, "La9", Placement::OnGap},
    {S, "RotoLabelVe9", {224, 445, 41, 17}, "Ve9", Placement::Beside},
    {S, "RotoLabelVe10", {308, 441, 41, 17}, "Ve10", Placement::Beside},

    {T, "PDJLabel1", {18, 168, 19, 49}, "V1", Placement::OnGap},
    {T, "PDJLabel2", {47, 208, 19, 49}, "V2", Placement::OnGap},
    {T, "PDJLabel3", {79, 212, 19, 49}, "V3", Placement::OnGap},
    {T, "PDJLabel4", {334, 332, 19, 49}, "V4", Placement::OnGap},
    {T, "PDJLabel5", {370, 328, 19, 49}, "V5", Placement::OnGap},
    {T, "PDJLabelH1", {224, 30, 41, 19}, "H1", Placement::OnGap},
    {T, "PDJLabelH2", {432, 50, 45, 22}, "H2", Placement::OnGap},
    {T, "PDJLabelH3", {435, 103, 45, 21}, "H3", Placement::OnGap},
    {T, "PDJLabelH4", {96, 283, 37, 21}, "H4", Placement::Between},
    {T, "PDJLabelH5", {135, 292, 37, 19}, "H5", Placement::Between},
    {T, "PDJLabelH6", {205, 423, 41, 19}, "H6", Placement::OnGap},
    {T, "PDJLabelH7", {214, 456, 41, 19}, "H7", Placement::OnGap},
    {T, "PDJLabelH8", {437, 435, 41, 18}, "H8", Placement::Beside},
    {T, "PDJLabelH9", {437, 455, 41, 19}, "H9", Placement::OnGap},
};

// A label may cover this many 1x pixels of drawing: a few pixels of line ends.
constexpr int InkUnderLabel = 12;
// ...and leave this much of its gap showing beyond each of its ends, or hide
// this much of the line.
constexpr int GapSlack = 9;
// A label beside its line keeps within this distance of it.
constexpr int BesideDistance = 12;

const Dimension *findDimension(Figure figure, const char *name)
{
    for (const Dimension &d : Dimensions)
        if (d.figure == figure && qstrcmp(d.name, name) == 0)
            return &d;
    return nullptr;
}

const Line *findLine(Figure figure, const char *name)
{
    for (const Line &l : Lines)
        if (l.figure == figure && qstrcmp(l.name, name) == 0)
            return &l;
    return nullptr;
}

QByteArray rowName(Figure figure, const SourceRow &source, const char *what)
{
    return QByteArray(figure == Figure::Standing ? "standing " : "seated ") + source.name + ": " + what;
}

} // namespace

Q_DECLARE_METATYPE(Figure)
Q_DECLARE_METATYPE(Source)

class TstFigures : public QObject
{
    Q_OBJECT

private:
    void addSourceColumns();
    void newRow(Figure figure, const SourceRow &source, const char *what, int index);
    Picture current();

private slots:
    void pictureKinds_data();
    void pictureKinds();
    void committedMatchesDrawing_data();
    void committedMatchesDrawing();
    void drawingIsRepeatable();
    void thinLinesAreCrisp_data();
    void thinLinesAreCrisp();
    void lines_data();
    void lines();
    void dimensionLines_data();
    void dimensionLines();
    void labelsSitOnTheirLines_data();
    void labelsSitOnTheirLines();
    void footCaptions_data();
    void footCaptions();
    void seatedCornerIsBlank_data();
    void seatedCornerIsBlank();
};

void TstFigures::addSourceColumns()
{
    QTest::addColumn<Figure>("figure");
    QTest::addColumn<Source>("source");
    QTest::addColumn<int>("scale");
    QTest::addColumn<int>("index");
}

void TstFigures::newRow(Figure figure, const SourceRow &source, const char *what, int index)
{
    QTest::newRow(rowName(figure, source, what).constData())
        << figure << source.source << source.scale << index;
}

Picture TstFigures::current()
{
    QFETCH(Figure, figure);
    QFETCH(Source, source);
    QFETCH(int, scale);
    const Picture pic = picture(figure, source, scale);
    if (pic.image.isNull())
        qWarning("%s cannot be decoded", qPrintable(fileName(figure, scale)));
    return pic;
}

void TstFigures::pictureKinds_data()
{
    addSourceColumns();
    for (Figure figure : {Figure::Standing, Figure::Seated})
        for (const SourceRow &source : Sources)
            newRow(figure, source, "size and kind", 0);
}

void TstFigures::pictureKinds()
{
    QFETCH(Figure, figure);
    QFETCH(Source, source);
    QFETCH(int, scale);
    const Picture pic = current();
    QVERIFY(!pic.image.isNull());
    QCOMPARE(pic.image.size(), naturalSize(figure) * scale);

    // The standing figure is gray, the seated one colour; the pictures are
    // stored as baseline JPEG with one or three components.
    if (figure == Figure::Standing) {
        QCOMPARE(pic.image.format(), QImage::Format_Grayscale8);
    } else {
        QVERIFY2(pic.image.format() == QImage::Format_RGB32 || pic.image.format() == QImage::Format_RGB888,
                 qPrintable(QString::number(int(pic.image.format()))));
        // Drawn in neutral ink, so the window keeps it one byte a pixel.
        QVERIFY(pic.image.isGrayscale());
    }
    if (source == Source::Committed) {
        const FrameHeader header = frameHeader(committedBytes(figure, scale));
        QVERIFY(header.baseline);
        QCOMPARE(header.components, figure == Figure::Standing ? 1 : 3);
    }
}

void TstFigures::committedMatchesDrawing_data()
{
    QTest::addColumn<Figure>("figure");
    QTest::addColumn<int>("scale");
    QTest::newRow("standing 1x") << Figure::Standing << 1;
    QTest::newRow("standing 2x") << Figure::Standing << 2;
    QTest::newRow("seated 1x") << Figure::Seated << 1;
    QTest::newRow("seated 2x") << Figure::Seated << 2;
}

// The committed pictures are the drawing code's output, re-encoded: a
// picture left stale after the drawing changed shows up here. JPEG keeps the
// average of a small block close; a moved or missing stroke does not.
void TstFigures::committedMatchesDrawing()
{
    QFETCH(Figure, figure);
    QFETCH(int, scale);
    const QImage drawn = picture(figure, Source::Drawn, scale).image;
    const QImage committed = picture(figure, Source::Committed, scale).image;
    QVERIFY(!committed.isNull());
    QCOMPARE(committed.size(), drawn.size());
    constexpr int Block = 4;
    int worst = 0;
    QPoint where;
    for (int by = 0; by + Block <= drawn.height(); by += Block) {
        for (int bx = 0; bx + Block <= drawn.width(); bx += Block) {
            int difference = 0;
            for (int y = by; y < by + Block; ++y)
                for (int x = bx; x < bx + Block; ++x)
                    difference += qGray(drawn.pixel(x, y)) - qGray(committed.pixel(x, y));
            difference = qAbs(difference) / (Block * Block);
            if (difference > worst) {
                worst = difference;
                where = QPoint(bx, by);
            }
        }
    }
    QVERIFY2(worst < 12, qPrintable(QStringLiteral("block at %1,%2 differs by %3")
                                        .arg(where.x()).arg(where.y()).arg(worst)));
}

void TstFigures::drawingIsRepeatable()
{
    QCOMPARE(Drawing::Standing(), Drawing::Standing());
    QCOMPARE(Drawing::Seated(), Drawing::Seated());
    QCOMPARE(Drawing::Standing(2), Drawing::Standing(2));
}

void TstFigures::thinLinesAreCrisp_data()
{
    QTest::addColumn<Figure>("figure");
    QTest::addColumn<int>("scale");
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<int>("along");
    for (int scale : {1, 2}) {
        const QByteArray s = scale == 1 ? " 1x" : " 2x";
        QTest::newRow("standing stature line" + s) << Figure::Standing << scale << QByteArray("stature") << 200;
        QTest::newRow("standing Ve5" + s) << Figure::Standing << scale << QByteArray("Ve5") << 200;
        QTest::newRow("seated V1" + s) << Figure::Seated << scale << QByteArray("V1") << 100;
        QTest::newRow("seated H1" + s) << Figure::Seated << scale << QByteArray("H1") << 190;
    }
}

// A 1 px dimension line is one device pixel wide per unit of scale, fully
// inked, with blank paper on both sides: no antialiasing smear.
void TstFigures::thinLinesAreCrisp()
{
    QFETCH(Figure, figure);
    QFETCH(int, scale);
    QFETCH(QByteArray, line);
    QFETCH(int, along);
    const Dimension *found = findDimension(figure, line.constData());
    QVERIFY(found);
    const Dimension &d = *found;
    const QImage image = figure == Figure::Standing ? Drawing::Standing(scale) : Drawing::Seated(scale);
    const int first = d.at * scale;
    const int a = along * scale;
    auto shade = [&](int across) {
        return d.orientation == Qt::Horizontal ? qGray(image.pixel(a, across))
                                               : qGray(image.pixel(across, a));
    };
    QCOMPARE(shade(first - 1), 255);
    for (int k = 0; k < scale; ++k)
        QVERIFY2(shade(first + k) < 40, qPrintable(QString::number(shade(first + k))));
    QCOMPARE(shade(first + scale), 255);
}

void TstFigures::lines_data()
{
    addSourceColumns();
    for (const SourceRow &source : Sources)
        for (int i = 0; i < int(std::size(Lines)); ++i)
            newRow(Lines[i].figure, source, Lines[i].name, i);
}

// Solid lines are inked along their whole extent; dashed ones at both ends,
// with no blank stretch longer than a dash gap.
void TstFigures::lines()
{
    QFETCH(int, index);
    const Line &line = Lines[index];
    const Picture pic = current();
    QVERIFY(!pic.image.isNull());

    auto inked = [&](int along) { return pic.darkest(onLine(line.orientation, line.at, along, 1)) < Ink; };
    QVERIFY2(inked(line.from), "start");
    QVERIFY2(inked(line.to), "end");
    int blankRun = 0, longestBlank = 0, inkedCount = 0;
    for (int along = line.from; along <= line.to; ++along) {
        if (inked(along)) {
            ++inkedCount;
            blankRun = 0;
        } else {
            longestBlank = qMax(longestBlank, ++blankRun);
            if (!line.dashed)
                QFAIL(qPrintable(QStringLiteral("blank at %1").arg(along)));
        }
    }
    QVERIFY2(longestBlank <= 11, qPrintable(QStringLiteral("blank for %1 px").arg(longestBlank)));
    if (line.dashed) {
        // dashes of about 9 px with gaps of about 8
        const qreal share = qreal(inkedCount) / (line.to - line.from + 1);
        QVERIFY2(share > 0.4 && share < 0.75, qPrintable(QString::number(share)));
    }
}

void TstFigures::dimensionLines_data()
{
    addSourceColumns();
    for (const SourceRow &source : Sources)
        for (int i = 0; i < int(std::size(Dimensions)); ++i)
            newRow(Dimensions[i].figure, source, Dimensions[i].name, i);
}

// Inked along the drawn parts, blank in the middle of the gap, and an
// arrowhead (wider than the line) at each end.
void TstFigures::dimensionLines()
{
    QFETCH(int, index);
    const Dimension &d = Dimensions[index];
    const Picture pic = current();
    QVERIFY(!pic.image.isNull());

    auto inked = [&](int along, int across = 0) {
        return pic.darkest(onLine(d.orientation, d.at + across, along, across ? 0 : 1)) < Ink;
    };
    auto requireInk = [&](int a, int b) {
        for (int along = a; along <= b; ++along)
            if (!inked(along))
                return along;
        return -1;
    };

    if (d.fromOutside()) {
        QCOMPARE(requireInk(d.outerFrom, d.from), -1);
        QCOMPARE(requireInk(d.to, d.outerTo), -1);
    } else if (d.hasGap()) {
        QCOMPARE(requireInk(d.from + 1, d.gapLo - 1), -1);
        QCOMPARE(requireInk(d.gapHi + 1, d.to - 1), -1);
    } else {
        QCOMPARE(requireInk(d.from + 1, d.to - 1), -1);
    }

    if (d.hasGap()) {
        const int middle = (d.gapLo + d.gapHi) / 2;
        const int shade = pic.darkest(onLine(d.orientation, d.at, middle, 1));
        QVERIFY2(shade > Paper, qPrintable(QStringLiteral("gap middle %1 shade %2").arg(middle).arg(shade)));
    }

    // An arrowhead's body lies 6 px behind its point: the point is on the
    // level for arrows pointing out, and arrows from outside point inward.
    const int sign = d.fromOutside() ? -1 : 1;
    for (int end : {d.from, d.to}) {
        const int body = end + (end == d.from ? 6 : -6) * sign;
        QVERIFY2(inked(body, -2) && inked(body, 2),
                 qPrintable(QStringLiteral("no arrowhead at %1").arg(end)));
    }
}

void TstFigures::labelsSitOnTheirLines_data()
{
    addSourceColumns();
    for (const SourceRow &source : Sources)
        for (int i = 0; i < int(std::size(Labels)); ++i)
            newRow(Labels[i].figure, source, Labels[i].name, i);
}

// Each label box, moved from panel to picture coordinates, lies on the gap
// its line leaves for it (or between the levels, or beside the line), and
// hides no more of the drawing than a few pixels of line ends.
void TstFigures::labelsSitOnTheirLines()
{
    QFETCH(int, index);
    const Label &label = Labels[index];
    const Picture pic = current();
    QVERIFY(!pic.image.isNull());

    const QRect box = label.panelBox.translated(-panelOffset(label.figure));
    const Dimension *d = findDimension(label.figure, label.line);
    const Line *l = d ? nullptr : findLine(label.figure, label.line);
    QVERIFY(d || l);
    const Qt::Orientation o = d ? d->orientation : l->orientation;
    const int at = d ? d->at : l->at;
    const int from = d ? d->from : l->from;
    const int to = d ? d->to : l->to;

    const bool horizontal = o == Qt::Horizontal;
    const int acrossLo = horizontal ? box.top() : box.left();
    const int acrossHi = horizontal ? box.bottom() : box.right();
    const int alongLo = horizontal ? box.left() : box.top();
    const int alongHi = horizontal ? box.right() : box.bottom();
    const int centre = (alongLo + alongHi) / 2;

    switch (label.placement) {
    case Placement::OnGap:
        QVERIFY(d && d->hasGap());
        QVERIFY(acrossLo <= at && at <= acrossHi);
        QVERIFY2(qAbs(alongLo - d->gapLo) <= GapSlack && qAbs(alongHi - d->gapHi) <= GapSlack,
                 qPrintable(QStringLiteral("box %1..%2, gap %3..%4").arg(alongLo).arg(alongHi)
                                .arg(d->gapLo).arg(d->gapHi)));
        break;
    case Placement::Between:
        QVERIFY(acrossLo <= at && at <= acrossHi);
        QVERIFY(from < alongLo && alongHi < to);
        break;
    case Placement::Beside: {
        const int distance = at < acrossLo ? acrossLo - at : at - acrossHi;
        QVERIFY2(distance > 0 && distance <= BesideDistance, qPrintable(QString::number(distance)));
        QVERIFY(from <= centre && centre <= to);
        break;
    }
    }

    if (label.placement != Placement::Beside) {
        const int shade = pic.darkest(onLine(o, at, centre, 1));
        QVERIFY2(shade > Paper, qPrintable(QStringLiteral("line inked under the box: %1").arg(shade)));
    }
    const qreal hidden = pic.inkIn(box);
    QVERIFY2(hidden <= InkUnderLabel, qPrintable(QStringLiteral("%1 px of drawing hidden").arg(hidden)));
}

void TstFigures::footCaptions_data()
{
    addSourceColumns();
    QTest::addColumn<QRect>("box");
    QTest::addColumn<QRect>("surroundings");
    for (const SourceRow &source : Sources) {
        QTest::newRow(rowName(Figure::Standing, source, "Largura dos pés").constData())
            << Figure::Standing << source.source << source.scale << 0
            << QRect(QPoint(148, 449), QPoint(215, 457)) << QRect(QPoint(138, 440), QPoint(225, 469));
        // The foot bar's ticks end two rows above this caption.
        QTest::newRow(rowName(Figure::Standing, source, "Comprimento dos pés").constData())
            << Figure::Standing << source.source << source.scale << 0
            << QRect(QPoint(227, 455), QPoint(310, 465)) << QRect(QPoint(217, 455), QPoint(320, 469));
    }
}

// The printed words fill their box from side to side and leave no ink
// around it, within a pixel of JPEG softening.
void TstFigures::footCaptions()
{
    QFETCH(QRect, box);
    QFETCH(QRect, surroundings);
    const Picture pic = current();
    QVERIFY(!pic.image.isNull());

    QRect inkBounds;
    for (int y = surroundings.top(); y <= surroundings.bottom(); ++y)
        for (int x = surroundings.left(); x <= surroundings.right(); ++x)
            if (pic.darkest(x, y) < Ink)
                inkBounds |= QRect(x, y, 1, 1);
    QVERIFY(!inkBounds.isEmpty());
    QVERIFY2(box.adjusted(-1, -1, 1, 1).contains(inkBounds),
             qPrintable(QStringLiteral("ink spans %1,%2 to %3,%4")
                            .arg(inkBounds.left()).arg(inkBounds.top())
                            .arg(inkBounds.right()).arg(inkBounds.bottom())));
    QVERIFY(inkBounds.width() >= box.width() * 9 / 10);
    QVERIFY(inkBounds.height() >= box.height() * 7 / 10);
}

void TstFigures::seatedCornerIsBlank_data()
{
    addSourceColumns();
    for (const SourceRow &source : Sources)
        newRow(Figure::Seated, source, "lower-left corner", 0);
}

// Below the seat level and left of x = 100 the caption and the stature
// input sit on blank paper.
void TstFigures::seatedCornerIsBlank()
{
    const Picture pic = current();
    QVERIFY(!pic.image.isNull());
    const QRect corner(QPoint(0, 303), QPoint(99, 469));
    const int shade = pic.darkest(corner);
    QVERIFY2(shade > Paper, qPrintable(QString::number(shade)));
}

QTEST_MAIN(TstFigures)
#include "tst_figures.moc"
