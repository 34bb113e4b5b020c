// The real main window, built from its real layout, driven by key and
// mouse events: start-up, the stature cascade between the two inputs, and
// the once-only activation handler.

#include "princfrm.h"
#include "ui_princfrm.h"

#include "dfisicos.h"
#include "regional.h"
#include "tadvspinedit.h"
#include "tapplication.h"
#include "tpdjrotolabel.h"

#include <QClipboard>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

class TestPrincfrm : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void startUp();
    void startUpCaptionsAreNeverTheCodes();
    void windowShowsTheFramePicture_data();
    void windowShowsTheFramePicture();
    void cascade_data();
    void cascade();
    void typingAStature_data();
    void typingAStature();
    void leavingClampsWhatWasTyped_data();
    void leavingClampsWhatWasTyped();
    void minusRefusedWhereDateSeparatorIsMinus();
    void separatorChangeShowsFromNextRefresh();
    void formActivateRunsOnce();
    void onlyLeftPressCaptures_data();
    void onlyLeftPressCaptures();
    void seatedCaptionTakesTheWindowTextColour();

private:
    static void expectCaptionsFor(const TQuelmiraBox &w, std::int32_t estatura);
    static void perform(TQuelmiraBox &w, TAdvSpinEdit *input, const QString &steps);
};

void TestPrincfrm::init()
{
    QLocale::setDefault(QLocale::c());
    Regional::Read();
}

void TestPrincfrm::cleanup()
{
    QLocale::setDefault(QLocale::c());
    Regional::Read();
}

void TestPrincfrm::expectCaptionsFor(const TQuelmiraBox &w, std::int32_t estatura)
{
    for (int i = 0; i < Dfisicos::NumEstimativas; ++i) {
        const auto &p = Dfisicos::Proporcoes[i];
        const QString expected = Dfisicos::TextoEstimativa(Dfisicos::Estimativa(estatura, p.Valor));
        if (w.EstimateLabels()[i]->Caption() != expected)
            QFAIL(qPrintable(QStringLiteral("%1 at %2: shows \"%3\", expected \"%4\"")
                                 .arg(QLatin1String(p.Codigo))
                                 .arg(estatura)
                                 .arg(w.EstimateLabels()[i]->Caption(), expected)));
        QCOMPARE(*p.Estimativa, Dfisicos::Estimativa(estatura, p.Valor));
    }
}

// A tiny script of user actions on one input, comma separated:
// up, down, pgup, pgdn, home, end, selectall, selectlast, del, bs, undo, paste:<text>,
// upbutton, downbutton, or any other word typed as characters.
void TestPrincfrm::perform(TQuelmiraBox &w, TAdvSpinEdit *input, const QString &steps)
{
    QLineEdit *edit = input->editor();
    if (!edit->hasFocus()) {
        edit->setFocus(Qt::MouseFocusReason);
        QTRY_VERIFY(edit->hasFocus());
    }
    for (const QString &step : steps.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        if (step == QLatin1String("up"))
            QTest::keyClick(edit, Qt::Key_Up);
        else if (step == QLatin1String("down"))
            QTest::keyClick(edit, Qt::Key_Down);
        else if (step == QLatin1String("pgup"))
            QTest::keyClick(edit, Qt::Key_PageUp);
        else if (step == QLatin1String("pgdn"))
            QTest::keyClick(edit, Qt::Key_PageDown);
        else if (step == QLatin1String("home"))
            QTest::keyClick(edit, Qt::Key_Home);
        else if (step == QLatin1String("end"))
            QTest::keyClick(edit, Qt::Key_End);
        else if (step == QLatin1String("selectall"))
            edit->selectAll();
        else if (step == QLatin1String("selectlast"))
            edit->setSelection(edit->text().size(), -1);
        else if (step == QLatin1String("del"))
            QTest::keyClick(edit, Qt::Key_Delete);
        else if (step == QLatin1String("bs"))
            QTest::keyClick(edit, Qt::Key_Backspace);
        else if (step == QLatin1String("undo"))
            QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);
        else if (step.startsWith(QLatin1String("paste:"))) {
            QGuiApplication::clipboard()->setText(step.mid(6));
            QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        } else if (step == QLatin1String("upbutton") || step == QLatin1String("downbutton")) {
            const int x = input->width() - 8;
            const int y = step == QLatin1String("upbutton") ? input->height() / 4 : input->height() * 3 / 4;
            QTest::mouseClick(input, Qt::LeftButton, Qt::NoModifier, QPoint(x, y));
        } else
            QTest::keyClicks(edit, step);
    }
    Q_UNUSED(w);
}

void TestPrincfrm::startUp()
{
    // GIVEN a freshly built window, not yet shown
    TQuelmiraBox w;

    // THEN the first refresh already ran, for 140, nested once
    QCOMPARE(w.ui->AdvSpinEdit1->Text(), QStringLiteral("140"));
    QCOMPARE(w.ui->AdvSpinEdit2->Text(), QStringLiteral("140"));
    QCOMPARE(Dfisicos::Estatura, 140);
    QCOMPARE(w.RefreshCount(), 2);
    expectCaptionsFor(w, 140);

    QCOMPARE(w.size(), QSize(750, 570));
    QVERIFY(w.windowFlags() & Qt::FramelessWindowHint);
    QCOMPARE(w.windowTitle(), QStringLiteral("Quelmira"));
    QVERIFY(!w.ui->PanelEmPe->isHidden());
    QVERIFY(w.ui->PanelSentado->isHidden());
    QVERIFY(w.ui->InfoImage->isHidden());
    QVERIFY(w.ui->HintLabel->Caption().isEmpty());
    QCOMPARE(w.ui->LabelTitulo->Caption(), TituloEmPe);
    QVERIFY(!w.Activated());

    // WHEN it is shown
    w.showCentred();
    QVERIFY(QTest::qWaitForWindowActive(&w));

    // THEN it is centred, activation recoloured the view buttons, and the
    // standing input has the focus without its text selected
    const QRect screen = w.screen()->geometry();
    QCOMPARE(w.geometry().center(), screen.center());
    QVERIFY(w.Activated());
    QCOMPARE(w.ui->Panel1->Color(), QColor(50, 128, 151));
    QCOMPARE(w.ui->Panel2->Color(), QColor(50, 128, 151));
    QTRY_VERIFY(w.ui->AdvSpinEdit1->editor()->hasFocus());
    QVERIFY(!w.ui->AdvSpinEdit1->editor()->hasSelectedText());
    QCOMPARE(w.RefreshCount(), 2);
}

void TestPrincfrm::startUpCaptionsAreNeverTheCodes()
{
    TQuelmiraBox w;
    for (int i = 0; i < Dfisicos::NumEstimativas; ++i) {
        const QString code = QLatin1String(Dfisicos::Proporcoes[i].Codigo);
        QVERIFY2(w.EstimateLabels()[i]->Caption() != code, qPrintable(code));
        // Each label is the one named after its code.
        const QString name = w.EstimateLabels()[i]->objectName();
        const QString number = code.mid(code.startsWith(QLatin1String("La")) ? 2 : code.startsWith(QLatin1String("Ve")) ? 2 : 1);
        QVERIFY2(name.endsWith(number), qPrintable(name + QLatin1Char(' ') + code));
        const bool standing = code.startsWith(QLatin1String("La")) || code.startsWith(QLatin1String("Ve"));
        QCOMPARE(w.EstimateLabels()[i]->parentWidget(), standing ? static_cast<QWidget *>(w.ui->PanelEmPe)
                                                                   : static_cast<QWidget *>(w.ui->PanelSentado));
    }
}

void TestPrincfrm::windowShowsTheFramePicture_data()
{
    QTest::addColumn<QPoint>("at");

    // Points of the frame that no control paints over.
    QTest::newRow("close glyph") << QPoint(14, 14);
    QTest::newRow("minimise glyph") << QPoint(14, 40);
    QTest::newRow("grip strip") << QPoint(14, 300);
    QTest::newRow("help glyph") << QPoint(691, 14);
    QTest::newRow("information glyph") << QPoint(691, 39);
    QTest::newRow("right bar") << QPoint(685, 300);
    QTest::newRow("right edge text column") << QPoint(728, 200);
    QTest::newRow("bottom band left") << QPoint(45, 555);
    QTest::newRow("white field margin") << QPoint(44, 200);
    QTest::newRow("bottom right corner") << QPoint(745, 567);
}

void TestPrincfrm::windowShowsTheFramePicture()
{
    QFETCH(QPoint, at);

    TQuelmiraBox w;
    const QImage frame = w.ui->Imageback->image();
    QCOMPARE(frame.size(), QSize(750, 570));
    const QImage shot = w.grab().toImage();
    QCOMPARE(shot.size(), QSize(750, 570));
    // Drawn unscaled from the top-left corner: the same pixel, exactly.
    QCOMPARE(QColor(shot.pixel(at)), QColor(frame.pixel(at)));
}

void TestPrincfrm::cascade_data()
{
    QTest::addColumn<int>("input");          // 1 standing, 2 seated
    QTest::addColumn<int>("start");          // both inputs show this first
    QTest::addColumn<QString>("prelude");    // actions not counted
    QTest::addColumn<QString>("steps");      // the actions under test
    QTest::addColumn<QString>("thisText");
    QTest::addColumn<QString>("otherText");
    QTest::addColumn<int>("estatura");
    QTest::addColumn<int>("refreshes");
    QTest::addColumn<int>("beeps");

    QTest::newRow("up key inside the range") << 1 << 150 << "" << "up" << "151" << "151" << 151 << 2 << 0;
    QTest::newRow("down key inside the range") << 1 << 150 << "" << "down" << "149" << "149" << 149 << 2 << 0;
    QTest::newRow("up key in the seated input") << 2 << 150 << "" << "up" << "151" << "151" << 151 << 2 << 0;
    QTest::newRow("up key at the upper bound") << 1 << 210 << "" << "up" << "210" << "210" << 210 << 0 << 0;
    QTest::newRow("down key at the lower bound") << 1 << 140 << "" << "down" << "140" << "140" << 140 << 0 << 0;
    QTest::newRow("page up to the bound") << 1 << 205 << "" << "pgup" << "210" << "210" << 210 << 2 << 0;
    QTest::newRow("page down to the bound") << 1 << 145 << "" << "pgdn" << "140" << "140" << 140 << 2 << 0;
    QTest::newRow("page up on an empty field") << 1 << 140 << "selectall,del" << "pgup" << "150" << "150" << 150 << 2 << 0;
    QTest::newRow("up button") << 1 << 150 << "" << "upbutton" << "151" << "151" << 151 << 2 << 0;
    QTest::newRow("down button in the seated input") << 2 << 150 << "" << "downbutton" << "149" << "149" << 149 << 2 << 0;
    QTest::newRow("up button at the upper bound") << 1 << 210 << "" << "upbutton" << "210" << "210" << 210 << 0 << 0;
    QTest::newRow("typing 9 over the whole text stays 9") << 1 << 150 << "selectall" << "9" << "9" << "140" << 140 << 2 << 0;
    QTest::newRow("typing 9 in the seated input stays 9") << 2 << 150 << "selectall" << "9" << "9" << "140" << 140 << 2 << 0;
    QTest::newRow("211 with the other at 210") << 1 << 210 << "selectlast" << "1" << "211" << "210" << 211 << 1 << 0;
    QTest::newRow("typing 175 digit by digit") << 1 << 140 << "selectall" << "175" << "175" << "175" << 175 << 4 << 0;
    QTest::newRow("backspace leaves 17") << 1 << 175 << "end" << "bs" << "17" << "140" << 140 << 2 << 0;
    QTest::newRow("backspace then 0 gives 170") << 1 << 175 << "end" << "bs,0" << "170" << "170" << 170 << 4 << 0;
    QTest::newRow("clearing at 140 stays empty") << 1 << 140 << "selectall" << "del" << "" << "140" << 140 << 1 << 0;
    QTest::newRow("clearing at 170 stays empty") << 1 << 170 << "selectall" << "del" << "" << "140" << 140 << 2 << 0;
    QTest::newRow("leading zero stays") << 1 << 175 << "home" << "0" << "0175" << "175" << 175 << 1 << 0;
    QTest::newRow("minus five with the other at 140") << 1 << 140 << "selectall" << "-5" << "-5" << "140" << -5 << 2 << 0;
    QTest::newRow("a letter is refused") << 1 << 150 << "end" << "a" << "150" << "150" << 150 << 0 << 1;
    QTest::newRow("a space is refused") << 1 << 150 << "end" << " " << "150" << "150" << 150 << 0 << 1;
    QTest::newRow("decimal separator is accepted") << 1 << 140 << "end" << "." << "140." << "140" << 140 << 1 << 0;
    QTest::newRow("pasted word stays when the other shows 140") << 1 << 140 << "selectall" << "paste:abc" << "abc" << "140" << 140 << 1 << 0;
    QTest::newRow("pasted word at 150 stays") << 1 << 150 << "selectall" << "paste:abc" << "abc" << "140" << 140 << 2 << 0;
    QTest::newRow("undo brings the number back") << 1 << 150 << "selectall,paste:abc" << "undo" << "150" << "150" << 150 << 2 << 0;
    QTest::newRow("number beyond 32 bits reads 140") << 1 << 140 << "selectall" << "paste:99999999999" << "99999999999" << "140" << 140 << 1 << 0;
    QTest::newRow("typed 999 stays and the other shows 210") << 1 << 140 << "selectall" << "999" << "999" << "210" << 210 << 4 << 0;
}

void TestPrincfrm::cascade()
{
    QFETCH(int, input);
    QFETCH(int, start);
    QFETCH(QString, prelude);
    QFETCH(QString, steps);
    QFETCH(QString, thisText);
    QFETCH(QString, otherText);
    QFETCH(int, estatura);
    QFETCH(int, refreshes);
    QFETCH(int, beeps);

    // GIVEN the window shown with both inputs at the start value
    TQuelmiraBox w;
    w.showCentred();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    w.ui->AdvSpinEdit1->setValue(start);
    QCOMPARE(w.ui->AdvSpinEdit2->Text(), QString::number(start));
    if (input == 2)
        w.Panel2Click();
    TAdvSpinEdit *self = input == 1 ? w.ui->AdvSpinEdit1 : w.ui->AdvSpinEdit2;
    TAdvSpinEdit *other = input == 1 ? w.ui->AdvSpinEdit2 : w.ui->AdvSpinEdit1;
    perform(w, self, prelude);

    // WHEN the user acts
    const int refreshesBefore = w.RefreshCount();
    const int beepsBefore = TAdvSpinEdit::beepCount();
    perform(w, self, steps);

    // THEN both inputs, the stored stature and all 35 labels agree
    QCOMPARE(self->Text(), thisText);
    QCOMPARE(other->Text(), otherText);
    QCOMPARE(Dfisicos::Estatura, estatura);
    QCOMPARE(w.RefreshCount() - refreshesBefore, refreshes);
    QCOMPARE(TAdvSpinEdit::beepCount() - beepsBefore, beeps);
    expectCaptionsFor(w, estatura);
}

void TestPrincfrm::typingAStature_data()
{
    QTest::addColumn<int>("input");     // 1 standing, 2 seated
    QTest::addColumn<int>("start");     // both inputs show this first
    QTest::addColumn<QString>("erase"); // how the old text goes
    QTest::addColumn<QString>("typed"); // the stature typed, digit by digit

    QTest::newRow("141 to 175 over the selection") << 1 << 141 << "selectall" << "175";
    QTest::newRow("160 to 200 over the selection") << 1 << 160 << "selectall" << "200";
    QTest::newRow("140 to 175 over the selection") << 1 << 140 << "selectall" << "175";
    QTest::newRow("210 to 140 over the selection") << 1 << 210 << "selectall" << "140";
    QTest::newRow("150 to 210 over the selection") << 1 << 150 << "selectall" << "210";
    QTest::newRow("175 to the same 175") << 1 << 175 << "selectall" << "175";
    QTest::newRow("165 backspaced away, then 182") << 1 << 165 << "end,bs,bs,bs" << "182";
    QTest::newRow("seated 141 to 175 over the selection") << 2 << 141 << "selectall" << "175";
    QTest::newRow("seated 200 to 199 over the selection") << 2 << 200 << "selectall" << "199";
    QTest::newRow("seated 140 to 210 backspaced away") << 2 << 140 << "end,bs,bs,bs" << "210";
}

void TestPrincfrm::typingAStature()
{
    QFETCH(int, input);
    QFETCH(int, start);
    QFETCH(QString, erase);
    QFETCH(QString, typed);

    // GIVEN the window shown with both inputs at the start value
    TQuelmiraBox w;
    w.showCentred();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    w.ui->AdvSpinEdit1->setValue(start);
    if (input == 2)
        w.Panel2Click();
    TAdvSpinEdit *self = input == 1 ? w.ui->AdvSpinEdit1 : w.ui->AdvSpinEdit2;
    TAdvSpinEdit *other = input == 1 ? w.ui->AdvSpinEdit2 : w.ui->AdvSpinEdit1;
    perform(w, self, erase);

    // WHEN the user types the stature one key at a time
    for (int i = 0; i < typed.size(); ++i) {
        QTest::keyClick(self->editor(), typed.at(i).toLatin1());
        // THEN the input shows exactly what was typed so far
        QCOMPARE(self->Text(), typed.left(i + 1));
    }

    // AND both inputs, the stored stature and all 35 labels follow it
    QCOMPARE(other->Text(), typed);
    QCOMPARE(Dfisicos::Estatura, typed.toInt());
    expectCaptionsFor(w, typed.toInt());
}

void TestPrincfrm::leavingClampsWhatWasTyped_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QString>("typedText");
    QTest::addColumn<int>("typedEstatura");
    QTest::addColumn<QString>("leftText");
    QTest::addColumn<int>("leftEstatura");
    QTest::addColumn<int>("refreshes");

    QTest::newRow("211 with the other at the bound") << 210 << "selectlast,1" << "211" << 211 << "210" << 210 << 1;
    QTest::newRow("9 with the other at 140") << 150 << "selectall,9" << "9" << 140 << "140" << 140 << 1;
    QTest::newRow("17 with the other at 140") << 175 << "end,bs" << "17" << 140 << "140" << 140 << 1;
    QTest::newRow("emptied field reads 140") << 170 << "selectall,del" << "" << 140 << "" << 140 << 0;
}

void TestPrincfrm::leavingClampsWhatWasTyped()
{
    QFETCH(int, start);
    QFETCH(QString, steps);
    QFETCH(QString, typedText);
    QFETCH(int, typedEstatura);
    QFETCH(QString, leftText);
    QFETCH(int, leftEstatura);
    QFETCH(int, refreshes);

    // GIVEN something typed into the standing input and left there as typed
    TQuelmiraBox w;
    w.showCentred();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    w.ui->AdvSpinEdit1->setValue(start);
    perform(w, w.ui->AdvSpinEdit1, steps);
    QCOMPARE(w.ui->AdvSpinEdit1->Text(), typedText);
    QCOMPARE(Dfisicos::Estatura, typedEstatura);
    expectCaptionsFor(w, typedEstatura);

    // WHEN the seated view is chosen, hiding the focused input
    const int before = w.RefreshCount();
    w.Panel2Click();

    // THEN the standing input clamps on leaving, and everything follows
    QCOMPARE(w.ui->AdvSpinEdit1->Text(), leftText);
    QCOMPARE(w.ui->AdvSpinEdit2->Text(), QString::number(leftEstatura));
    QCOMPARE(Dfisicos::Estatura, leftEstatura);
    QCOMPARE(w.RefreshCount() - before, refreshes);
    expectCaptionsFor(w, leftEstatura);
    QVERIFY(!w.ui->AdvSpinEdit2->editor()->hasFocus());
    QVERIFY(!w.ui->AdvSpinEdit1->editor()->hasFocus());
}

void TestPrincfrm::minusRefusedWhereDateSeparatorIsMinus()
{
    QLocale::setDefault(QLocale(QLocale::Dutch, QLocale::Netherlands));
    Regional::Read();
    QCOMPARE(Regional::DateSeparator(), QLatin1Char('-'));

    TQuelmiraBox w;
    w.showCentred();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    const int beeps = TAdvSpinEdit::beepCount();
    perform(w, w.ui->AdvSpinEdit1, QStringLiteral("home,-"));
    QCOMPARE(w.ui->AdvSpinEdit1->Text(), QStringLiteral("140"));
    QCOMPARE(TAdvSpinEdit::beepCount() - beeps, 1);
    // The Dutch decimal comma shows in the labels from the next refresh on.
    perform(w, w.ui->AdvSpinEdit1, QStringLiteral("up"));
    QCOMPARE(w.ui->RotoLabel1->Caption(), QStringLiteral("132,0"));
}

void TestPrincfrm::separatorChangeShowsFromNextRefresh()
{
    // GIVEN a comma as the decimal symbol and La6 at 150 showing "56,5"
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    QEvent change(QEvent::LocaleChange);
    TApplication::sendEvent(qApp, &change);
    TQuelmiraBox w;
    w.ui->AdvSpinEdit1->setValue(150);
    QCOMPARE(w.ui->RotoLabel6->Caption(), QStringLiteral("56,5"));

    // WHEN the user switches to a point
    QLocale::setDefault(QLocale::c());
    Regional::Read();

    // THEN the shown texts stay until the next refresh, which uses points
    QCOMPARE(w.ui->RotoLabel6->Caption(), QStringLiteral("56,5"));
    w.ui->AdvSpinEdit1->setValue(151);
    w.ui->AdvSpinEdit1->setValue(150);
    QCOMPARE(w.ui->RotoLabel6->Caption(), QStringLiteral("56.5"));
}

void TestPrincfrm::formActivateRunsOnce()
{
    // GIVEN the window shown and activated once
    TQuelmiraBox w;
    w.showCentred();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QCOMPARE(w.ui->Panel1->Color(), QColor(50, 128, 151));

    // WHEN the user leaves for another program and comes back
    w.ui->Panel1->setColor(Qt::gray);
    Dfisicos::Estatura = 200;
    QWidget other;
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));

    // THEN neither the buttons are recoloured nor the standing input rewritten
    QCOMPARE(w.ui->Panel1->Color(), QColor(Qt::gray));
    QCOMPARE(w.ui->AdvSpinEdit1->Text(), QStringLiteral("140"));
    Dfisicos::Estatura = 140;
}

void TestPrincfrm::onlyLeftPressCaptures_data()
{
    QTest::addColumn<int>("held");
    QTest::newRow("right button held on the strip") << int(Qt::RightButton);
    QTest::newRow("middle button held on the strip") << int(Qt::MiddleButton);
}

void TestPrincfrm::onlyLeftPressCaptures()
{
    QFETCH(int, held);
    const auto heldButton = Qt::MouseButton(held);

    // GIVEN another button held down on the grip strip
    TQuelmiraBox w;
    w.showCentred();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    const QPoint place = w.pos();
    QWindow *win = w.windowHandle();
    const QPoint strip = w.ui->ImagemMov->geometry().center();
    const QPoint button = w.ui->Panel2->geometry().center();
    QTest::mousePress(win, heldButton, Qt::NoModifier, strip);
    QTest::mouseMove(win, button);

    // WHEN the left button clicks "Assentado", moving a little while down
    QTest::mousePress(win, Qt::LeftButton, Qt::NoModifier, button);
    QTest::mouseMove(win, button + QPoint(3, 2));
    QTest::mouseRelease(win, Qt::LeftButton, Qt::NoModifier, button + QPoint(3, 2));
    QTest::mouseRelease(win, heldButton, Qt::NoModifier, button + QPoint(3, 2));

    // THEN the view switches and the window stays where it was
    QVERIFY(w.ui->PanelSentado->isVisible());
    QCOMPARE(w.pos(), place);
}

void TestPrincfrm::seatedCaptionTakesTheWindowTextColour()
{
    // GIVEN a user whose window text is dark blue, not black
    struct PaletteBack
    {
        QPalette saved = QApplication::palette();
        ~PaletteBack() { QApplication::setPalette(saved); }
    } back;
    const QColor textColour(0, 0, 160);
    QPalette pal = back.saved;
    pal.setColor(QPalette::WindowText, textColour);
    QApplication::setPalette(pal);

    // WHEN the window is built
    TQuelmiraBox w;

    // THEN "H = " is written in it
    QCOMPARE(w.ui->Label1->FontColor(), textColour);
    const QImage shown = w.ui->Label1->grab().toImage();
    int inTextColour = 0;
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x)
            inTextColour += shown.pixelColor(x, y) == textColour;
    }
    QVERIFY2(inTextColour > 10, qPrintable(QString::number(inTextColour)));
}

int main(int argc, char **argv)
{
    // Our application class, which re-reads the regional separators when
    // told the settings changed.
    TApplication app(argc, argv);
    TApplication::setTitle(QStringLiteral("Quelmira"));
    TestPrincfrm test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_princfrm.moc"
