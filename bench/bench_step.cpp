// One stature step, as the user makes it: an arrow key in the focused
// standing input, through the cascade between the two inputs, to the new
// captions painted. Against the least a Qt program pays to show 35 new
// numbers: 35 plain label texts set on a panel of the same size, repainted.
//
// Both alternate Up and Down (each a full step), so the values stay put.

#include "princfrm.h"
#include "ui_princfrm.h"

#include "dfisicos.h"
#include "tadvspinedit.h"
#include "tapplication.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <array>

class BenchStep : public QObject
{
    Q_OBJECT

private slots:
    void stepQuelmira();
    void stepFloor();
};

void BenchStep::stepQuelmira()
{
    TQuelmiraBox w;
    w.showCentred();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QLineEdit *edit = w.ui->AdvSpinEdit1->editor();
    QTRY_VERIFY(edit->hasFocus());
    w.ui->AdvSpinEdit1->setValue(150);
    QWidget *panel = w.ui->PanelEmPe;

    const int before = w.RefreshCount();
    int steps = 0;
    QBENCHMARK {
        QTest::keyClick(edit, steps % 2 == 0 ? Qt::Key_Up : Qt::Key_Down);
        panel->repaint();
        ++steps;
    }
    // Every step ran the whole cascade: the other input's refresh, then ours.
    QCOMPARE(w.RefreshCount() - before, 2 * steps);
    QCOMPARE(w.ui->AdvSpinEdit2->Text(), QString::number(steps % 2 == 0 ? 150 : 151));
}

void BenchStep::stepFloor()
{
    QWidget window(nullptr, Qt::Window | Qt::FramelessWindowHint);
    window.resize(750, 570);
    auto *panel = new QWidget(&window);
    panel->setGeometry(48, 36, 609, 497);
    panel->setAutoFillBackground(true);

    std::array<QLabel *, Dfisicos::NumEstimativas> labels;
    std::array<QString, Dfisicos::NumEstimativas> texts[2];
    for (int i = 0; i < Dfisicos::NumEstimativas; ++i) {
        labels[i] = new QLabel(panel);
        labels[i]->setGeometry(20 + (i % 5) * 110, 20 + (i / 5) * 60, 51, 17);
        for (int k = 0; k < 2; ++k)
            texts[k][i] = Dfisicos::TextoEstimativa(
                Dfisicos::Estimativa(150 + k, Dfisicos::Proporcoes[i].Valor), QLatin1Char('.'));
    }
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    int steps = 0;
    QBENCHMARK {
        const auto &next = texts[(steps + 1) % 2];
        for (int i = 0; i < Dfisicos::NumEstimativas; ++i)
            labels[i]->setText(next[i]);
        panel->repaint();
        ++steps;
    }
    QCOMPARE(labels[0]->text(), texts[steps % 2][0]);
}

int main(int argc, char *argv[])
{
    TApplication app(argc, argv);
    TApplication::setTitle(QStringLiteral("Quelmira"));
    BenchStep bench;
    return QTest::qExec(&bench, argc, argv);
}

#include "bench_step.moc"
