// The frame's hot spots: the closing animation, the roll-up, the drag by the
// grip strip and the help glyph that does nothing.

#include "princfrm.h"
#include "ui_princfrm.h"

#include "tapplication.h"
#include "timage.h"
#include "ttimer.h"

#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <functional>

class TestChrome : public QObject
{
    Q_OBJECT

private slots:
    void ticks_data();
    void ticks();
    void animationRunsToTheEnd();
    void secondCloseClickChangesNothing();
    void rollUp_data();
    void rollUp();
    void rollUpKeepsThePage();
    void dragByTheStrip_data();
    void dragByTheStrip();
    void pressElsewhereDoesNotDrag();
    void helpGlyphDoesNothing();
    void failureInHandlerShownInErrorBox();

private:
    static void clickOn(QWidget *w) { QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10)); }
    // The window tells the window system that its size is its only size:
    // tiling window managers float such a window instead of tiling it.
    static bool sizeFixedAt(const TQuelmiraBox &w, const QSize &size)
    {
        const QWindow *handle = w.windowHandle();
        return w.size() == size && w.minimumSize() == size && w.maximumSize() == size && handle
            && handle->minimumSize() == size && handle->maximumSize() == size;
    }
};

namespace {

// Qt unmaps a window of no width and maps it again at its next size; a
// tiling window manager decides at that moment whether to float it, so the
// size must already be the only one. Records each map that was not.
class MapWatcher : public QObject
{
public:
    explicit MapWatcher(QWindow *window) : m_window(window) { window->installEventFilter(this); }
    QStringList loose;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Show
            && (m_window->minimumSize() != m_window->maximumSize()
                || m_window->minimumSize() != m_window->size()))
            loose << QStringLiteral("shown at %1x%2 with sizes %3x%4 to %5x%6")
                         .arg(m_window->width()).arg(m_window->height())
                         .arg(m_window->minimumWidth()).arg(m_window->minimumHeight())
                         .arg(m_window->maximumWidth()).arg(m_window->maximumHeight());
        return false;
    }

private:
    QWindow *m_window;
};

} // namespace

void TestChrome::ticks_data()
{
    QTest::addColumn<bool>("rolledUp");
    QTest::addColumn<QList<QSize>>("sizes");

    QTest::newRow("from the design size")
        << false
        << QList<QSize>{{625, 495}, {500, 420}, {375, 345}, {250, 270}, {125, 195}, {10, 120}};
    QTest::newRow("from the rolled-up window") << true << QList<QSize>{{10, 495}};
}

void TestChrome::ticks()
{
    QFETCH(bool, rolledUp);
    QFETCH(QList<QSize>, sizes);

    TQuelmiraBox w;
    w.showCentred();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QVERIFY(sizeFixedAt(w, QSize(750, 570)));
    if (rolledUp)
        clickOn(w.ui->ImagemMin);
    const QPoint corner = w.pos();

    clickOn(w.ui->ImagemSair);
    QVERIFY(w.ui->Timer1->Enabled());
    // Step the animation by hand: the real ticks are not waited for here.
    w.ui->Timer1->setEnabled(false);
    MapWatcher maps(w.windowHandle());
    for (int i = 0; i < sizes.size(); ++i) {
        QVERIFY2(w.isVisible(), qPrintable(QStringLiteral("closed before tick %1").arg(i + 1)));
        w.Timer1Timer();
        QCOMPARE(w.size(), sizes[i]);
        QVERIFY2(sizeFixedAt(w, sizes[i]), qPrintable(QStringLiteral("tick %1").arg(i + 1)));
        QCOMPARE(w.pos(), corner);
    }
    QVERIFY(!w.isVisible());
    QVERIFY2(maps.loose.isEmpty(), qPrintable(maps.loose.join(QStringLiteral("; "))));
}

void TestChrome::animationRunsToTheEnd()
{
    TQuelmiraBox w;
    w.showCentred();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    const QPoint corner = w.pos();
    // The picture is cut, not scaled.
    const QImage before = w.ui->Imageback->grab().toImage();

    // What the window looked like when it was asked to close.
    QSize closedAt;
    QImage pictureAtClose;
    struct CloseWatch : QObject {
        std::function<void()> onClose;
        bool eventFilter(QObject *, QEvent *e) override
        {
            if (e->type() == QEvent::Close)
                onClose();
            return false;
        }
    } watch;
    watch.onClose = [&] {
        closedAt = w.size();
        pictureAtClose = w.ui->Imageback->grab().toImage();
    };
    w.installEventFilter(&watch);

    clickOn(w.ui->ImagemSair);
    QTRY_VERIFY_WITH_TIMEOUT(!w.isVisible(), 2000);
    QCOMPARE(w.pos(), corner);
    QCOMPARE(closedAt, QSize(10, 120));
    QCOMPARE(pictureAtClose.size(), QSize(10, 120));
    QCOMPARE(pictureAtClose.pixel(5, 60), before.pixel(5, 60));
}

void TestChrome::secondCloseClickChangesNothing()
{
    TQuelmiraBox w;
    w.showCentred();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    clickOn(w.ui->ImagemSair);
    w.ui->Timer1->setEnabled(false);
    w.Timer1Timer();
    QCOMPARE(w.size(), QSize(625, 495));

    clickOn(w.ui->ImagemSair);
    QVERIFY(w.ui->Timer1->Enabled());
    w.ui->Timer1->setEnabled(false);
    QCOMPARE(w.size(), QSize(625, 495));

    // The minimise glyph does nothing either while the window shrinks.
    clickOn(w.ui->ImagemMin);
    QCOMPARE(w.size(), QSize(625, 495));
    w.Timer1Timer();
    QCOMPARE(w.size(), QSize(500, 420));
}

void TestChrome::rollUp_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("expected");

    QTest::newRow("design width rolls up") << 750 << 29;
    QTest::newRow("640 rolls up") << 640 << 29;
    QTest::newRow("639 stays") << 639 << 639;
    QTest::newRow("35 stays") << 35 << 35;
    QTest::newRow("34 unrolls") << 34 << 750;
    QTest::newRow("rolled up unrolls") << 29 << 750;
    QTest::newRow("10 unrolls") << 10 << 750;
}

void TestChrome::rollUp()
{
    QFETCH(int, width);
    QFETCH(int, expected);

    TQuelmiraBox w;
    w.showCentred();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // Widths between the two states come only from the close animation.
    w.setFixedSize(width, 570);
    const QPoint corner = w.pos();
    w.ImagemMinClick();
    QVERIFY(sizeFixedAt(w, QSize(expected, 570)));
    QCOMPARE(w.pos(), corner);
}

void TestChrome::rollUpKeepsThePage()
{
    // GIVEN the seated view
    TQuelmiraBox w;
    w.showCentred();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    clickOn(w.ui->Panel2);
    const QPoint corner = w.pos();

    // WHEN rolled up and unrolled by two clicks
    clickOn(w.ui->ImagemMin);
    QCOMPARE(w.size(), QSize(29, 570));
    // The close, minimise and grip still lie inside; the view buttons do not.
    QVERIFY(w.rect().contains(w.ui->ImagemMov->geometry()));
    QVERIFY(!w.rect().intersects(w.ui->Panel1->geometry()));
    clickOn(w.ui->ImagemMin);

    // THEN everything is as it was
    QCOMPARE(w.size(), QSize(750, 570));
    QCOMPARE(w.pos(), corner);
    QVERIFY(w.ui->PanelEmPe->isHidden());
    QVERIFY(!w.ui->PanelSentado->isHidden());
    QVERIFY(w.ui->InfoImage->isHidden());
    QCOMPARE(w.ui->LabelTitulo->Caption(), TituloAssentado);
}

void TestChrome::dragByTheStrip_data()
{
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<QList<QPoint>>("steps");     // pointer offsets from the press point
    QTest::addColumn<QPoint>("expectedMove");

    QTest::newRow("left, 30 right and 10 up in steps")
        << Qt::LeftButton << QList<QPoint>{{5, -2}, {12, -4}, {30, -10}} << QPoint(30, -10);
    QTest::newRow("left, out of the window and back")
        << Qt::LeftButton << QList<QPoint>{{-200, 40}, {900, 700}, {30, -10}} << QPoint(30, -10);
    QTest::newRow("left, off the screen")
        << Qt::LeftButton << QList<QPoint>{{-1500, -1200}} << QPoint(-1500, -1200);
    QTest::newRow("right button moves nothing")
        << Qt::RightButton << QList<QPoint>{{30, -10}} << QPoint(0, 0);
}

void TestChrome::dragByTheStrip()
{
    QFETCH(Qt::MouseButton, button);
    QFETCH(QList<QPoint>, steps);
    QFETCH(QPoint, expectedMove);

    TQuelmiraBox w;
    w.showCentred();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QWindow *win = w.windowHandle();
    const QPoint start = w.pos();
    const QPoint pressInStrip(10, 200);
    const QPoint pressGlobal = w.ui->ImagemMov->mapToGlobal(pressInStrip);

    // Window-level events, so Qt's own pointer grab decides who gets them.
    QTest::mousePress(win, button, Qt::NoModifier, w.mapFromGlobal(pressGlobal));
    QCOMPARE(MovX, pressInStrip.x());
    QCOMPARE(MovY, pressInStrip.y());
    for (const QPoint &offset : steps) {
        const QPoint global = pressGlobal + offset;
        QTest::mouseMove(win, global - w.pos());
        QCoreApplication::processEvents();
    }
    const QPoint last = pressGlobal + steps.last();
    QTest::mouseRelease(win, button, Qt::NoModifier, last - w.pos());

    QCOMPARE(w.pos() - start, expectedMove);
    if (button == Qt::LeftButton)
        QCOMPARE(w.ui->ImagemMov->mapFromGlobal(last), pressInStrip);

    // After the release, movement drags no more.
    QTest::mouseMove(win, last + QPoint(40, 40) - w.pos());
    QCOMPARE(w.pos() - start, expectedMove);
}

void TestChrome::pressElsewhereDoesNotDrag()
{
    TQuelmiraBox w;
    w.showCentred();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QWindow *win = w.windowHandle();
    const QPoint start = w.pos();

    // A left press on the frame picture, then across the strip with the button held.
    QTest::mousePress(win, Qt::LeftButton, Qt::NoModifier, QPoint(35, 300));
    QTest::mouseMove(win, QPoint(14, 310));
    QTest::mouseMove(win, QPoint(10, 330));
    QTest::mouseRelease(win, Qt::LeftButton, Qt::NoModifier, QPoint(10, 330));
    QCOMPARE(w.pos(), start);
}

void TestChrome::helpGlyphDoesNothing()
{
    TQuelmiraBox w;
    w.showCentred();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    const QRect geometry = w.geometry();
    clickOn(w.ui->ImagemHelp);
    QCOMPARE(w.geometry(), geometry);
    QVERIFY(!w.ui->PanelEmPe->isHidden());
    QVERIFY(w.ui->InfoImage->isHidden());
    QVERIFY(!w.ui->Timer1->Enabled());
    QCOMPARE(w.ui->LabelTitulo->Caption(), TituloEmPe);
}

// A plain QApplication runs this test: no net in the application object
// catches what the handler throws, only the glue that raised its event.
void TestChrome::failureInHandlerShownInErrorBox()
{
    // GIVEN a window whose system grants no timer
    TApplication::setTitle(QStringLiteral("Quelmira"));
    TQuelmiraBox w;
    w.showCentred();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    const QRect before = w.geometry();
    TTimer::setRefuseTimers(true);

    // WHEN the close glyph is clicked
    clickOn(w.ui->ImagemSair);
    TTimer::setRefuseTimers(false);

    // THEN the failure is shown in a modal error box, and the window keeps
    // its size and place
    QTRY_VERIFY(QApplication::activeModalWidget());
    auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
    QVERIFY(box);
    QCOMPARE(box->windowTitle(), QStringLiteral("Quelmira"));
    QCOMPARE(box->text(), QStringLiteral("Not enough timers available."));
    QCOMPARE(box->icon(), QMessageBox::Critical);
    QPointer<QMessageBox> closed(box);
    box->accept();
    QTRY_VERIFY(!closed);
    QCOMPARE(w.geometry(), before);
    QVERIFY(!w.ui->Timer1->Enabled());
    QVERIFY(w.isVisible());

    // and the program goes on: the next click starts the animation
    clickOn(w.ui->ImagemSair);
    QVERIFY(w.ui->Timer1->Enabled());
}

QTEST_MAIN(TestChrome)
#include "tst_chrome.moc"
