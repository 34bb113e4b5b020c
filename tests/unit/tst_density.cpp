// The window on denser screens: Qt scales the whole window by
// QT_SCALE_FACTOR, which must be set before the application exists, so this
// suite is run once per scale (QUELMIRA_TEST_SCALE, 2 when unset). The
// layout stays in logical pixels; pictures with an @2x twin are drawn from
// it, pixel for pixel at 2x; and a 1x screen never decodes a twin.

#include "princfrm.h"
#include "ui_princfrm.h"

#include "jpeg.h"
#include "timage.h"

#include <QFile>
#include <QPixmap>
#include <QTest>

#include <cmath>

namespace {

qreal Scale = 2;

QImage decodeResource(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QImage();
    return Jpeg::Decode(file.readAll());
}

// Runs of pixels darker than mid-grey along one device row, as [start, end].
QList<QPair<int, int>> darkRuns(const QImage &image, int y, int x1, int x2)
{
    QList<QPair<int, int>> runs;
    for (int x = x1; x <= x2; ++x) {
        if (qGray(image.pixel(x, y)) >= 128)
            continue;
        if (!runs.isEmpty() && runs.last().second == x - 1)
            runs.last().second = x;
        else
            runs.append({x, x});
    }
    return runs;
}

} // namespace

class TestDensity : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void windowIsScaledAsAWhole();
    void hotSpotsKeepLogicalGeometry_data();
    void hotSpotsKeepLogicalGeometry();
    void picturesComeFromTwins_data();
    void picturesComeFromTwins();
    void thinLineStaysThin();
    void twinPaths_data();
    void twinPaths();

private:
    TQuelmiraBox *box = nullptr;
};

void TestDensity::initTestCase()
{
    QCOMPARE(qApp->devicePixelRatio(), Scale);
    box = new TQuelmiraBox;
    box->showCentred();
    QVERIFY(QTest::qWaitForWindowExposed(box));
}

void TestDensity::cleanupTestCase()
{
    delete box;
}

void TestDensity::windowIsScaledAsAWhole()
{
    QCOMPARE(box->size(), QSize(750, 570));
    const QPixmap shot = box->grab();
    QCOMPARE(shot.size(), QSize(qRound(750 * Scale), qRound(570 * Scale)));
    QCOMPARE(shot.deviceIndependentSize(), QSizeF(750, 570));
}

void TestDensity::hotSpotsKeepLogicalGeometry_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("box");
    QTest::newRow("close") << "ImagemSair" << QRect(4, 4, 21, 21);
    QTest::newRow("roll-up") << "ImagemMin" << QRect(4, 29, 21, 21);
    QTest::newRow("grip") << "ImagemMov" << QRect(4, 56, 21, 508);
    QTest::newRow("help") << "ImagemHelp" << QRect(681, 4, 21, 21);
    QTest::newRow("credits") << "ImagemInfo" << QRect(681, 29, 21, 21);
    QTest::newRow("standing view button") << "Panel1" << QRect(680, 520, 67, 22);
    QTest::newRow("seated view button") << "Panel2" << QRect(680, 544, 67, 22);
}

void TestDensity::hotSpotsKeepLogicalGeometry()
{
    QFETCH(QString, name);
    QFETCH(QRect, box);
    QWidget *spot = this->box->findChild<QWidget *>(name);
    QVERIFY(spot);
    QCOMPARE(spot->geometry(), box);
    // The pointer finds it at its logical place, edges included.
    QCOMPARE(this->box->childAt(box.topLeft()), spot);
    QCOMPARE(this->box->childAt(box.bottomRight()), spot);
    QVERIFY(this->box->childAt(box.bottomRight() + QPoint(1, 1)) != spot);
}

void TestDensity::picturesComeFromTwins_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("twin");
    QTest::newRow("frame") << "Imageback" << ":/assets/frame@2x.jpg";
    QTest::newRow("standing figure") << "ImageEmPe" << ":/assets/standing@2x.jpg";
    QTest::newRow("seated figure") << "ImageSentado" << ":/assets/seated@2x.jpg";
    QTest::newRow("credits banner") << "InfoImage" << ":/assets/banner@2x.jpg";
}

void TestDensity::picturesComeFromTwins()
{
    QFETCH(QString, name);
    QFETCH(QString, twin);
    TImage *image = box->findChild<TImage *>(name);
    QVERIFY(image);
    QCOMPARE(TImage::twinPath(image->Picture()), twin);

    if (Scale <= 1) {
        // The start on a 1x screen has painted everything once: no twin decoded.
        QVERIFY(image->image2x().isNull());
        QCOMPARE(image->grab().toImage().convertToFormat(QImage::Format_RGB32),
                 image->image().convertToFormat(QImage::Format_RGB32));
        return;
    }

    const QPixmap shot = image->grab();
    QVERIFY(!image->image2x().isNull());
    QCOMPARE(image->image2x().devicePixelRatio(), 2.0);
    QCOMPARE(image->image2x().size(), image->image().size() * 2);
    // The logical layout is the 1x picture's.
    QCOMPARE(image->size(), image->image().size());
    if (Scale != 2)
        return;
    const QImage expected = decodeResource(twin);
    QVERIFY(!expected.isNull());
    QImage got = shot.toImage().convertToFormat(QImage::Format_RGB32);
    got.setDevicePixelRatio(1);
    QCOMPARE(got, expected.convertToFormat(QImage::Format_RGB32));
}

// The eye-height dimension line is column 53 of the standing picture; at
// its row 60 nothing else is drawn from column 40 to 66. The picture's (0, 0)
// is at window (105, 49).
void TestDensity::thinLineStaysThin()
{
    box->ui->PanelEmPe->show();
    box->ui->InfoImage->hide();
    const QImage shot = box->grab().toImage();
    const int row = int(std::floor((49 + 60 + 0.5) * Scale));
    const int from = int(std::floor((105 + 40) * Scale));
    const int to = int(std::ceil((105 + 66) * Scale));
    const auto runs = darkRuns(shot, row, from, to);
    QCOMPARE(runs.size(), 1);
    const int start = runs.first().first;
    const int end = runs.first().second;
    const qreal lineLeft = (105 + 53) * Scale;
    QVERIFY2(start <= lineLeft + 1 && end >= lineLeft - 1,
             qPrintable(QStringLiteral("dark run at %1..%2").arg(start).arg(end)));
    QVERIFY2(end - start + 1 <= qCeil(Scale),
             qPrintable(QStringLiteral("dark run %1 px wide").arg(end - start + 1)));
    if (Scale == std::floor(Scale)) {
        // Whole scales: ink then paper, no grey ramp either side.
        QVERIFY2(qGray(shot.pixel(start - 1, row)) > 200 && qGray(shot.pixel(end + 1, row)) > 200,
                 qPrintable(QStringLiteral("edges %1 and %2").arg(qGray(shot.pixel(start - 1, row)))
                                .arg(qGray(shot.pixel(end + 1, row)))));
    }
}

void TestDensity::twinPaths_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("twin");
    QTest::newRow("resource") << ":/assets/frame.jpg" << ":/assets/frame@2x.jpg";
    QTest::newRow("dot in a folder name") << ":/a.b/frame" << ":/a.b/frame@2x";
    QTest::newRow("two dots") << "x.y.jpg" << "x.y@2x.jpg";
    QTest::newRow("no extension") << "frame" << "frame@2x";
}

void TestDensity::twinPaths()
{
    QFETCH(QString, path);
    QFETCH(QString, twin);
    QCOMPARE(TImage::twinPath(path), twin);
}

int main(int argc, char *argv[])
{
    const QByteArray scale = qEnvironmentVariableIsSet("QUELMIRA_TEST_SCALE")
                                 ? qgetenv("QUELMIRA_TEST_SCALE")
                                 : QByteArray("2");
    qputenv("QT_SCALE_FACTOR", scale);
    Scale = scale.toDouble();
    QApplication app(argc, argv);
    TestDensity test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_density.moc"
