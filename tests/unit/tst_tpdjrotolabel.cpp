/*
 * Checks a label widget's painting pixel by pixel, then its repaint, colour and mouse behaviour
 * inside a real window. The drawing tests configure a label, grab it off screen and compare it
 * with a reference drawn by plain QPainter calls in the same font, so label and reference share
 * one set of metrics. Tests about stacking, repainting, colour and the pointer show a panel, wait
 * until it is exposed, and then read the screen, count paint events or count mouse events. The
 * expected coordinates are in device pixels, so the suite assumes a scale factor of 1.
 */
#include "tpanel.h"
#include "tpdjrotolabel.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>

#include <functional>

using LabelAction = std::function<void(TPDJRotoLabel &)>;
// Lets the function type travel through QTest::addColumn and QFETCH. The macro has to stand at
// global scope, so it cannot move into the anonymous namespace below.
Q_DECLARE_METATYPE(LabelAction)

namespace {

// The green channel must stay 0: ink() reads coverage from green alone, and only a colour without
// green gives the full range from 0 on white to 255.
const QColor maroon(128, 0, 0);
const QColor outside(0, 160, 0); // a parent colour no label uses

QFont layoutFont()
{
    QFont f(QStringLiteral("Arial"));
    f.setBold(true);
    return f;
}

// Set up the way the window's layout does it.
void configure(TPDJRotoLabel &label, const QRect &box, TPDJRotoLabel::TUgao angle,
               const QString &caption)
{
    // Tests that need another colour or parent-colour setting apply it after this call, because
    // these lines would overwrite it. The rows of repaintsOnlyOnChange_data() that expect no
    // repaint repeat the colour and font size set here, so the two must change together.
    label.setGeometry(box);
    label.setFont(layoutFont());
    label.setFontPixelSize(15);
    label.setFontColor(maroon);
    label.setColor(Qt::white);
    label.setParentColor(false);
    label.setAngle(angle);
    label.setTransparent(false);
    label.setText3D(false);
    label.setCaption(caption);
}

// Must describe the same font that configure() gives the label. If the 15 changes in one place
// only, all the cell sizes and reference images are computed for the wrong text.
QFont labelFont()
{
    QFont f = layoutFont();
    f.setPixelSize(15);
    return f;
}

QImage shot(QWidget &w)
{
    // grab() renders the widget and its children afresh, whatever the screen currently shows, and
    // needs no visible window. RGB32 fixes alpha at 255, so pixels can be compared directly with
    // QColor::rgb().
    return w.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// What is on screen now, as the repaint manager left it.
QImage screenShot(QWidget &top)
{
    return top.screen()->grabWindow(top.winId()).toImage().convertToFormat(QImage::Format_RGB32);
}

// The caption drawn level in a W x H box with its text cell's top-left at
// cell, on white: what an ag0 label must show.
QImage levelReference(const QString &caption, const QSize &box, const QPoint &cell)
{
    QImage img(box, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setFont(labelFont());
    p.setPen(maroon);
    // drawText() takes the baseline, not the top of the cell, hence the added ascent. The cell may
    // start at negative coordinates when the caption overflows; the image edge then cuts it just
    // as the label's box should.
    p.drawText(cell.x(), cell.y() + QFontMetrics(labelFont()).ascent(), caption);
    return img;
}

// The same, turned to read upward with the cell's top-left corner at corner.
QImage turnedReference(const QString &caption, const QSize &box, const QPoint &corner)
{
    QImage img(box, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setFont(labelFont());
    p.setPen(maroon);
    // After the move and the quarter turn, a text point (x, y) lands at (corner.x + y, corner.y -
    // x). The text therefore runs upward from the corner, and its baseline is a vertical line
    // ascent pixels to the right of it.
    p.translate(corner);
    p.rotate(-90);
    p.drawText(0, QFontMetrics(labelFont()).ascent(), caption);
    return img;
}

// Smallest rectangle holding every pixel that differs at all from the background, so even the
// faintest anti-aliased fringe counts. The result is an empty rectangle when nothing was drawn,
// which callers test before relying on the edges.
QRect inkBox(const QImage &img, const QColor &background = Qt::white)
{
    const QRgb bg = background.rgb();
    // A default QRect is null, and uniting it with a pixel's rectangle gives just that rectangle,
    // so the first hit needs no special case.
    QRect box;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixel(x, y) != bg)
                box |= QRect(x, y, 1, 1);
    return box;
}

// 0 for the background, up to 255 for full caption colour.
int ink(const QImage &img, int x, int y)
{
    return 255 - qGreen(img.pixel(x, y));
}

// Every clearly inked pixel of a has some ink in b within one pixel.
bool inkCoveredWithinAPixel(const QImage &a, const QImage &b, QString *where)
{
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            if (ink(a, x, y) < 128)
                continue;
            bool found = false;
            for (int dy = -1; dy <= 1 && !found; ++dy)
                for (int dx = -1; dx <= 1 && !found; ++dx) {
                    const QPoint q(x + dx, y + dy);
                    found = b.rect().contains(q) && ink(b, q.x(), q.y()) > 0;
                }
            if (!found) {
                *where = QStringLiteral("(%1, %2)").arg(x).arg(y);
                return false;
            }
        }
    }
    return true;
}

QString describe(const QRect &r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// Counts paint events delivered to one widget from the moment of construction; earlier paints are
// not included. A grab() of the widget also sends it a paint event, so shot() must not be used
// while a count is running.
class PaintCounter : public QObject
{
public:
    explicit PaintCounter(QWidget *w) { w->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Paint)
            ++count;
        // Returning false passes the event on, so the watched widget still paints normally.
        return false;
    }
};

// Stands for the figure picture and the panel under a label: records the
// pointer events that reach it.
class PointerRecorder : public QWidget
{
public:
    explicit PointerRecorder(QWidget *parent = nullptr) : QWidget(parent)
    {
        // Without tracking, a widget receives move events only while a button is held, and the
        // plain hover moves in pointerStopsAtTheLabel() would go uncounted.
        setMouseTracking(true);
    }
    int moves = 0;
    int presses = 0;
    int releases = 0;

protected:
    // The handlers do not call the base class, which would ignore the event and let it travel on
    // to the parent. A move over the picture is therefore counted there once and not again in the
    // panel.
    void mouseMoveEvent(QMouseEvent *) override { ++moves; }
    void mousePressEvent(QMouseEvent *) override { ++presses; }
    void mouseReleaseEvent(QMouseEvent *) override { ++releases; }
};

} // namespace

// Qt Test finds the private slots through the meta-object and calls initTestCase() first. A slot
// ending in _data fills the table for the slot of the same name, which then runs once per row.
class TestTPDJRotoLabel : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void levelCaptionPlacement_data();
    void levelCaptionPlacement();
    void turnedCaptionIsTheLevelOneTurned_data();
    void turnedCaptionIsTheLevelOneTurned();
    void turnedCaptionReadsBottomToTop();
    void nothingDrawnOutsideTheBox_data();
    void nothingDrawnOutsideTheBox();
    void laterLabelStaysOnTop_data();
    void laterLabelStaysOnTop();
    void repaintsOnlyOnChange_data();
    void repaintsOnlyOnChange();
    void parentColourFollowsThePanel_data();
    void parentColourFollowsThePanel();
    void pointerStopsAtTheLabel();
};

// The box sizes in the data rows were picked for the metrics of one font, so the resolved family
// is checked, not the requested one. A skip raised here skips the whole suite.
void TestTPDJRotoLabel::initTestCase()
{
    const QString family = QFontInfo(labelFont()).family();
    if (!family.startsWith(QLatin1String("Liberation Sans")))
        QSKIP(qPrintable(QStringLiteral("Arial resolves to \"%1\", not Liberation Sans: "
                                        "install fonts-liberation")
                             .arg(family)));
}

void TestTPDJRotoLabel::levelCaptionPlacement_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QSize>("box");

    QTest::newRow("code in the La11 box") << "La11" << QSize(51, 17);
    QTest::newRow("estimate in a 41x17 box") << "140,5" << QSize(41, 17);
    QTest::newRow("estimate in the H2 box, taller than the cell") << "74,3" << QSize(45, 22);
    QTest::newRow("odd slack on both axes") << "1" << QSize(30, 20);
    // An odd overflow: the halving must truncate toward zero.
    QTest::newRow("caption wider than the box") << "1234,5678" << QSize(36, 17);
    QTest::newRow("box shorter than the cell (Ve1)") << "18,2" << QSize(32, 15);
    QTest::newRow("wider and shorter at once") << "888,88" << QSize(20, 12);
}

void TestTPDJRotoLabel::levelCaptionPlacement()
{
    QFETCH(QString, caption);
    QFETCH(QSize, box);

    TPDJRotoLabel label;
    configure(label, QRect(QPoint(0, 0), box), TPDJRotoLabel::ag0, caption);
    const QImage got = shot(label);
    QCOMPARE(got.size(), box);

    const QFontMetrics fm(labelFont());
    const int w = fm.horizontalAdvance(caption);
    const int h = fm.ascent() + fm.descent();
    // C++ integer division truncates toward zero, which matters once the caption is larger than
    // the box: an overflow of 25 gives an offset of -12, while a floor or a right shift would give
    // -13 and shift the text by a pixel.
    const QRect cell((box.width() - w) / 2, (box.height() - h) / 2, w, h);

    // The glyphs stay inside their cell, give or take the anti-aliased fringe.
    const QRect inkRect = inkBox(got);
    QVERIFY2(!inkRect.isEmpty(), "no caption drawn");
    // One pixel of slack is allowed to the left and right only; ink above or below the ascent and
    // descent fails.
    QVERIFY2(cell.adjusted(-1, 0, 1, 0).contains(inkRect),
             qPrintable(QStringLiteral("ink %1 outside cell %2")
                            .arg(describe(inkRect), describe(cell))));

    // And sit exactly where the cell puts them, cut the same on each side.
    const QImage expected = levelReference(caption, box, cell.topLeft());
    // Comparing the boxes before the whole images makes a misplaced caption fail with its
    // coordinates.
    QCOMPARE(inkRect, inkBox(expected));
    QCOMPARE(got, expected);
}

void TestTPDJRotoLabel::turnedCaptionIsTheLevelOneTurned_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QSize>("box");

    QTest::newRow("code in the La1 box") << "La1" << QSize(17, 48);
    QTest::newRow("estimate in a 17x47 box") << "132,5" << QSize(17, 47);
    QTest::newRow("estimate in a seated 19x49 box") << "84,7" << QSize(19, 49);
    QTest::newRow("caption longer than the box, odd overflow") << "12345,678" << QSize(17, 42);
    QTest::newRow("box narrower than the cell") << "140,0" << QSize(14, 47);
}

// Checks the turned label twice: exactly against a reference painted with the same rotation, then
// loosely against a level label in the transposed box. The second check would catch a wrong
// direction or offset that the reference shared.
void TestTPDJRotoLabel::turnedCaptionIsTheLevelOneTurned()
{
    QFETCH(QString, caption);
    QFETCH(QSize, box);

    TPDJRotoLabel turned;
    configure(turned, QRect(QPoint(0, 0), box), TPDJRotoLabel::ag90, caption);
    TPDJRotoLabel level;
    configure(level, QRect(QPoint(0, 0), box.transposed()), TPDJRotoLabel::ag0, caption);

    const QImage got = shot(turned);
    const QFontMetrics fm(labelFont());
    const int w = fm.horizontalAdvance(caption);
    const int h = fm.ascent() + fm.descent();
    // The caption starts near the bottom and runs up, so the centring offset is subtracted from
    // the bottom edge. With a 62 px caption in a box 26 high, y is 26 - (-18) = 44, and the text
    // spans from 44 up to -18, losing 18 px at both ends.
    const QPoint corner((box.width() - h) / 2, box.height() - (box.height() - w) / 2);
    QCOMPARE(got, turnedReference(caption, box, corner));

    // A quarter turn clockwise undoes the label's counter-clockwise one.
    const QImage back = got.transformed(QTransform().rotate(90));
    const QImage ref = shot(level);
    QCOMPARE(back.size(), ref.size());

    const QRect backInk = inkBox(back);
    const QRect refInk = inkBox(ref);
    QVERIFY(!refInk.isEmpty());
    const QString boxes = QStringLiteral("turned back %1, level %2")
                              .arg(describe(backInk), describe(refInk));
    // Glyphs rasterised on their side need not match level ones pixel for pixel, so the edges may
    // differ by one pixel and the shapes are compared by coverage instead of equality.
    QVERIFY2(qAbs(backInk.left() - refInk.left()) <= 1
                 && qAbs(backInk.right() - refInk.right()) <= 1
                 && qAbs(backInk.top() - refInk.top()) <= 1
                 && qAbs(backInk.bottom() - refInk.bottom()) <= 1,
             qPrintable(boxes));

    QString where;
    QVERIFY2(inkCoveredWithinAPixel(back, ref, &where),
             qPrintable(QStringLiteral("turned-back ink at %1 not in the level one").arg(where)));
    QVERIFY2(inkCoveredWithinAPixel(ref, back, &where),
             qPrintable(QStringLiteral("level ink at %1 not in the turned-back one").arg(where)));
}

void TestTPDJRotoLabel::turnedCaptionReadsBottomToTop()
{
    // A heavy first letter followed by dots: the letter must be at the
    // bottom, the dots (on the baseline) above it and to the right, since
    // the glyph tops face left.
    TPDJRotoLabel label;
    configure(label, QRect(0, 0, 17, 48), TPDJRotoLabel::ag90, QStringLiteral("W..."));
    const QImage img = shot(label);

    const QFontMetrics fm(labelFont());
    const int w = fm.horizontalAdvance(QStringLiteral("W..."));
    // Example: if the caption is 27 px wide and the W 14, the slack of 21 halves to 10, so the
    // text starts at 48 - 10 = 38 and the letter fills the rows from 24 down. Everything above row
    // 24 is then counted as dots.
    const int bottom = 48 - (48 - w) / 2; // where the first character starts
    const int letterTop = bottom - fm.horizontalAdvance(QLatin1Char('W'));

    int letterInk = 0;
    int dotsInk = 0;
    int dotsWeightedX = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const int v = ink(img, x, y);
            if (y >= letterTop) {
                letterInk += v;
            } else {
                dotsInk += v;
                dotsWeightedX += v * x;
            }
        }
    // A caption reading downward would put the W in the upper rows and the dots in the lower ones,
    // reversing this ratio.
    QVERIFY2(letterInk > 3 * dotsInk,
             qPrintable(QStringLiteral("letter ink %1, dots ink %2").arg(letterInk).arg(dotsInk)));
    QVERIFY(dotsInk > 0);
    // Compares the ink-weighted mean x with half the box width of 17, multiplied out to avoid a
    // division that would fail on zero ink.
    QVERIFY2(dotsWeightedX > dotsInk * 17 / 2,
             "the dots should sit on the right, where the turned baseline runs");
}

void TestTPDJRotoLabel::nothingDrawnOutsideTheBox_data()
{
    QTest::addColumn<TPDJRotoLabel::TUgao>("angle");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QRect>("box");
    QTest::addColumn<bool>("runsOffBothEnds");

    // 26 px of the 62 px caption: both cuts fall through a digit, not into
    // the gap between two.
    QTest::newRow("level, wider than the box")
        << TPDJRotoLabel::ag0 << "8888,888" << QRect(20, 30, 26, 17) << true;
    QTest::newRow("level, Ve1 box shorter than the cell")
        << TPDJRotoLabel::ag0 << "18,2" << QRect(20, 30, 32, 15) << false;
    QTest::newRow("turned, longer than the box")
        << TPDJRotoLabel::ag90 << "8888,888" << QRect(20, 30, 17, 26) << true;
    QTest::newRow("turned, narrower than the cell")
        << TPDJRotoLabel::ag90 << "140,0" << QRect(20, 30, 12, 47) << false;
}

void TestTPDJRotoLabel::nothingDrawnOutsideTheBox()
{
    QFETCH(TPDJRotoLabel::TUgao, angle);
    QFETCH(QString, caption);
    QFETCH(QRect, box);
    QFETCH(bool, runsOffBothEnds);

    TPanel panel;
    panel.setBevelOuter(TPanel::bvNone);
    panel.setColor(outside);
    // The margins leave room for a spill to show. The 62 px caption overflows its 26 px box by 18
    // px at each end, and there are 20 px or more of panel on every side, so unclipped text would
    // land inside the grabbed image.
    panel.resize(box.right() + 30, box.bottom() + 30);
    TPDJRotoLabel label(&panel);
    configure(label, box, angle, caption);

    const QImage img = shot(panel);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QRgb px = img.pixel(x, y);
            // Inside the box a pixel is white, maroon or a blend of the two, so its red is at
            // least 128 and it cannot be mistaken for the panel colour, whose red is 0.
            if (box.contains(x, y))
                QVERIFY2(px != outside.rgb(),
                         qPrintable(QStringLiteral("not filled at (%1, %2)").arg(x).arg(y)));
            else
                QVERIFY2(px == outside.rgb(),
                         qPrintable(QStringLiteral("drawn outside at (%1, %2)").arg(x).arg(y)));
        }

    if (runsOffBothEnds) {
        // Cut at both ends of the reading direction, not pushed to one side.
        const QImage inside = img.copy(box);
        const QRect inkRect = inkBox(inside);
        if (angle == TPDJRotoLabel::ag0) {
            QCOMPARE(inkRect.left(), 0);
            QCOMPARE(inkRect.right(), box.width() - 1);
        } else {
            QCOMPARE(inkRect.top(), 0);
            QCOMPARE(inkRect.bottom(), box.height() - 1);
        }
    }
}

void TestTPDJRotoLabel::laterLabelStaysOnTop_data()
{
    QTest::addColumn<QRect>("earlierBox");
    QTest::addColumn<QRect>("laterBox");

    // The overlapping pairs of turned labels on the standing figure.
    QTest::newRow("La3 over La2") << QRect(118, 186, 17, 47) << QRect(133, 218, 17, 47);
    QTest::newRow("La4 over La3") << QRect(133, 218, 17, 47) << QRect(149, 258, 17, 47);
    QTest::newRow("La5 over La4") << QRect(149, 258, 17, 47) << QRect(163, 298, 17, 47);
    QTest::newRow("La6 over La5") << QRect(163, 298, 17, 47) << QRect(178, 336, 17, 41);
}

void TestTPDJRotoLabel::laterLabelStaysOnTop()
{
    QFETCH(QRect, earlierBox);
    QFETCH(QRect, laterBox);

    TPanel panel;
    panel.setBevelOuter(TPanel::bvNone);
    panel.setColor(outside);
    panel.setGeometry(0, 0, 250, 400);
    // Qt stacks siblings in order of creation, so declaring this label first puts it underneath.
    // The differing backgrounds set below make it visible which one owns an overlapping pixel.
    TPDJRotoLabel earlier(&panel);
    configure(earlier, earlierBox, TPDJRotoLabel::ag90, QStringLiteral("888,8"));
    earlier.setColor(Qt::yellow);
    TPDJRotoLabel later(&panel);
    configure(later, laterBox, TPDJRotoLabel::ag90, QStringLiteral("888,8"));
    later.setColor(Qt::cyan);
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));

    const QRect overlap = earlierBox & laterBox;
    QVERIFY(!overlap.isEmpty());
    const QImage laterAlone = shot(later);

    // Repainting only the earlier label must not paint over the later one.
    earlier.setCaption(QStringLiteral("8888,8"));
    // shot() redraws the whole panel with the new caption, so the screen can match it only after
    // the pending repaint has reached the window. Reading the screen straight away could test the
    // old picture.
    QTRY_VERIFY(screenShot(panel) == shot(panel));
    const QImage screen = screenShot(panel);
    for (int y = overlap.top(); y <= overlap.bottom(); ++y)
        for (int x = overlap.left(); x <= overlap.right(); ++x)
            QVERIFY2(screen.pixel(x, y) == laterAlone.pixel(x - laterBox.x(), y - laterBox.y()),
                     qPrintable(QStringLiteral("earlier label shows at (%1, %2)").arg(x).arg(y)));
}

void TestTPDJRotoLabel::repaintsOnlyOnChange_data()
{
    QTest::addColumn<LabelAction>("action");
    QTest::addColumn<int>("labelPaints");

    // The lambda stores only the pointer. That holds because the callers pass string literals,
    // which outlive the data table.
    const auto caption = [](const char *text) {
        return LabelAction([text](TPDJRotoLabel &l) { l.setCaption(QString::fromLatin1(text)); });
    };
    // Rows expecting 0 must repeat the state the test body sets up: this caption, ag0, maroon and
    // 15 px. Otherwise they would be real changes.
    QTest::newRow("same caption again") << caption("La1") << 0;
    QTest::newRow("new caption") << caption("140,0") << 1;
    QTest::newRow("caption cleared") << caption("") << 1;
    QTest::newRow("same font colour")
        << LabelAction([](TPDJRotoLabel &l) { l.setFontColor(maroon); }) << 0;
    QTest::newRow("same angle")
        << LabelAction([](TPDJRotoLabel &l) { l.setAngle(TPDJRotoLabel::ag0); }) << 0;
    QTest::newRow("same font size")
        << LabelAction([](TPDJRotoLabel &l) { l.setFontPixelSize(15); }) << 0;
    QTest::newRow("new angle")
        << LabelAction([](TPDJRotoLabel &l) { l.setAngle(TPDJRotoLabel::ag90); }) << 1;
}

void TestTPDJRotoLabel::repaintsOnlyOnChange()
{
    QFETCH(LabelAction, action);
    QFETCH(int, labelPaints);

    TPanel panel;
    panel.setBevelOuter(TPanel::bvNone);
    panel.setColor(Qt::white);
    panel.setGeometry(0, 0, 200, 100);
    TPDJRotoLabel label(&panel);
    configure(label, QRect(10, 10, 51, 17), TPDJRotoLabel::ag0, QStringLiteral("La1"));
    // A neighbour whose repaint marks the moment pending paints are done.
    TPDJRotoLabel marker(&panel);
    configure(marker, QRect(10, 60, 51, 17), TPDJRotoLabel::ag0, QStringLiteral("V1"));
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));

    // The counters are attached after the window is exposed, so the initial paints stay out of the
    // totals.
    PaintCounter labelCount(&label);
    PaintCounter markerCount(&marker);
    PaintCounter panelCount(&panel);
    action(label);
    // The marker is changed after the action, so its repaint is requested last and the label's is
    // already pending by then. The text has to differ from V1, since setting an equal caption
    // would cause no paint and the wait would time out. Waiting on the marker also lets the zero
    // rows finish without a fixed delay.
    marker.setCaption(QStringLiteral("V2"));
    QTRY_COMPARE(markerCount.count, 1);
    QCOMPARE(labelCount.count, labelPaints);
    // The label covers its box: the panel beneath is never asked to repaint.
    QCOMPARE(panelCount.count, 0);
}

void TestTPDJRotoLabel::parentColourFollowsThePanel_data()
{
    QTest::addColumn<bool>("parentColor");
    QTest::addColumn<QColor>("before");
    QTest::addColumn<QColor>("after");

    QTest::newRow("standing label follows its panel") << true << QColor(Qt::white) << QColor(Qt::yellow);
    QTest::newRow("seated label keeps its own white") << false << QColor(Qt::white) << QColor(Qt::white);
}

void TestTPDJRotoLabel::parentColourFollowsThePanel()
{
    QFETCH(bool, parentColor);
    QFETCH(QColor, before);
    QFETCH(QColor, after);

    TPanel panel;
    panel.setBevelOuter(TPanel::bvNone);
    panel.setColor(Qt::white);
    panel.setGeometry(0, 0, 100, 60);
    TPDJRotoLabel label(&panel);
    configure(label, QRect(10, 10, 51, 17), TPDJRotoLabel::ag0, QStringLiteral("La11"));
    label.setColor(Qt::white);
    // Set after the colour, so the row's value is the last word on whether the label follows its
    // panel.
    label.setParentColor(parentColor);
    QCOMPARE(label.ParentColor(), parentColor);
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    // Panel pixel (11, 11) is pixel (1, 1) of the label at (10, 10), a corner spot clear of the
    // centred caption.
    QTRY_COMPARE(QColor(screenShot(panel).pixel(11, 11)), before);

    panel.setColor(Qt::yellow);
    // Waiting for the panel itself to turn yellow comes first. For the seated row the label is
    // white before and after, so checking it at once would pass even if no repaint had happened
    // yet.
    QTRY_COMPARE(QColor(screenShot(panel).pixel(0, 0)), QColor(Qt::yellow));
    QTRY_COMPARE(QColor(screenShot(panel).pixel(11, 11)), after);
    QCOMPARE(QColor(shot(label).pixel(0, 0)), after);
}

void TestTPDJRotoLabel::pointerStopsAtTheLabel()
{
    PointerRecorder panel;
    panel.setGeometry(0, 0, 200, 120);
    // The picture is created before the label and fills the panel, so it lies directly beneath the
    // label and would receive any event the label let through.
    PointerRecorder picture(&panel);
    picture.setGeometry(0, 0, 200, 120);
    TPDJRotoLabel label(&panel);
    configure(label, QRect(50, 20, 17, 48), TPDJRotoLabel::ag90, QStringLiteral("La1"));
    QSignalSpy entered(&label, &TPDJRotoLabel::OnMouseEnter);
    QSignalSpy left(&label, &TPDJRotoLabel::OnMouseExit);
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    // Events are sent to the window, not to the label, so that Qt itself picks the widget under
    // the pointer and generates the enter and leave events. The handle exists only once the panel
    // has been shown.
    QWindow *window = panel.windowHandle();
    const QImage before = screenShot(panel);

    // Off the label the picture gets the pointer, so the recorder works.
    QTest::mouseMove(window, QPoint(10, 100));
    QTRY_VERIFY(picture.moves > 0);

    // The totals so far serve as a baseline, because the first move has already been counted. The
    // label covers x 50 to 66 and y 20 to 67, so the next three positions all lie on it.
    const int pictureMoves = picture.moves;
    const int panelMoves = panel.moves;
    QTest::mouseMove(window, QPoint(55, 30));
    QTRY_COMPARE(entered.count(), 1);
    QTest::mouseMove(window, QPoint(58, 40));
    QTest::mousePress(window, Qt::LeftButton, {}, QPoint(58, 40));
    QTest::mouseMove(window, QPoint(60, 50));
    QTest::mouseRelease(window, Qt::LeftButton, {}, QPoint(60, 50));
    QCOMPARE(picture.moves, pictureMoves);
    QCOMPARE(panel.moves, panelMoves);
    QCOMPARE(picture.presses + panel.presses, 0);
    QCOMPARE(picture.releases + panel.releases, 0);
    QCOMPARE(left.count(), 0);
    // Hovering, pressing and releasing must leave the label's looks unchanged.
    QCOMPARE(screenShot(panel), before);

    QTest::mouseMove(window, QPoint(150, 100));
    QTRY_COMPARE(left.count(), 1);
    // The picture receiving moves again shows that the press on the label left no mouse grab
    // behind.
    QTRY_VERIFY(picture.moves > pictureMoves);
    QCOMPARE(screenShot(panel), before);
}

// The .moc include that follows is required because the Q_OBJECT class is declared in this source
// file and not in a header.
QTEST_MAIN(TestTPDJRotoLabel)
#include "tst_tpdjrotolabel.moc"
