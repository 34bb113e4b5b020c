// Switching between the standing and the seated view, the credits banner
// that shares the page area with them, and the hint line.

#include "princfrm.h"
#include "ui_princfrm.h"

#include "dfisicos.h"
#include "tadvspinedit.h"
#include "tpdjrotolabel.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

namespace {

// What the page area and the title show.
struct ViewState {
    bool banner;
    bool standing;
    bool seated;
    bool seatedTitle;
};

// The seven reachable states, numbered as the team's state table does.
const ViewState States[8] = {
    {},
    {false, true, false, false}, // 1 start
    {false, false, true, true},  // 2 seated
    {true, false, false, false}, // 3 banner under the standing title
    {true, false, false, true},  // 4 banner under the seated title
    {false, true, false, true},  // 5 standing figure, seated title
    {true, true, false, false},  // 6 standing figure over the banner
    {true, false, true, true},   // 7 seated figure over the banner
};

// A short path of clicks from the start to each state.
const char *const PathTo[8] = {"", "", "A", "I", "A I", "A I I", "I E", "I A"};

// Next state after "Em Pé" (E), "Assentado" (A) and the information glyph (I).
const int Next[8][3] = {
    {0, 0, 0}, {1, 2, 3}, {1, 2, 4}, {6, 7, 1}, {6, 7, 5}, {1, 2, 4}, {6, 7, 1}, {6, 7, 5},
};

void click(TQuelmiraBox &w, char what)
{
    QWidget *target = what == 'E' ? static_cast<QWidget *>(w.ui->Panel1)
                    : what == 'A' ? static_cast<QWidget *>(w.ui->Panel2)
                                  : static_cast<QWidget *>(w.ui->ImagemInfo);
    QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
}

void clickPath(TQuelmiraBox &w, const QString &path)
{
    for (const QString &step : path.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        click(w, step.at(0).toLatin1());
}

} // namespace

class TestViews : public QObject
{
    Q_OBJECT

private slots:
    void stateTable_data();
    void stateTable();
    void otherMouseButtonsDoNothing();
    void viewButtonsTakeNoFocus();
    void statureFollowsIntoTheOtherView();
    void focusLeavesWithTheHiddenPanel_data();
    void focusLeavesWithTheHiddenPanel();
    void hintLineClearedOnlyByTheStandingPicture();
};

void TestViews::stateTable_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<char>("action");
    QTest::addColumn<int>("expected");

    const char actions[3] = {'E', 'A', 'I'};
    const char *const names[3] = {"Em Pe", "Assentado", "information glyph"};
    for (int state = 1; state <= 7; ++state) {
        for (int a = 0; a < 3; ++a) {
            QTest::addRow("state %d, %s", state, names[a])
                << QString::fromLatin1(PathTo[state]) << actions[a] << Next[state][a];
        }
    }
}

void TestViews::stateTable()
{
    QFETCH(QString, path);
    QFETCH(char, action);
    QFETCH(int, expected);

    TQuelmiraBox w;
    w.showCentred();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    clickPath(w, path);
    click(w, action);

    const ViewState &s = States[expected];
    QCOMPARE(!w.ui->InfoImage->isHidden(), s.banner);
    QCOMPARE(!w.ui->PanelEmPe->isHidden(), s.standing);
    QCOMPARE(!w.ui->PanelSentado->isHidden(), s.seated);
    QCOMPARE(w.ui->LabelTitulo->Caption(), s.seatedTitle ? TituloAssentado : TituloEmPe);
    // Never both figures at once.
    QVERIFY(w.ui->PanelEmPe->isHidden() || w.ui->PanelSentado->isHidden());
    // Switching recomputes nothing.
    QCOMPARE(w.RefreshCount(), 2);
}

void TestViews::otherMouseButtonsDoNothing()
{
    TQuelmiraBox w;
    w.showCentred();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QTest::mouseClick(w.ui->Panel2, Qt::RightButton, Qt::NoModifier, QPoint(5, 5));
    QTest::mouseClick(w.ui->Panel2, Qt::MiddleButton, Qt::NoModifier, QPoint(5, 5));
    QVERIFY(!w.ui->PanelEmPe->isHidden());
    QCOMPARE(w.ui->LabelTitulo->Caption(), TituloEmPe);

    // Press inside, release outside: no click.
    QTest::mousePress(w.ui->Panel2, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    QTest::mouseRelease(w.ui->Panel2, Qt::LeftButton, Qt::NoModifier, QPoint(-20, 5));
    QVERIFY(!w.ui->PanelEmPe->isHidden());
}

void TestViews::viewButtonsTakeNoFocus()
{
    TQuelmiraBox w;
    w.showCentred();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QTRY_VERIFY(w.ui->AdvSpinEdit1->editor()->hasFocus());
    QCOMPARE(w.ui->Panel1->focusPolicy(), Qt::NoFocus);
    QCOMPARE(w.ui->Panel2->focusPolicy(), Qt::NoFocus);
    click(w, 'E');
    QVERIFY(w.ui->AdvSpinEdit1->editor()->hasFocus());
}

void TestViews::statureFollowsIntoTheOtherView()
{
    // GIVEN the standing input changed to 175 by typing
    TQuelmiraBox w;
    w.showCentred();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QLineEdit *edit = w.ui->AdvSpinEdit1->editor();
    QTRY_VERIFY(edit->hasFocus());
    edit->selectAll();
    QTest::keyClicks(edit, QStringLiteral("175"));
    const int refreshes = w.RefreshCount();

    // WHEN the seated view is chosen
    click(w, 'A');

    // THEN it already shows 175 and its estimates, without a new refresh
    QCOMPARE(w.ui->AdvSpinEdit2->Text(), QStringLiteral("175"));
    QCOMPARE(w.RefreshCount(), refreshes);
    for (int i = 21; i < Dfisicos::NumEstimativas; ++i) {
        const auto &p = Dfisicos::Proporcoes[i];
        QCOMPARE(w.EstimateLabels()[i]->Caption(), Dfisicos::TextoEstimativa(Dfisicos::Estimativa(175, p.Valor)));
    }
    QCOMPARE(w.ui->PDJLabelH7->Caption(), QStringLiteral("59.8"));
}

void TestViews::focusLeavesWithTheHiddenPanel_data()
{
    QTest::addColumn<bool>("clickFirst");
    QTest::newRow("activated, then Assentado") << false;
    QTest::newRow("Assentado before the first activation") << true;
}

void TestViews::focusLeavesWithTheHiddenPanel()
{
    QFETCH(bool, clickFirst);

    // GIVEN the window just shown, its first activation still on its way
    TQuelmiraBox w;
    w.showCentred();

    // WHEN "Assentado" is clicked, after the activation gave the standing
    // input the focus, or before it
    if (clickFirst) {
        QVERIFY(!w.isActiveWindow());
        click(w, 'A');
    }
    QVERIFY(QTest::qWaitForWindowActive(&w));
    if (!clickFirst) {
        QTRY_VERIFY(w.ui->AdvSpinEdit1->editor()->hasFocus());
        click(w, 'A');
    }

    // THEN no input has the focus; the window keeps it and keys reach no input
    QVERIFY(!w.ui->AdvSpinEdit1->editor()->hasFocus());
    QVERIFY(!w.ui->AdvSpinEdit2->editor()->hasFocus());
    QVERIFY(w.isActiveWindow());
    QCOMPARE(QApplication::focusWidget(), &w);
    QTest::keyClick(w.windowHandle(), Qt::Key_Up);
    QCOMPARE(w.ui->AdvSpinEdit2->Text(), QStringLiteral("140"));

    // AND a click into the seated input gives it the keys
    QTest::mouseClick(w.ui->AdvSpinEdit2->editor(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    QTRY_VERIFY(w.ui->AdvSpinEdit2->editor()->hasFocus());
    QTest::keyClick(w.ui->AdvSpinEdit2->editor(), Qt::Key_Up);
    QCOMPARE(w.ui->AdvSpinEdit2->Text(), QStringLiteral("141"));
    QCOMPARE(w.ui->AdvSpinEdit1->Text(), QStringLiteral("141"));
}

void TestViews::hintLineClearedOnlyByTheStandingPicture()
{
    TQuelmiraBox w;
    w.showCentred();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QVERIFY(w.ui->HintLabel->Caption().isEmpty());

    // A stand-in text shows which moves reach the handler.
    const QString marker = QStringLiteral("x");
    auto moveOver = [&](QWidget *target, QPoint local) {
        w.ui->HintLabel->setCaption(marker);
        QTest::mouseMove(w.windowHandle(), target->mapTo(&w, local));
        QCoreApplication::processEvents();
    };

    moveOver(w.ui->ImageEmPe, QPoint(250, 300));
    QVERIFY(w.ui->HintLabel->Caption().isEmpty());

    moveOver(w.ui->RotoLabel1, QPoint(5, 5));
    QCOMPARE(w.ui->HintLabel->Caption(), marker);

    moveOver(w.ui->AdvSpinEdit1, QPoint(10, 10));
    QCOMPARE(w.ui->HintLabel->Caption(), marker);

    click(w, 'A');
    moveOver(w.ui->ImageSentado, QPoint(300, 200));
    QCOMPARE(w.ui->HintLabel->Caption(), marker);
}

QTEST_MAIN(TestViews)
#include "tst_views.moc"
