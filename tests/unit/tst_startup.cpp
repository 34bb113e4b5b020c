// The program's own start-up, as main() runs it: Qt's texts in Portuguese
// (or English when the translation is not installed), and where the window
// is placed on screens of any size. Real screens: tests/x11/robustness.

#include "princfrm.h"
#include "startup.h"
#include "tadvspinedit.h"
#include "tapplication.h"
#include "ui_princfrm.h"

#include <QContextMenuEvent>
#include <QDialogButtonBox>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>

class TestStartup : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void qtTexts_data();
    void qtTexts();
    void placement_data();
    void placement();
    void captionsFit_data();
    void captionsFit();

private:
    static QStringList contextMenuTexts(QLineEdit *editor);
};

void TestStartup::init()
{
    // Each case loads the translation it needs.
    for (QTranslator *t : qApp->findChildren<QTranslator *>()) {
        QCoreApplication::removeTranslator(t);
        delete t;
    }
}

// What the input's right-click menu shows, without mnemonics and separators.
QStringList TestStartup::contextMenuTexts(QLineEdit *editor)
{
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), editor->mapToGlobal(QPoint(5, 5)));
    QCoreApplication::sendEvent(editor, &event);
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    if (!menu)
        return {QStringLiteral("no menu")};
    QStringList texts;
    for (QAction *action : menu->actions()) {
        if (!action->isSeparator())
            texts << action->text().remove(QLatin1Char('&')).section(QLatin1Char('\t'), 0, 0);
    }
    menu->close();
    return texts;
}

void TestStartup::qtTexts_data()
{
    QTest::addColumn<bool>("installed");
    QTest::addColumn<bool>("loaded");
    QTest::addColumn<QStringList>("menu");
    QTest::addColumn<QString>("cancel");

    QTest::newRow("translation installed: Portuguese")
        << true << true
        << QStringList{"Desfazer", "Refazer", "Recortar", "Copiar", "Colar", "Excluir", "Selecionar tudo"}
        << "Cancelar";
    QTest::newRow("translation missing: Qt's English, program runs")
        << false << false
        << QStringList{"Undo", "Redo", "Cut", "Copy", "Paste", "Delete", "Select All"}
        << "Cancel";
}

void TestStartup::qtTexts()
{
    QFETCH(bool, installed);
    QFETCH(bool, loaded);
    QFETCH(QStringList, menu);
    QFETCH(QString, cancel);

    // GIVEN Qt's translations where Qt keeps them, or an empty directory
    QTemporaryDir empty;
    QCOMPARE(installed ? LoadQtTranslation() : LoadQtTranslation(empty.path()), loaded);

    // WHEN the user right-clicks the stature input of the real window
    TQuelmiraBox w;
    w.showCentred();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCOMPARE(contextMenuTexts(w.ui->AdvSpinEdit1->editor()), menu);

    // THEN standard buttons follow the same translation
    QDialogButtonBox box(QDialogButtonBox::Cancel);
    QCOMPARE(box.button(QDialogButtonBox::Cancel)->text().remove(QLatin1Char('&')), cancel);
}

void TestStartup::placement_data()
{
    QTest::addColumn<QRect>("area");
    QTest::addColumn<QPoint>("topLeft");

    QTest::newRow("large screen: centred") << QRect(0, 0, 1280, 1024) << QPoint(265, 227);
    QTest::newRow("panel at the top: centred in what is left")
        << QRect(0, 32, 1280, 992) << QPoint(265, 243);
    QTest::newRow("second screen to the right") << QRect(1920, 0, 1280, 1024) << QPoint(2185, 227);
    QTest::newRow("exactly the window's size") << QRect(0, 0, 750, 570) << QPoint(0, 0);
    QTest::newRow("640 x 480: top-left corner on the screen") << QRect(0, 0, 640, 480) << QPoint(0, 0);
    QTest::newRow("1280 x 1024 at scale 2") << QRect(0, 0, 640, 512) << QPoint(0, 0);
    QTest::newRow("too narrow only: centred vertically")
        << QRect(0, 0, 700, 1000) << QPoint(0, 215);
    QTest::newRow("too low only: centred horizontally")
        << QRect(0, 0, 1000, 500) << QPoint(125, 0);
    QTest::newRow("small screen with a panel on the left")
        << QRect(48, 24, 592, 456) << QPoint(48, 24);
    QTest::newRow("small screen left of the primary")
        << QRect(-640, 0, 640, 480) << QPoint(-640, 0);
}

void TestStartup::placement()
{
    QFETCH(QRect, area);
    QFETCH(QPoint, topLeft);
    QCOMPARE(TQuelmiraBox::CentredPlace(QSize(750, 570), area), topLeft);
}

// The layout's fonts ("Arial", "Arial Narrow") are the system's or their
// stand-ins; either way the fixed captions show whole in their boxes, as
// designed. A serif fallback would clip "Assentado".
void TestStartup::captionsFit_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("margin"); // what the control's own frame takes

    QTest::newRow("standing title") << "LabelTitulo" << TituloEmPe << 0;
    QTest::newRow("seated title") << "LabelTitulo" << TituloAssentado << 0;
    QTest::newRow("Em Pé button") << "Panel1" << QStringLiteral("Em Pé") << 4;
    QTest::newRow("Assentado button") << "Panel2" << QStringLiteral("Assentado") << 4;
}

void TestStartup::captionsFit()
{
    QFETCH(QString, control);
    QFETCH(QString, caption);
    QFETCH(int, margin);

    TQuelmiraBox w;
    auto *box = w.findChild<QWidget *>(control);
    QVERIFY(box);
    const int width = QFontMetrics(box->font()).horizontalAdvance(caption);
    QVERIFY2(width <= box->width() - margin,
             qPrintable(QStringLiteral("\"%1\" takes %2 px in %3 (%4), the box has %5")
                            .arg(caption).arg(width).arg(QFontInfo(box->font()).family())
                            .arg(box->font().family()).arg(box->width() - margin)));
}

int main(int argc, char *argv[])
{
    // The program's own start: its arguments never reach Qt, the test's do.
    std::unique_ptr<TApplication> app = StartApplication(argv[0]);
    if (!app)
        return 1;
    TestStartup test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_startup.moc"
