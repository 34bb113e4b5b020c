// The model alone: the 35 estimates of one stature and their 35 texts.

#include "dfisicos.h"

#include <QTest>

class BenchModel : public QObject
{
    Q_OBJECT

private slots:
    void refresh();
};

void BenchModel::refresh()
{
    std::int32_t estatura = 140;
    qsizetype characters = 0;
    // QTest may repeat this body many times; the stature runs from 140 to 210 and wraps, so
    // consecutive passes differ.
    QBENCHMARK {
        Dfisicos::Estatura = estatura;
        estatura = estatura == 210 ? 140 : estatura + 1;
        Dfisicos::CalculaEstimativas();
        for (const Dfisicos::TProporcao &p : Dfisicos::Proporcoes)
            characters += Dfisicos::TextoEstimativa(*p.Estimativa).size();
    }
    // Checking the sum makes the texts' sizes a used result.
    QVERIFY(characters > 0);
}

QTEST_GUILESS_MAIN(BenchModel)
#include "bench_model.moc"
