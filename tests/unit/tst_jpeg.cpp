// The JPEG codec: what goes in comes back, thin lines stay sharp, the
// program's pictures decode as Qt's own reader decodes them, and broken
// streams are refused quietly.

#include "jpeg.h"
#include "jpegheader.h"
#include "timage.h"

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <QtTest>

#include <cstdio>
#include <unistd.h>

namespace {

// Paints red rising across, green rising down and a blue sawtooth from 96 to 159 along the
// diagonals, so a swapped channel or axis shows up. Painting is done in RGB32 and converted last;
// a gray format gets the tones of the same picture. The qMax() guards keep a picture one pixel
// wide or high from dividing by zero.
QImage gradient(QSize size, QImage::Format format)
{
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, qRgb(x * 255 / qMax(1, size.width() - 1),
                                      y * 255 / qMax(1, size.height() - 1),
                                      (x + y) % 64 + 96));
    return image.convertToFormat(format);
}

// Largest difference of any channel between two pictures of equal size.
int maxDifference(const QImage &a, const QImage &b)
{
    // Both pictures are brought to RGB32 so that the rows can be read as QRgb words whatever they
    // were stored as. The loops take their limits from the first picture, so callers must have
    // compared the sizes beforehand.
    const QImage ra = a.convertToFormat(QImage::Format_RGB32);
    const QImage rb = b.convertToFormat(QImage::Format_RGB32);
    int worst = 0;
    for (int y = 0; y < ra.height(); ++y) {
        const auto *la = reinterpret_cast<const QRgb *>(ra.constScanLine(y));
        const auto *lb = reinterpret_cast<const QRgb *>(rb.constScanLine(y));
        for (int x = 0; x < ra.width(); ++x) {
            worst = qMax(worst, qAbs(qRed(la[x]) - qRed(lb[x])));
            worst = qMax(worst, qAbs(qGreen(la[x]) - qGreen(lb[x])));
            worst = qMax(worst, qAbs(qBlue(la[x]) - qBlue(lb[x])));
        }
    }
    return worst;
}

// Averages over pixels and over the three channels: a single pixel off by 30 in red alone gives
// 10. The pictures must be equal in size and not empty.
double meanDifference(const QImage &a, const QImage &b)
{
    const QImage ra = a.convertToFormat(QImage::Format_RGB32);
    const QImage rb = b.convertToFormat(QImage::Format_RGB32);
    double sum = 0;
    for (int y = 0; y < ra.height(); ++y)
        for (int x = 0; x < ra.width(); ++x) {
            const QRgb pa = ra.pixel(x, y), pb = rb.pixel(x, y);
            sum += qAbs(qRed(pa) - qRed(pb)) + qAbs(qGreen(pa) - qGreen(pb))
                + qAbs(qBlue(pa) - qBlue(pb));
        }
    return sum / (3.0 * ra.width() * ra.height());
}

// RGB32 promises 0xff in the top byte; read the raw words, not pixel().
bool allOpaque(const QImage &image)
{
    for (int y = 0; y < image.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(line[x]) != 255)
                return false;
    }
    return true;
}

// Offset of the first marker `code` (0xFF code), or -1.
int markerAt(const QByteArray &stream, uchar code)
{
    // Compares neighbouring bytes without walking the segments. Stopping one short of the end
    // keeps the second byte in range, and an empty stream gives -1.
    for (int i = 0; i + 1 < stream.size(); ++i)
        if (uchar(stream[i]) == 0xFF && uchar(stream[i + 1]) == code)
            return i;
    return -1;
}

// Collects what is written to stderr (fd 2, where libjpeg prints) while alive.
class StderrCapture
{
public:
    // The flush sends text already buffered to the real stderr, so it isn't counted as captured.
    // The file must be open before its handle can take the place of descriptor 2, and the
    // duplicate keeps the way back.
    StderrCapture()
    {
        std::fflush(stderr);
        m_file.open();
        m_saved = ::dup(2);
        ::dup2(m_file.handle(), 2);
    }
    ~StderrCapture() { restore(); }
    // Ends the capture before reading, so later output, including a failing check's own, goes to
    // the terminal again. The seek is needed because the writes left the file position at the end.
    QByteArray text()
    {
        restore();
        m_file.seek(0);
        return m_file.readAll();
    }

private:
    // May run twice, from text() and then from the destructor; -1 marks the work as done, so the
    // saved descriptor is closed once.
    void restore()
    {
        if (m_saved < 0)
            return;
        // Must come before descriptor 2 is switched back, or text still buffered would land on the
        // terminal and be missing from the capture.
        std::fflush(stderr);
        ::dup2(m_saved, 2);
        ::close(m_saved);
        m_saved = -1;
    }
    QTemporaryFile m_file;
    int m_saved = -1;
};

// The common starting stream for the damage tests. Its 64 x 48 size is repeated as a literal where
// they check the result, so change them together.
QByteArray sampleStream()
{
    return Jpeg::Encode(gradient(QSize(64, 48), QImage::Format_RGB32), 90);
}

} // namespace

// The tests build on one another's claims: roundTrip() establishes that Encode and Decode agree,
// later ones use the default decode as the reference for packed formats, and the damage tests cut
// or alter a stream known to be good. The last two go through TImage, so they check that the
// control reports what the codec refuses.
class TstJpeg : public QObject
{
    Q_OBJECT

private slots:
    void roundTrip_data();
    void roundTrip();
    void thinLineStaysSharp_data();
    void thinLineStaysSharp();
    void agreesWithQtReader_data();
    void agreesWithQtReader();
    // Runs over the same embedded pictures as the comparison with Qt's reader.
    void packedColourKeepsEveryPixel_data() { agreesWithQtReader_data(); }
    void packedColourKeepsEveryPixel();
    void smallestExactFormat_data();
    void smallestExactFormat();
    void brokenStreamIsRefused_data();
    void brokenStreamIsRefused();
    void damagedScanDataIsQuiet();
    void encodeRefusesNullImage();
    void pictureControl_data();
    void pictureControl();
    void unseenPictureIsStillRefused();
};

void TstJpeg::roundTrip_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QImage::Format>("sourceFormat");
    QTest::addColumn<QImage::Format>("decodedFormat");
    QTest::addColumn<QList<int>>("sampling");

    // One number per colour component, with the horizontal sampling factor in the high four bits
    // and the vertical in the low four. 0x11 three times means that chroma is kept at full
    // resolution.
    const QList<int> gray{0x11};
    const QList<int> full{0x11, 0x11, 0x11};
    QTest::newRow("gray") << QSize(64, 48) << QImage::Format_Grayscale8
                          << QImage::Format_Grayscale8 << gray;
    // JPEG codes 8 x 8 blocks, so 37 x 23 is padded to 40 x 24 inside the stream; the padding must
    // not appear in the decoded size.
    QTest::newRow("gray, sizes not a multiple of 8") << QSize(37, 23) << QImage::Format_Grayscale8
                                                     << QImage::Format_Grayscale8 << gray;
    QTest::newRow("rgb32") << QSize(64, 48) << QImage::Format_RGB32
                           << QImage::Format_RGB32 << full;
    QTest::newRow("rgb888, odd sizes") << QSize(37, 23) << QImage::Format_RGB888
                                       << QImage::Format_RGB32 << full;
    QTest::newRow("argb32 is written opaque") << QSize(40, 40) << QImage::Format_ARGB32
                                              << QImage::Format_RGB32 << full;
    QTest::newRow("one pixel") << QSize(1, 1) << QImage::Format_RGB32
                               << QImage::Format_RGB32 << full;
}

void TstJpeg::roundTrip()
{
    QFETCH(QSize, size);
    QFETCH(QImage::Format, sourceFormat);
    QFETCH(QImage::Format, decodedFormat);
    QFETCH(QList<int>, sampling);

    const QImage source = gradient(size, sourceFormat);
    // Starting from a non-empty text proves that a successful call clears the reason instead of
    // leaving an old one behind.
    QString error = QStringLiteral("stale");
    const QByteArray stream = Jpeg::Encode(source, 92, &error);
    QVERIFY2(!stream.isEmpty(), qPrintable(error));
    QVERIFY(error.isEmpty());

    // The stream's own header is checked first, because a decoder scales reduced chroma back up
    // and the finished picture would not show its sampling directly.
    const FrameHeader header = frameHeader(stream);
    QVERIFY2(header.baseline, "not a baseline stream");
    QCOMPARE(QSize(header.width, header.height), size);
    QCOMPARE(header.sampling, sampling);

    error = QStringLiteral("stale");
    const QImage decoded = Jpeg::Decode(stream, &error);
    QVERIFY2(!decoded.isNull(), qPrintable(error));
    QVERIFY(error.isEmpty());
    QCOMPARE(decoded.size(), size);
    QCOMPARE(decoded.format(), decodedFormat);
    if (decoded.format() == QImage::Format_RGB32)
        QVERIFY(allOpaque(decoded));
    // Two limits catch different faults: the mean shows a slight shift over the whole picture, the
    // maximum below a few bad pixels that an average would hide.
    QVERIFY2(meanDifference(source, decoded) < 2.0,
             qPrintable(QString::number(meanDifference(source, decoded))));
    QVERIFY2(maxDifference(source, decoded) <= 20,
             qPrintable(QString::number(maxDifference(source, decoded))));
}

void TstJpeg::thinLineStaysSharp_data()
{
    QTest::addColumn<QImage::Format>("format");
    QTest::addColumn<QColor>("ink");

    QTest::newRow("black on white, gray") << QImage::Format_Grayscale8 << QColor(Qt::black);
    QTest::newRow("black on white, colour") << QImage::Format_RGB32 << QColor(Qt::black);
    // Subsampled chroma would smear a red line into pink over two columns.
    QTest::newRow("red on white, colour") << QImage::Format_RGB32 << QColor(Qt::red);
}

void TstJpeg::thinLineStaysSharp()
{
    QFETCH(QImage::Format, format);
    QFETCH(QColor, ink);

    // Column 21 lies inside the block of columns 16 to 23, and so do the columns 19 and 23 checked
    // beside it. Ringing from the line would show there, since it spreads within a block.
    const int column = 21;
    QImage source(48, 32, QImage::Format_RGB32);
    source.fill(Qt::white);
    for (int y = 0; y < source.height(); ++y)
        source.setPixelColor(column, y, ink);
    source = source.convertToFormat(format);

    // An encoding failure needs no check of its own: it yields an empty stream, which Decode
    // refuses with a null image.
    const QImage decoded = Jpeg::Decode(Jpeg::Encode(source, 92));
    QVERIFY(!decoded.isNull());
    for (int y = 0; y < decoded.height(); ++y) {
        const QColor on = decoded.pixelColor(column, y);
        QVERIFY2(qAbs(on.red() - ink.red()) < 80 && qAbs(on.green() - ink.green()) < 80
                     && qAbs(on.blue() - ink.blue()) < 80,
                 qPrintable(QStringLiteral("row %1: %2").arg(y).arg(on.name())));
        // The columns directly beside the line are left unchecked; from two columns away the
        // background must be nearly white.
        for (int x : {column - 2, column + 2}) {
            const QColor off = decoded.pixelColor(x, y);
            // Taking the lowest channel exposes a tint: a pink of (255, 200, 200) has a bright red
            // but fails on 200.
            QVERIFY2(qMin(off.red(), qMin(off.green(), off.blue())) > 225,
                     qPrintable(QStringLiteral("(%1,%2): %3").arg(x).arg(y).arg(off.name())));
        }
    }
}

void TstJpeg::agreesWithQtReader_data()
{
    QTest::addColumn<QString>("path");
    const QStringList names = QDir(QStringLiteral(":/assets"))
        .entryList({QStringLiteral("*.jpg")}, QDir::Files, QDir::Name);
    // An empty resource folder would add no rows and compare nothing, so one picture is required
    // by name.
    QVERIFY(names.contains(QStringLiteral("frame.jpg")));
    for (const QString &name : names)
        QTest::newRow(qPrintable(name)) << QStringLiteral(":/assets/") + name;
}

void TstJpeg::agreesWithQtReader()
{
    QFETCH(QString, path);
    // Qt's JPEG support is a plugin that may be missing at run time; without it there is nothing
    // to compare with.
    if (!QImageReader::supportedImageFormats().contains("jpeg"))
        QSKIP("Qt has no JPEG reader here");

    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray stream = file.readAll();
    QString error;
    const QImage ours = Jpeg::Decode(stream, &error);
    QVERIFY2(!ours.isNull(), qPrintable(error));
    QImage theirs;
    QVERIFY(theirs.loadFromData(stream, "JPEG"));

    QCOMPARE(ours.size(), theirs.size());
    // isGrayscale() judges a colour image by its pixels, so this compares content. The storage
    // format is compared separately below.
    QCOMPARE(ours.isGrayscale(), theirs.isGrayscale());
    // One byte a pixel for a gray stream only: a colour stream in neutral
    // tones, like the seated figure, is still read as colour here.
    QCOMPARE(ours.format(), theirs.format() == QImage::Format_Grayscale8 ? QImage::Format_Grayscale8
                                                                        : QImage::Format_RGB32);
    // Both are libjpeg underneath; only rounding in the inverse DCT may differ.
    QVERIFY2(maxDifference(ours, theirs) <= 3,
             qPrintable(QString::number(maxDifference(ours, theirs))));
}

// The picture control keeps each picture in the smallest exact format:
// three bytes a pixel for colour, one for neutral tones. The pictures must
// come out the same, and gray ones stay gray.
void TstJpeg::packedColourKeepsEveryPixel()
{
    QFETCH(QString, path);

    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray stream = file.readAll();
    const QImage wide = Jpeg::Decode(stream);
    QString error;
    const QImage packed = Jpeg::Decode(stream, &error, QImage::Format_RGB888);
    QVERIFY2(!packed.isNull(), qPrintable(error));
    QCOMPARE(Jpeg::Size(stream), packed.size());
    // A gray stream stays gray even though RGB888 was asked for. Comparing the images directly
    // covers format and pixels alike.
    if (wide.format() == QImage::Format_Grayscale8) {
        QCOMPARE(packed, wide);
        return;
    }
    QCOMPARE(packed.format(), QImage::Format_RGB888);
    // Equality can be exact here, unlike against Qt's reader: the same decoder made both, and
    // widening RGB888 to RGB32 loses nothing.
    QCOMPARE(packed.convertToFormat(QImage::Format_RGB32), wide);
    // Asking for Grayscale8 is a wish, not a command: a picture with any colour in it must come
    // back as RGB888 rather than lose it.
    const QImage smallest = Jpeg::Decode(stream, &error, QImage::Format_Grayscale8);
    QCOMPARE(smallest.format(), wide.isGrayscale() ? QImage::Format_Grayscale8 : QImage::Format_RGB888);
    QCOMPARE(smallest.convertToFormat(QImage::Format_RGB32), wide);
}

void TstJpeg::smallestExactFormat_data()
{
    QTest::addColumn<QImage>("source");
    QTest::addColumn<QImage::Format>("expected");

    const QImage tones = gradient(QSize(40, 30), QImage::Format_Grayscale8);
    // Same tones, but in a colour format, so the encoder writes a three-component stream whose
    // pixels happen to be neutral.
    const QImage neutral = tones.convertToFormat(QImage::Format_RGB32);
    QImage redTop = neutral;
    redTop.setPixel(5, 0, qRgb(200, 0, 0));
    QImage redBottom = neutral;
    // This is the last pixel of the 40 x 30 picture. Coding can spread its red within its 8 x 8
    // block, so rows 0 to 23 are still neutral when the decoder meets the first colour.
    redBottom.setPixel(39, 29, qRgb(200, 0, 0));

    QTest::newRow("neutral tones in a colour stream") << neutral << QImage::Format_Grayscale8;
    QTest::newRow("one red pixel in the first row") << redTop << QImage::Format_RGB888;
    // The rows decoded gray before it must come out the same when widened.
    QTest::newRow("one red pixel in the last row") << redBottom << QImage::Format_RGB888;
    QTest::newRow("colour gradient, odd sizes")
        << gradient(QSize(37, 23), QImage::Format_RGB32) << QImage::Format_RGB888;
    QTest::newRow("gray stream") << tones << QImage::Format_Grayscale8;
}

// Asked for the smallest exact format, the decoder keeps one byte a pixel as
// long as every pixel is neutral, and whatever it picks draws the pixels the
// full-width decode gives.
void TstJpeg::smallestExactFormat()
{
    QFETCH(QImage, source);
    QFETCH(QImage::Format, expected);

    const QByteArray stream = Jpeg::Encode(source, 92);
    QVERIFY(!stream.isEmpty());
    const QImage wide = Jpeg::Decode(stream);
    QString error;
    const QImage smallest = Jpeg::Decode(stream, &error, QImage::Format_Grayscale8);
    QVERIFY2(!smallest.isNull(), qPrintable(error));
    QCOMPARE(smallest.format(), expected);
    // Both sides are widened because the reference is itself Grayscale8 for the gray stream, and
    // QImage compares formats too.
    QCOMPARE(smallest.convertToFormat(QImage::Format_RGB32), wide.convertToFormat(QImage::Format_RGB32));
}

void TstJpeg::brokenStreamIsRefused_data()
{
    QTest::addColumn<QByteArray>("stream");

    const QByteArray good = sampleStream();
    const int sos = markerAt(good, 0xDA);
    const int sof = markerAt(good, 0xC0);
    // Every cut below is measured from these offsets. Zero is refused along with -1, since a
    // stream begins with its start marker and neither of these can be there.
    QVERIFY(sos > 0 && sof > 0);

    QByteArray garbage(4096, Qt::Uninitialized);
    // A fixed seed gives the same bytes in every run, so a failure can be repeated.
    QRandomGenerator random(20240601);
    for (char &c : garbage)
        c = char(random.bounded(256));

    QByteArray huge = good;
    // In the frame header the marker, length and precision take 2, 2 and 1 bytes, which puts the
    // height at offset 5 and the width at 7, high byte first. 60000 is 0xEA60, written as EA 60.
    // Four bytes a pixel would come to 14.4 billion bytes.
    for (int i : {5, 7}) { // height, width: 60000 each
        huge[sof + i] = char(60000 >> 8);
        huge[sof + i + 1] = char(60000 & 0xFF);
    }

    QTest::newRow("empty") << QByteArray();
    QTest::newRow("cut after the start marker") << good.left(2);
    // Six bytes from the frame marker end after the first byte of the height.
    QTest::newRow("cut inside the header") << good.left(sof + 6);
    QTest::newRow("cut before the scan") << good.left(sos);
    QTest::newRow("cut in the middle of scan data") << good.left(sos + (good.size() - sos) / 2);
    QTest::newRow("random bytes") << garbage;
    QTest::newRow("start marker then random bytes") << good.left(2) + garbage;
    // The length is given because the text contains zero bytes: 8 of signature, 4 of chunk length
    // and 4 of chunk type. Without it the array would end at the first zero.
    QTest::newRow("a PNG") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
    QTest::newRow("header claims 60000 x 60000") << huge;
    // Neutral pixels keep the smallest-format decode in its one-byte form, so this cut makes it
    // fail there, not after widening to colour.
    const QByteArray neutral = Jpeg::Encode(
        gradient(QSize(64, 48), QImage::Format_Grayscale8).convertToFormat(QImage::Format_RGB32), 90);
    const int neutralScan = markerAt(neutral, 0xDA);
    QTest::newRow("neutral colour stream cut in the middle of scan data")
        << neutral.left(neutralScan + (neutral.size() - neutralScan) / 2);
}

void TstJpeg::brokenStreamIsRefused()
{
    QFETCH(QByteArray, stream);

    QString error;
    QImage image;
    QString headerError;
    QSize size;
    StderrCapture capture;
    image = Jpeg::Decode(stream, &error);
    // The header alone is read as the picture control reads it first.
    size = Jpeg::Size(stream, &headerError);
    // Closes the capture over both calls before the first check, so that Qt Test's own messages
    // are neither swallowed nor mistaken for libjpeg's.
    const QByteArray printed = capture.text();

    QVERIFY(image.isNull());
    QVERIFY(!error.isEmpty());
    // Reading the size may well succeed, as when the cut comes after a whole header. What must
    // hold is that a valid size comes without a reason and an invalid one with it.
    QCOMPARE(size.isValid(), headerError.isEmpty());
    QVERIFY2(printed.isEmpty(), printed.constData());
    // Without a place for the reason it still fails cleanly.
    QVERIFY(Jpeg::Decode(stream).isNull());
    // So does the smallest-format decode, which reads through a scratch row.
    QVERIFY(Jpeg::Decode(stream, &error, QImage::Format_Grayscale8).isNull());
    QVERIFY(!error.isEmpty());
}

// Flipped bits inside the scan give libjpeg's "corrupt data" warnings: they
// must not reach the terminal, and the result is either a whole picture or
// a refusal.
void TstJpeg::damagedScanDataIsQuiet()
{
    const QByteArray good = sampleStream();
    const int sos = markerAt(good, 0xDA);
    QRandomGenerator random(7);
    // The generator carries on from round to round, so the damage differs each time, while its
    // fixed seed repeats the same series in every run.
    for (int round = 0; round < 50; ++round) {
        QByteArray damaged = good;
        for (int k = 0; k < 8; ++k) {
            // Positions run from 20 bytes past the scan marker to the third byte from the end.
            // That spares the scan header and the two-byte end marker, so the damage falls on the
            // coded data.
            const int at = sos + 20 + int(random.bounded(quint32(damaged.size() - sos - 22)));
            damaged[at] = char(random.bounded(256));
        }
        QString error;
        QImage image;
        StderrCapture capture;
        image = Jpeg::Decode(damaged, &error);
        const QByteArray printed = capture.text();
        QVERIFY2(printed.isEmpty(), printed.constData());
        // Either outcome is accepted, but not a mixture: no picture requires a reason, and a
        // picture must have its full size.
        if (image.isNull())
            QVERIFY(!error.isEmpty());
        else
            QCOMPARE(image.size(), QSize(64, 48));
    }
}

void TstJpeg::encodeRefusesNullImage()
{
    QString error;
    // With no pixels to write, the result must be an empty array and a reason, the same pattern as
    // a refused decode.
    QVERIFY(Jpeg::Encode(QImage(), 90, &error).isEmpty());
    QVERIFY(!error.isEmpty());
}

void TstJpeg::pictureControl_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("shown");

    // Plain red, far from the magenta that pictureControl() uses as its background, so a painted
    // pixel cannot pass for an untouched one.
    const QImage red = [] {
        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(qRgb(200, 30, 30));
        return image;
    }();
    const QByteArray good = Jpeg::Encode(red, 95);
    QTest::newRow("valid picture is painted") << good << true;
    QTest::newRow("truncated picture paints nothing") << good.left(good.size() / 2) << false;
    QTest::newRow("not a picture paints nothing") << QByteArray("plain text, no JPEG") << false;
}

void TstJpeg::pictureControl()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, shown);

    QTemporaryFile file;
    QVERIFY(file.open());
    file.write(content);
    // Closing writes out the buffered bytes before the control opens the file by name. The file
    // itself stays until the QTemporaryFile object goes.
    file.close();

    TImage picture;
    picture.setObjectName(QStringLiteral("picture"));
    picture.resize(40, 30);
    // Must be announced before setPicture(), which may already give the warning. Qt Test also
    // fails the row if an announced message never arrives, so this demands the warning as well as
    // hiding it.
    if (!shown)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("picture not shown")));
    picture.setPicture(file.fileName());
    QCOMPARE(picture.pictureError().isEmpty(), shown);
    QCOMPARE(picture.image().isNull(), !shown);

    QImage canvas(40, 30, QImage::Format_RGB32);
    const QRgb magenta = qRgb(255, 0, 255);
    canvas.fill(magenta);
    // Passing no flags leaves out the default drawing of the window background, which would
    // otherwise cover the magenta and count as painted.
    picture.render(&canvas, QPoint(), QRegion(), QWidget::RenderFlags());
    int painted = 0;
    for (int y = 0; y < canvas.height(); ++y)
        for (int x = 0; x < canvas.width(); ++x)
            painted += canvas.pixel(x, y) != magenta;
    // All or nothing: 1200 pixels for a good picture, none for a refused one. A half-drawn picture
    // fails.
    QCOMPARE(painted, shown ? canvas.width() * canvas.height() : 0);
}

// A picture whose data fails is refused when its decode ends, with its
// warning, even if nothing paints it or asks for it (a hidden one).
namespace {
// Set while unseenPictureIsStillRefused() has its handler installed; recordWarning() passes every
// message on through it.
QtMessageHandler previousHandler = nullptr;
QStringList warnings;
void recordWarning(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtWarningMsg)
        warnings << message;
    // Forwarding is needed for ignoreMessage(): Qt Test's own handler has to see the warning to
    // tick it off.
    previousHandler(type, context, message);
}
} // namespace

void TstJpeg::unseenPictureIsStillRefused()
{
    const QByteArray good = sampleStream();
    QTemporaryFile file;
    QVERIFY(file.open());
    file.write(good.left(good.size() / 2)); // the header is whole, the scan is not
    file.close();

    warnings.clear();
    previousHandler = qInstallMessageHandler(recordWarning);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^hidden: picture not shown")));
    {
        TImage picture;
        picture.setObjectName(QStringLiteral("hidden"));
        // Makes the control take its size from the picture, which is how the test can see that the
        // header was read although the scan is cut.
        picture.setAutoSize(true);
        picture.setPicture(file.fileName());
        // Sized from the header before the decode ends.
        QCOMPARE(picture.size(), QSize(64, 48));
        // Runs the event loop until the warning arrives or the wait times out. Up to here the test
        // neither shows the control nor asks for its image or error, so the decode must finish and
        // report by itself. pictureError() is asked afterwards for that reason.
        QTRY_COMPARE(warnings.size(), 1);
        QVERIFY(!picture.pictureError().isEmpty());
    }
    qInstallMessageHandler(previousHandler);
    // Counted again after the control is gone: neither asking for the error nor destroying the
    // control may repeat the warning.
    QCOMPARE(warnings.size(), 1);
}

QTEST_MAIN(TstJpeg)
#include "tst_jpeg.moc"
