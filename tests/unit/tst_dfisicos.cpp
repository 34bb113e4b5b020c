// The body-dimension model: proportions, stored estimates and their texts.

#include "dfisicos.h"
#include "proportions.h"
#include "regional.h"

#include <QLocale>
#include <QtTest>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>

using namespace Dfisicos;

namespace {

// The proportions are the table's, by code (proportions.h).
struct Codigo {
    // The code by which this row is matched against both the model's Proporcoes and the table in
    // proportions.h.
    const char *nome;
    // Points at the model's own global, so a test reads what CalculaEstimativas wrote there and
    // can also overwrite it beforehand.
    float *variavel;
    // Expected text at stature 140, with a point as separator. tabelaDeProporcoes first checks it
    // against the table's exact product, then holds the model to it.
    const char *texto140;
    const char *texto210;
};

// Code order, with the texts at both ends of the normal range.
const Codigo codigos[NumEstimativas] = {
    {"La1", &La1, "131.0", "196.6"},
    {"La2", &La2, "121.8", "182.7"},
    {"La3", &La3, "114.5", "171.8"},
    {"La4", &La4, "88.2", "132.3"},
    {"La5", &La5, "67.9", "101.8"},
    {"La6", &La6, "52.8", "79.2"},
    {"La7", &La7, "39.9", "59.8"},
    {"La8", &La8, "74.2", "111.3"},
    {"La9", &La9, "100.8", "151.2"},
    {"La10", &La10, "72.8", "109.2"},
    {"La11", &La11, "18.2", "27.3"},
    {"Ve1", &Ve1, "18.1", "27.1"},
    {"Ve2", &Ve2, "26.0", "39.1"},
    {"Ve3", &Ve3, "20.4", "30.7"},
    {"Ve4", &Ve4, "15.1", "22.7"},
    {"Ve5", &Ve5, "36.3", "54.4"},
    {"Ve6", &Ve6, "24.4", "36.5"},
    {"Ve7", &Ve7, "26.7", "40.1"},
    {"Ve8", &Ve8, "5.5", "8.2"},
    {"Ve9", &Ve9, "7.7", "11.6"},
    {"Ve10", &Ve10, "21.3", "31.9"},
    {"V1", &V1, "111.3", "166.9"},
    {"V2", &V2, "73.2", "109.8"},
    {"V3", &V3, "63.6", "95.3"},
    {"V4", &V4, "34.9", "52.3"},
    {"V5", &V5, "43.5", "65.3"},
    {"H1", &H1, "64.7", "97.0"},
    {"H2", &H2, "144.5", "216.7"},
    {"H3", &H3, "32.1", "48.1"},
    {"H4", &H4, "18.9", "28.4"},
    {"H5", &H5, "12.0", "18.1"},
    {"H6", &H6, "39.2", "58.8"},
    {"H7", &H7, "47.9", "71.8"},
    {"H8", &H8, "28.4", "42.6"},
    {"H9", &H9, "35.8", "53.8"},
};

// One expected display: the text, with a point as separator, that a stature and a code must give.
struct Caso {
    std::int32_t estatura;
    const char *codigo;
    const char *texto;
};

// Products with 5 as the last decimal that are stored just below the half
// and so are shown rounded down. These are all of them from 140 to 210.
const Caso abaixoDoMeio[] = {
    {145, "La4", "91.3"}, {145, "La8", "76.8"},
    {150, "La6", "56.5"}, {150, "Ve5", "38.8"}, {150, "Ve7", "28.6"}, {150, "Ve8", "5.8"},
    {150, "V2", "78.4"}, {150, "V4", "37.3"}, {150, "H3", "34.3"},
    {155, "La11", "20.1"},
    {165, "La4", "103.9"}, {165, "La8", "87.4"},
    {170, "La5", "82.4"}, {170, "V1", "135.1"},
    {175, "La3", "143.1"}, {175, "Ve2", "32.5"}, {175, "Ve3", "25.5"}, {175, "V3", "79.4"},
    {175, "H1", "80.8"}, {175, "H7", "59.8"},
    {185, "La2", "160.9"}, {185, "La11", "24.0"},
    {190, "Ve9", "10.4"}, {190, "H4", "25.6"},
    {195, "La2", "169.6"}, {195, "La4", "122.8"}, {195, "La8", "103.3"},
    {205, "La4", "129.1"}, {205, "La11", "26.6"},
    {210, "La5", "101.8"}, {210, "La7", "59.8"}, {210, "V1", "166.9"},
};

// Products that are exactly halfway, stored exactly: shown rounded up.
const Caso exatamenteNoMeio[] = {
    {150, "La5", "72.8"}, {150, "La7", "42.8"}, {150, "Ve9", "8.3"}, {150, "V1", "119.3"},
    {150, "H4", "20.3"},
    {175, "La2", "152.3"}, {175, "La4", "110.3"}, {175, "La8", "92.8"}, {175, "La11", "22.8"},
};

// Position of a code in the model's Proporcoes, or -1 when no row has it.
int indice(const char *codigo)
{
    for (int i = 0; i < NumEstimativas; ++i) {
        if (std::strcmp(Proporcoes[i].Codigo, codigo) == 0)
            return i;
    }
    return -1;
}

// Computes one estimate straight from the model's proportion. It neither reads Estatura nor writes
// the estimate variables, so tests built on it don't depend on what ran before them.
float estimativaDe(std::int32_t estatura, const char *codigo)
{
    const int i = indice(codigo);
    // The code must be one of the model's: the index is used unchecked on the next line.
    Q_ASSERT(i >= 0);
    return Estimativa(estatura, Proporcoes[i].Valor);
}

// The separator is passed explicitly, a point by default, so these texts don't depend on the
// regional settings.
QString textoDe(std::int32_t estatura, const char *codigo, QChar separador = QLatin1Char('.'))
{
    return TextoEstimativa(estimativaDe(estatura, codigo), separador);
}

// The bit pattern of a float, for comparisons stricter than ==: it tells +0 from -0, and a NaN can
// be compared too. Copying the bytes avoids reading a float through a pointer of another type.
std::uint32_t bitsDe(float f)
{
    std::uint32_t b;
    std::memcpy(&b, &f, sizeof b);
    return b;
}

// Text of a length given in twentieths, rounded to tenths, half up.
QString decimoParaCima(long long vigesimos)
{
    // Two twentieths make a tenth, so adding one before halving lifts an odd count and leaves an
    // even one alone: 72.75 is 1455 twentieths, (1455 + 1) / 2 = 728, text "72.8". Meant for
    // counts that are not negative.
    const long long decimos = (vigesimos + 1) / 2;
    return QString::number(decimos / 10) + QLatin1Char('.') + QString::number(decimos % 10);
}

// Whether a text such as "131.0" is within half a tenth of the stature times
// the table's proportion, exactly.
bool pertoDoProduto(std::int32_t estatura, const ProporcaoDaTabela &p, const char *texto)
{
    // Dropping the point turns the text into whole tenths, "131.0" into 1310. This holds only for
    // texts with exactly one decimal, as all those at 140 and 210 have.
    const long long decimos = QByteArray(texto).replace('.', "").toLongLong();
    const long long den = static_cast<long long>(p.denominador);
    const long long vinteVezes = 20LL * estatura * static_cast<long long>(p.numerador);
    // |product - tenths / 10| <= 1/20, multiplied through by 20 * den so that everything stays in
    // integers and no rounding enters. The bound is inclusive, so a product exactly halfway
    // accepts either neighbour: 101.85 passes with "101.8" as well as with "101.9".
    return std::llabs(vinteVezes - 2 * decimos * den) <= den;
}

} // namespace

// QtTest runs the slots in the order they are declared, and each test with a _data slot once per
// row. The model's globals keep their values from one test to the next, so a test that needs them
// sets Estatura and calls CalculaEstimativas itself.
class TstDfisicos : public QObject
{
    Q_OBJECT

private slots:
    // Has to stay the first slot: later tests write Estatura and the estimates, and the initial
    // values could no longer be seen.
    void variaveisComecamEmZero();
    void codigosDaTabela();
    void tabelaDeProporcoes_data();
    void tabelaDeProporcoes();
    void textoDaEstimativa_data();
    void textoDaEstimativa();
    void valorArmazenado_data();
    void valorArmazenado();
    void textoDeValores_data();
    void textoDeValores();
    void meiosNaFaixaNormal();
    void faixaNormalTemTextosCurtos();
    void estaturaZero();
    void estaturasExtremas_data();
    void estaturasExtremas();
    void separador_data();
    void separador();
    void separadorRegional();
    void calculaLeEstaturaNaHora_data();
    void calculaLeEstaturaNaHora();
};

// Must run before anything writes the model.
void TstDfisicos::variaveisComecamEmZero()
{
    QCOMPARE(Estatura, 0);
    for (const Codigo &c : codigos) {
        // Compared by bits, so a variable starting as -0 would fail too.
        QVERIFY2(bitsDe(*c.variavel) == 0, c.nome);
    }
}

// The table holds 35 codes, each one of this test's, once; that each of
// this test's is in the table, its row of tabelaDeProporcoes checks.
void TstDfisicos::codigosDaTabela()
{
    QCOMPARE(int(std::size(proporcoesDaTabela)), NumEstimativas);
    for (const ProporcaoDaTabela &p : proporcoesDaTabela) {
        // Zero means a code this test doesn't know, two or more a code repeated in codigos. With
        // equal sizes and every row of codigos found in the table, the two lists must hold the
        // same codes.
        int vezes = 0;
        for (const Codigo &c : codigos)
            vezes += std::strcmp(c.nome, p.codigo) == 0 ? 1 : 0;
        QVERIFY2(vezes == 1, p.codigo);
    }
}

void TstDfisicos::tabelaDeProporcoes_data()
{
    // The row's index serves for both codigos and Proporcoes, which must therefore be in the same
    // order.
    QTest::addColumn<int>("linha");
    for (int i = 0; i < NumEstimativas; ++i)
        QTest::newRow(codigos[i].nome) << i;
}

void TstDfisicos::tabelaDeProporcoes()
{
    QFETCH(int, linha);
    const Codigo &c = codigos[linha];
    const TProporcao &p = Proporcoes[linha];
    // A failed QVERIFY2 leaves the test at once, so the pointer is not followed below when the
    // code is missing.
    const ProporcaoDaTabela *t = naTabela(c.nome);
    QVERIFY2(t, "not in the table");

    QCOMPARE(QLatin1String(p.Codigo), QLatin1String(c.nome));
    // Checks this test's own expected texts against the exact product before the model is judged
    // by them, so a mistyped text is reported as such.
    QVERIFY2(pertoDoProduto(140, *t, c.texto140), "the text at 140 is not the table's product");
    QVERIFY2(pertoDoProduto(210, *t, c.texto210), "the text at 210 is not the table's product");
    QCOMPARE(QLatin1String(p.Decimal), QLatin1String(t->decimal));
    // Compares addresses, not values: the row must point at the very variable that bears its code,
    // otherwise an estimate would land in another one.
    QVERIFY(p.Estimativa == c.variavel);

    // Estatura comes first, as CalculaEstimativas works from its value at the call. The second
    // stature shows that the estimates are computed anew.
    Estatura = 140;
    CalculaEstimativas();
    QCOMPARE(TextoEstimativa(*c.variavel, QLatin1Char('.')), QLatin1String(c.texto140));
    Estatura = 210;
    CalculaEstimativas();
    QCOMPARE(TextoEstimativa(*c.variavel, QLatin1Char('.')), QLatin1String(c.texto210));
}

void TstDfisicos::textoDaEstimativa_data()
{
    QTest::addColumn<int>("estatura");
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<QString>("texto");

    auto linha = [](const char *porque, std::int32_t estatura, const char *codigo,
                    const char *texto) {
        // Stature and code go into the row's name because the reason alone is shared by many rows.
        QTest::addRow("%s %d %s", porque, estatura, codigo)
            << int(estatura) << QString::fromLatin1(codigo) << QString::fromLatin1(texto);
    };

    // Worked examples.
    linha("stored below half", 150, "La6", "56.5");
    // 72.75 can be stored exactly in binary, so this is a true half and goes up.
    linha("exact half", 150, "La5", "72.8");
    // 126.15 is stored as 126.1500015..., above the half, so it goes up; 166.95 on the next line
    // is stored below it and goes down.
    linha("stored above half", 145, "La2", "126.2");
    linha("stored below half", 210, "V1", "166.9");
    linha("just below 1000", 1068, "La1", "999.6");
    // From 1000 on the text is rounded to units but keeps a ".0": 969 gives 1000.008, and 1069
    // with La1 gives 1000.584, shown as "1001.0".
    linha("just above 1000", 969, "H2", "1000.0");
    linha("units past 1000", 1069, "La1", "1001.0");
    linha("just below 10000", 9689, "H2", "9999.0");
    // The product is 10000.08. From 10000 on the text has at most four significant digits and an
    // exponent, and trailing zeros go along with the separator: "1E4", not "1.000E4".
    linha("carry into E form", 9690, "H2", "1E4");
    linha("E form", 10000, "H2", "1.032E4");
    linha("largest stature", std::numeric_limits<std::int32_t>::max(), "H2", "2.216E9");
    // -0.039 rounds to zero at one decimal, yet the sign stays.
    linha("negative rounding to zero", -1, "Ve8", "-0.0");
    linha("zero", 0, "La1", "0.0");

    for (const Caso &c : abaixoDoMeio)
        linha("below half", c.estatura, c.codigo, c.texto);
    for (const Caso &c : exatamenteNoMeio)
        linha("half", c.estatura, c.codigo, c.texto);
    linha("above half", 150, "H8", "30.5");

    // Small and negative statures.
    linha("tiny", 1, "La1", "0.9");
    linha("tiny rounding to zero", 1, "Ve8", "0.0");
    linha("tiny", 1, "Ve9", "0.1");
    linha("tiny", 1, "H2", "1.0");
    linha("negative", -1, "La1", "-0.9");
    linha("negative", -1, "Ve9", "-0.1");
    linha("negative", -140, "La1", "-131.0");
    linha("negative", -140, "H2", "-144.5");

    // Large statures.
    linha("below 1000", 968, "H2", "999.0");
    linha("tens of thousands", 10000, "La11", "1300.0");
    linha("largest stature", std::numeric_limits<std::int32_t>::max(), "La11", "2.792E8");
    linha("smallest stature", std::numeric_limits<std::int32_t>::min(), "H2", "-2.216E9");
}

void TstDfisicos::textoDaEstimativa()
{
    QFETCH(int, estatura);
    QFETCH(QString, codigo);
    QFETCH(QString, texto);

    // The temporary byte array lives until the whole expression ends, so the pointer stays valid
    // during the call.
    QCOMPARE(textoDe(estatura, codigo.toLatin1().constData()), texto);
}

void TstDfisicos::valorArmazenado_data()
{
    QTest::addColumn<int>("estatura");
    QTest::addColumn<QString>("codigo");
    // Every float converts to double without loss, so the expected values can give the stored
    // float exactly.
    QTest::addColumn<double>("valor");

    QTest::newRow("56.55 stored below") << 150 << "La6" << 56.54999923706054688;
    QTest::newRow("72.75 exact") << 150 << "La5" << 72.75;
    QTest::newRow("126.15 stored above") << 145 << "La2" << 126.15000152587890625;
    QTest::newRow("1000.584 exact in float") << 1069 << "La1" << 1000.583984375;
    QTest::newRow("10320 exact") << 10000 << "H2" << 10320.0;
    // Near this size floats lie 256 apart, so the product 2216203123.7 is stored as 2216203008.
    // The smallest stature, one further from zero, ends on the same magnitude.
    QTest::newRow("largest stature") << std::numeric_limits<std::int32_t>::max() << "H2"
                                     << 2216203008.0;
    QTest::newRow("smallest stature") << std::numeric_limits<std::int32_t>::min() << "H2"
                                      << -2216203008.0;
    QTest::newRow("-0.039") << -1 << "Ve8" << -0.039000000804662704468;
}

void TstDfisicos::valorArmazenado()
{
    QFETCH(int, estatura);
    QFETCH(QString, codigo);
    QFETCH(double, valor);

    const float v = estimativaDe(estatura, codigo.toLatin1().constData());
    // QCOMPARE on doubles allows a small relative difference, which would hide an error in the
    // last bit, so the values are compared with ==. Twenty digits in the message make such an
    // error visible.
    QVERIFY2(double(v) == valor, qPrintable(QString::number(double(v), 'g', 20)));
}

void TstDfisicos::textoDeValores_data()
{
    QTest::addColumn<float>("valor");
    QTest::addColumn<QString>("texto");

    const float menor = std::numeric_limits<float>::denorm_min();

    // Rounding at tenths carries over the 1000 limit; the result reads the same as from the units
    // form.
    QTest::newRow("carry to 1000.0") << 999.96f << "1000.0";
    QTest::newRow("999.95 stored above half") << 999.95f << "1000.0";
    QTest::newRow("999.94") << 999.94f << "999.9";
    QTest::newRow("99.95 stored below half") << 99.95f << "99.9";
    QTest::newRow("exact half at tenths") << 0.25f << "0.3";
    // Halves go away from zero, so a negative value mirrors the positive one.
    QTest::newRow("negative exact half at tenths") << -0.25f << "-0.3";
    QTest::newRow("0.05 stored above half") << 0.05f << "0.1";
    QTest::newRow("0.35 stored below half") << 0.35f << "0.3";
    QTest::newRow("just under 0.05") << 0.0499999f << "0.0";
    QTest::newRow("negative under 0.05") << -0.04f << "-0.0";
    // Negative zero shows no sign, while any value below zero keeps its sign even when it rounds
    // to zero, down to the smallest subnormal two rows on.
    QTest::newRow("negative zero") << -0.0f << "0.0";
    QTest::newRow("smallest subnormal") << menor << "0.0";
    QTest::newRow("negative smallest subnormal") << -menor << "-0.0";
    QTest::newRow("exact half at units") << 1000.5f << "1001.0";
    QTest::newRow("below half at units") << 1000.499f << "1000.0";
    QTest::newRow("9999.4") << 9999.4f << "9999.0";
    // Rounding to units gives 10000, which no longer fits the units form, so the text changes to
    // the E form.
    QTest::newRow("half carrying into E form") << 9999.5f << "1E4";
    QTest::newRow("carry into E form") << 9999.7f << "1E4";
    QTest::newRow("negative carry into E form") << -9999.7f << "-1E4";
    QTest::newRow("10000") << 10000.0f << "1E4";
    QTest::newRow("trailing zeros dropped") << 11000.0f << "1.1E4";
    QTest::newRow("exact half at tens") << 10005.0f << "1.001E4";
    // 9.9995 rounds up to 10.00, so the exponent must rise by one: "1E5", not "10E4".
    QTest::newRow("half at tens carrying") << 99995.0f << "1E5";
    QTest::newRow("hundreds of thousands") << 123456.0f << "1.235E5";
    QTest::newRow("2^24") << 16777216.0f << "1.678E7";
    QTest::newRow("1E9") << 1e9f << "1E9";
    QTest::newRow("largest float") << std::numeric_limits<float>::max() << "3.403E38";
}

void TstDfisicos::textoDeValores()
{
    QFETCH(float, valor);
    QFETCH(QString, texto);

    QCOMPARE(TextoEstimativa(valor, QLatin1Char('.')), texto);
}

// A display that rounded the decimal product instead of the stored value
// would differ exactly at the products listed as stored below the half.
void TstDfisicos::meiosNaFaixaNormal()
{
    int meios = 0;
    int paraBaixo = 0;
    for (std::int32_t estatura = 140; estatura <= 210; ++estatura) {
        for (const ProporcaoDaTabela &p : proporcoesDaTabela) {
            // Halfway between two tenths: an odd number of twentieths.
            const long long vinteVezes = 20LL * estatura * static_cast<long long>(p.numerador);
            const long long den = static_cast<long long>(p.denominador);
            // Skips what isn't a whole number of twentieths, and even counts, which are whole
            // tenths. 72.75 is 1455 twentieths, odd, and stays; 72.8 would be 1456 and is skipped.
            if (vinteVezes % den != 0 || (vinteVezes / den) % 2 == 0)
                continue;
            ++meios;
            // Half up is the expectation unless the case is listed in abaixoDoMeio, whose text
            // then replaces it.
            QString esperado = decimoParaCima(vinteVezes / den);
            for (const Caso &b : abaixoDoMeio) {
                if (b.estatura == estatura && std::strcmp(b.codigo, p.codigo) == 0) {
                    esperado = QString::fromLatin1(b.texto);
                    ++paraBaixo;
                }
            }
            QCOMPARE(textoDe(estatura, p.codigo), esperado);
        }
    }
    // Guards against a loop that finds too few halves and so passes without testing much.
    QCOMPARE(meios, 66);
    // Each listed case must have been met as a half: one with a wrong stature or code would leave
    // this count short.
    QCOMPARE(paraBaixo, int(std::size(abaixoDoMeio)));
}

void TstDfisicos::faixaNormalTemTextosCurtos()
{
    for (std::int32_t estatura = 140; estatura <= 210; ++estatura) {
        for (const Codigo &c : codigos) {
            const QString t = textoDe(estatura, c.nome);
            // Three characters for a text such as "5.5", five for one such as "216.7".
            QVERIFY2(t.size() >= 3 && t.size() <= 5,
                     qPrintable(QStringLiteral("%1 %2: %3").arg(estatura).arg(c.nome, t)));
        }
    }
}

void TstDfisicos::estaturaZero()
{
    Estatura = 0;
    // Overwrites whatever earlier tests left in the variables, so the zeros checked below are
    // computed ones.
    CalculaEstimativas();
    for (const Codigo &c : codigos) {
        QVERIFY2(bitsDe(*c.variavel) == 0, c.nome); // +0, not -0
        QCOMPARE(TextoEstimativa(*c.variavel, QLatin1Char('.')), QStringLiteral("0.0"));
    }
}

void TstDfisicos::estaturasExtremas_data()
{
    QTest::addColumn<int>("estatura");
    QTest::newRow("largest") << std::numeric_limits<std::int32_t>::max();
    QTest::newRow("smallest") << std::numeric_limits<std::int32_t>::min();
    QTest::newRow("one million") << 1000000;
    QTest::newRow("minus one million") << -1000000;
}

// Every 32-bit stature gives finite estimates and texts of 3 to 8 characters.
void TstDfisicos::estaturasExtremas()
{
    QFETCH(int, estatura);
    Estatura = estatura;
    CalculaEstimativas();
    for (const Codigo &c : codigos) {
        QVERIFY2(std::isfinite(*c.variavel), c.nome);
        // Just above the largest magnitude possible: 2^31 times H2's 1.032 is about 2.216e9.
        QVERIFY2(std::fabs(*c.variavel) < 2.3e9f, c.nome);
        const QString t = TextoEstimativa(*c.variavel, QLatin1Char('.'));
        // Three characters fit "0.0" or "1E4"; eight are needed for "-2.216E9".
        QVERIFY2(t.size() >= 3 && t.size() <= 8, qPrintable(t));
        QVERIFY2(!t.contains(QLatin1Char('+')) && !t.contains(QLatin1Char(' ')), qPrintable(t));
    }
}

void TstDfisicos::separador_data()
{
    QTest::addColumn<int>("estatura");
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<QChar>("separador");
    QTest::addColumn<QString>("texto");

    const QChar virgula = QLatin1Char(',');
    QTest::newRow("comma tenths") << 150 << "La6" << virgula << "56,5";
    QTest::newRow("comma E form") << 10000 << "H2" << virgula << "1,032E4";
    QTest::newRow("comma 1000") << 969 << "H2" << virgula << "1000,0";
    QTest::newRow("comma negative zero") << -1 << "Ve8" << virgula << "-0,0";
    QTest::newRow("comma zero") << 0 << "La1" << virgula << "0,0";
    // With no decimals left there is no separator to replace.
    QTest::newRow("comma, E form without decimals") << 9690 << "H2" << virgula << "1E4";
    // A separator outside Latin-1 must come through unchanged as well.
    QTest::newRow("arabic decimal separator") << 150 << "La6" << QChar(0x066B)
                                              << QString::fromUtf8("56\u066B5");
}

void TstDfisicos::separador()
{
    QFETCH(int, estatura);
    QFETCH(QString, codigo);
    QFETCH(QChar, separador);
    QFETCH(QString, texto);

    QCOMPARE(textoDe(estatura, codigo.toLatin1().constData(), separador), texto);
}

// The one-argument form takes the regional separator as it is at the call,
// and nothing from the locale's own number formatting.
void TstDfisicos::separadorRegional()
{
    // Both estimates are computed before any setting changes, so only the separator can differ
    // between the texts.
    const float v = estimativaDe(150, "La6");
    const float grande = estimativaDe(10000, "H2");

    Regional::ReadFrom(QLocale(QLocale::Portuguese, QLocale::Brazil));
    QCOMPARE(TextoEstimativa(v), QStringLiteral("56,5"));
    QCOMPARE(TextoEstimativa(grande), QStringLiteral("1,032E4"));

    // The default locale and the regional setting now disagree: German would write "56,5", the C
    // locale a point. The point must win, without digit grouping in the large value either.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    Regional::ReadFrom(QLocale::c());
    QCOMPARE(TextoEstimativa(v), QStringLiteral("56.5"));
    QCOMPARE(TextoEstimativa(estimativaDe(2000000, "H2")), QStringLiteral("2.064E6"));
    // The default locale is global to the process, so it is put back for the tests that follow.
    QLocale::setDefault(QLocale::c());
}

void TstDfisicos::calculaLeEstaturaNaHora_data()
{
    QTest::addColumn<int>("estatura");
    QTest::newRow("151") << 151;
    QTest::newRow("-140") << -140;
    QTest::newRow("largest") << std::numeric_limits<std::int32_t>::max();
}

void TstDfisicos::calculaLeEstaturaNaHora()
{
    QFETCH(int, estatura);
    // NaN marks each variable as not yet written: one that CalculaEstimativas skipped would keep
    // it and fail the bit comparison below.
    for (const Codigo &c : codigos)
        *c.variavel = std::numeric_limits<float>::quiet_NaN();

    // Written twice on purpose: a result computed from the first value, rather than from the one
    // present at the call, would show.
    Estatura = 140;
    Estatura = estatura;
    CalculaEstimativas();

    // The calculation must leave its input as it was.
    QCOMPARE(Estatura, estatura);
    for (int i = 0; i < NumEstimativas; ++i) {
        const Codigo &c = codigos[i];
        const float esperado = Estimativa(estatura, Proporcoes[i].Valor);
        // Equal to the last bit, so the stored estimates and a direct call to Estimativa can't
        // drift apart even by rounding.
        QVERIFY2(bitsDe(*c.variavel) == bitsDe(esperado), c.nome);
    }
}

// The model and its texts need no window, so the suite runs on a core application and requires no
// display.
QTEST_GUILESS_MAIN(TstDfisicos)
#include "tst_dfisicos.moc"
