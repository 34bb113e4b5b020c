// The committed pictures: sizes and kinds, and the frame picture's chrome
// lying exactly where the window puts its hot spots and controls.

#include "jpeg.h"

#include <QFile>
#include <QtTest>

namespace {

// The macro must expand to a string literal, since QStringLiteral accepts nothing else. It names a
// folder without a closing slash; users of it add the slash themselves.
const QString AssetsDir = QStringLiteral(QUELMIRA_ASSETS_DIR);

// Reads the whole file and hands its bytes to the codec. A file that won't open and a stream that
// won't decode both end as a null image with the reason in error, so callers test isNull() and
// print error. The pointer is written through unchecked and must not be null.
QImage decodeAsset(const QString &name, QString *error)
{
    QFile file(AssetsDir + QLatin1Char('/') + name);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.errorString();
        return QImage();
    }
    return Jpeg::Decode(file.readAll(), error);
}

// Compares channel by channel with the limit included, ignoring alpha. With tolerance 10, a red of
// 52 matches 42 to 62. JPEG is lossy, so painted colours can't be compared for equality.
bool near(QColor a, QColor b, int tolerance)
{
    return qAbs(a.red() - b.red()) <= tolerance && qAbs(a.green() - b.green()) <= tolerance
        && qAbs(a.blue() - b.blue()) <= tolerance;
}

const QColor FrameColour(52, 130, 152);

} // namespace

// Qt Test runs each slot once per row that the slot of the same name ending in _data adds; QFETCH
// finds the columns by name and type, so both halves must change together. The picture tests go
// through decodeAsset(), while the two icon tests read raw file bytes, because they check the
// container as well as the pixels.
class TstFrame : public QObject
{
    Q_OBJECT

private slots:
    void pictureKinds_data();
    void pictureKinds();
    void highDensityIsTwiceTheSize_data();
    void highDensityIsTwiceTheSize();
    void icons_data();
    void icons();
    void windowsIcon();
    void glyphBoxesUnderHotSpots_data();
    void glyphBoxesUnderHotSpots();
    void colourAtPoints_data();
    void colourAtPoints();
};

void TstFrame::pictureKinds_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("colour");

    QTest::newRow("frame") << "frame.jpg" << QSize(750, 570) << true;
    QTest::newRow("banner") << "banner.jpg" << QSize(360, 100) << true;
    // The one gray row: the decoder is expected to keep it at one byte a pixel.
    QTest::newRow("standing") << "standing.jpg" << QSize(503, 470) << false;
}

void TstFrame::pictureKinds()
{
    QFETCH(QString, name);
    QFETCH(QSize, size);
    QFETCH(bool, colour);

    QString error;
    const QImage image = decodeAsset(name, &error);
    QVERIFY2(!image.isNull(), qPrintable(error));
    QCOMPARE(image.size(), size);
    // The format shows what kind of stream was read, not what is in it: a colour stream holding
    // neutral tones would pass here too. That is why colour rows are also checked with allGray().
    QCOMPARE(image.format(), colour ? QImage::Format_RGB32 : QImage::Format_Grayscale8);
    if (colour)
        QVERIFY2(!image.allGray(), "a colour picture with no colour in it");
}

void TstFrame::highDensityIsTwiceTheSize_data()
{
    QTest::addColumn<QString>("base");
    // The seated picture is checked here by ratio and format alone; its absolute size is not fixed
    // in this test.
    for (const char *base : {"frame", "banner", "standing", "seated"})
        QTest::newRow(base) << QString::fromLatin1(base);
}

void TstFrame::highDensityIsTwiceTheSize()
{
    QFETCH(QString, base);

    QString error;
    const QImage normal = decodeAsset(base + QStringLiteral(".jpg"), &error);
    QVERIFY2(!normal.isNull(), qPrintable(error));
    const QImage dense = decodeAsset(base + QStringLiteral("@2x.jpg"), &error);
    QVERIFY2(!dense.isNull(), qPrintable(error));
    // Both sides double, so a 750 x 570 frame needs a 1500 x 1140 partner.
    QCOMPARE(dense.size(), normal.size() * 2);
    QCOMPARE(dense.format(), normal.format());
}

void TstFrame::icons_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("size");

    // The 32 pixel icon has no size in its file name, so it gets its own row. windowsIcon() makes
    // the same exception.
    QTest::newRow("taskbar icon") << "icon.png" << 32;
    for (int size : {48, 64, 128, 256})
        QTest::newRow(qPrintable(QStringLiteral("icon %1").arg(size)))
            << QStringLiteral("icon-%1.png").arg(size) << size;
}

void TstFrame::icons()
{
    QFETCH(QString, name);
    QFETCH(int, size);

    QFile file(AssetsDir + QLatin1Char('/') + name);
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.errorString()));
    const QByteArray png = file.readAll();
    // 24-bit: the header says 8 bits per sample, truecolour without alpha.
    QVERIFY(png.startsWith("\x89PNG\r\n\x1a\n") && png.size() > 26);
    // The offset follows from the PNG layout: 8 signature bytes, 4 of chunk length, 4 of chunk
    // type, 4 of width and 4 of height put the bit depth at 24 and the colour type at 25. The size
    // check above keeps both reads inside the data.
    QCOMPARE(int(uchar(png[24])), 8);
    QCOMPARE(int(uchar(png[25])), 2);

    QImage icon;
    QVERIFY(icon.loadFromData(png, "PNG"));
    QCOMPARE(icon.size(), QSize(size, size));
    QVERIFY(!icon.allGray());
    // The frame colour fills the tile; the figure is white.
    QVERIFY(near(icon.pixelColor(size / 16 * 3, size / 2 + size / 4), FrameColour, 4));
    // Sample points scale with the icon, so one rule serves every size. At 32 pixels the tile is
    // read at (6, 24) and the figure at (13, 6). Here the multiplication comes before the
    // division, so 48 gives (19, 9).
    QVERIFY(near(icon.pixelColor(size * 13 / 32, size * 6 / 32), Qt::white, 30));
}

// The Windows program's icon file holds the same pictures as the PNGs, so
// that a redrawn icon cannot leave a stale one in the Windows build.
void TstFrame::windowsIcon()
{
    QFile file(AssetsDir + QStringLiteral("/icon.ico"));
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.errorString()));
    const QByteArray ico = file.readAll();
    // Reads an unsigned little-endian number by starting at its last, most significant byte: 2C 01
    // becomes 0x012C, or 300. It does no range check of its own, so the callers check the file
    // size first.
    const auto le = [&ico](int at, int bytes) {
        quint32 v = 0;
        for (int i = bytes - 1; i >= 0; --i)
            v = (v << 8) | uchar(ico.at(at + i));
        return v;
    };
    QVERIFY(ico.size() >= 6);
    QCOMPARE(le(0, 2), 0u);
    QCOMPARE(le(2, 2), 1u); // an icon, not a cursor
    const int count = int(le(4, 2));
    // Each directory entry takes 16 bytes after the 6 byte header, so five pictures need at least
    // 86 bytes before the loop may read them.
    QVERIFY(ico.size() >= 6 + 16 * count);

    QList<int> sizes;
    for (int i = 0; i < count; ++i) {
        const int entry = 6 + 16 * i;
        // Width is stored in one byte, which cannot hold 256; the format writes 0 for it. The
        // height byte follows the same rule and must describe a square.
        const int size = uchar(ico.at(entry)) == 0 ? 256 : uchar(ico.at(entry));
        QCOMPARE(int(uchar(ico.at(entry + 1))), size == 256 ? 0 : size);
        const quint32 length = le(entry + 8, 4), offset = le(entry + 12, 4);
        QVERIFY(offset + length <= quint32(ico.size()));
        QFile png(AssetsDir + (size == 32 ? QStringLiteral("/icon.png")
                                          : QStringLiteral("/icon-%1.png").arg(size)));
        QVERIFY2(png.open(QIODevice::ReadOnly), qPrintable(png.fileName()));
        // The icon file embeds complete PNG files, so the comparison is byte for byte. Saving a
        // PNG again with other compression fails here even if its pixels are unchanged.
        QVERIFY2(ico.mid(int(offset), int(length)) == png.readAll(),
                 qPrintable(QStringLiteral("the %1 px picture differs from %2").arg(size).arg(png.fileName())));
        sizes << size;
    }
    // Comparing the list fixes the order too, and catches a missing, extra or repeated size that
    // the loop would accept.
    QCOMPARE(sizes, (QList<int>{32, 48, 64, 128, 256}));
}

// Every hot spot must lie exactly on its painted box: the box's light border
// runs along the hot spot's edge and there is white glyph ink inside.
void TstFrame::glyphBoxesUnderHotSpots_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("scale");
    QTest::addColumn<QRect>("box");
    QTest::addColumn<int>("minimumInk");

    // Boxes are x, y, width and height in normal-density window pixels; ink is the least number of
    // white pixels expected at that density.
    const struct { const char *what; QRect box; int ink; } boxes[] = {
        {"close", QRect(4, 4, 21, 21), 20},
        {"minimise", QRect(4, 29, 21, 21), 15},
        {"grip", QRect(4, 56, 21, 508), 120},
        {"help", QRect(681, 4, 21, 21), 15},
        {"information", QRect(681, 29, 21, 21), 20},
    };
    for (const auto &b : boxes) {
        QTest::newRow(qPrintable(QStringLiteral("%1 1x").arg(QLatin1String(b.what))))
            << "frame.jpg" << 1 << b.box << b.ink;
        // The box stays in normal coordinates because the test scales it. Ink grows with the area:
        // twice the width and height make 20 pixels into 80.
        QTest::newRow(qPrintable(QStringLiteral("%1 2x").arg(QLatin1String(b.what))))
            << "frame@2x.jpg" << 2 << b.box << b.ink * 4;
    }
}

void TstFrame::glyphBoxesUnderHotSpots()
{
    QFETCH(QString, name);
    QFETCH(int, scale);
    QFETCH(QRect, box);
    QFETCH(int, minimumInk);

    QString error;
    const QImage frame = decodeAsset(name, &error);
    QVERIFY2(!frame.isNull(), qPrintable(error));
    // Position and size are scaled separately. The close box becomes (8, 8) with 42 x 42 pixels,
    // so its right edge is column 49, as QRect::right() is left + width - 1.
    const QRect device(box.topLeft() * scale, box.size() * scale);

    // Border: light on the hot spot's outermost pixels, frame colour just
    // outside, at the middle of each side.
    const QPoint middle = device.center();
    // The outer sample lies scale + 1 pixels beyond the edge, which skips the blurred pixel next
    // to the border. For the close box that is row 2 against an edge at 4, or row 5 against 8 at
    // double density.
    const struct { QPoint on, outside; } sides[] = {
        {QPoint(middle.x(), device.top()), QPoint(middle.x(), device.top() - scale - 1)},
        {QPoint(middle.x(), device.bottom()), QPoint(middle.x(), device.bottom() + scale + 1)},
        {QPoint(device.left(), middle.y()), QPoint(device.left() - scale - 1, middle.y())},
        {QPoint(device.right(), middle.y()), QPoint(device.right() + scale + 1, middle.y())},
    };
    for (const auto &side : sides) {
        const QColor on = frame.pixelColor(side.on);
        const QColor off = frame.pixelColor(side.outside);
        // The test is relative: next to the frame colour, whose lightness is about 102, the border
        // must exceed about 152.
        QVERIFY2(on.lightness() > off.lightness() + 50,
                 qPrintable(QStringLiteral("border at (%1,%2) %3, outside %4")
                                .arg(side.on.x()).arg(side.on.y()).arg(on.name(), off.name())));
    }

    // Glyph: white ink strictly inside the border.
    int ink = 0;
    // Taking two normal pixels off each side keeps the light border out of the count. The close
    // box leaves 17 x 17 pixels at normal density, of which 20 must be white.
    const QRect inside = device.adjusted(2 * scale, 2 * scale, -2 * scale, -2 * scale);
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            ink += frame.pixelColor(x, y).lightness() > 220;
    QVERIFY2(ink >= minimumInk, qPrintable(QStringLiteral("%1 white pixels").arg(ink)));
}

void TstFrame::colourAtPoints_data()
{
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<QColor>("colour");

    const struct { const char *where; QPoint point; QColor colour; } points[] = {
        {"frame: left strip between minimise and grip", QPoint(14, 53), FrameColour},
        {"frame: left strip beside the grip", QPoint(2, 300), FrameColour},
        {"frame: left margin of the page", QPoint(35, 300), FrameColour},
        {"frame: top band above the title", QPoint(300, 2), FrameColour},
        {"frame: between the title and the help box", QPoint(673, 15), FrameColour},
        {"frame: right bar below the information box", QPoint(690, 60), FrameColour},
        {"frame: right bar half way down", QPoint(685, 300), FrameColour},
        {"frame: right bar low end", QPoint(685, 508), FrameColour},
        {"frame: bottom band left", QPoint(60, 556), FrameColour},
        {"frame: bottom band right", QPoint(650, 556), FrameColour},
        {"page: top left", QPoint(46, 33), Qt::white},
        {"page: centre", QPoint(352, 285), Qt::white},
        {"page: under the banner", QPoint(351, 285), Qt::white},
        {"page: bottom right", QPoint(659, 538), Qt::white},
        {"title line: left end", QPoint(43, 8), Qt::black},
        {"title line: middle", QPoint(352, 15), Qt::black},
        {"title line: right end", QPoint(661, 22), Qt::black},
        {"behind the standing button", QPoint(713, 531), Qt::black},
        {"behind the seated button", QPoint(713, 555), Qt::black},
        {"behind the buttons, corner", QPoint(746, 565), Qt::black},
        {"right edge above the texts", QPoint(728, 10), Qt::black},
    };
    for (const auto &p : points)
        QTest::newRow(p.where) << p.point << p.colour;
}

void TstFrame::colourAtPoints()
{
    QFETCH(QPoint, point);
    QFETCH(QColor, colour);

    QString error;
    // Both densities share a row, so the coordinates are written once. A failed check leaves the
    // function, and the message therefore names the scale.
    for (int scale : {1, 2}) {
        const QImage frame = decodeAsset(scale == 1 ? QStringLiteral("frame.jpg")
                                                    : QStringLiteral("frame@2x.jpg"), &error);
        QVERIFY2(!frame.isNull(), qPrintable(error));
        // At double density this reads the top left pixel of the 2 x 2 group that stands for the
        // point: (14, 53) becomes (28, 106).
        const QColor seen = frame.pixelColor(point * scale);
        QVERIFY2(near(seen, colour, 10),
                 qPrintable(QStringLiteral("%1x: %2 instead of %3")
                                .arg(scale).arg(seen.name(), colour.name())));
    }
}

QTEST_MAIN(TstFrame)
#include "tst_frame.moc"
