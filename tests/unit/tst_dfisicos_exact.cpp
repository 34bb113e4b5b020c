// The model against a second, independent computation.
//
// Estimates: each proportion is rebuilt from its decimal as a 64-bit
// significand and exponent, the product is formed exactly in 128-bit
// integers and rounded by hand (to 64 bits, then to 24, both half-even), and
// the float is assembled bit by bit. Texts: the exact decimal expansion of
// the float, computed with big integers, rounded digit by digit.

#include "dfisicos.h"
#include "proportions.h"

#include <QtTest>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>

using namespace Dfisicos;

namespace {

using u64 = std::uint64_t;
__extension__ typedef unsigned __int128 u128;

// value = significando * 2^expoente, significando in [2^63, 2^64).
struct Exato64 {
    u64 significando;
    int expoente;
};

int comprimentoEmBits(u128 x)
{
    const u64 alto = u64(x >> 64);
    if (alto != 0)
        return 128 - __builtin_clzll(alto);
    const u64 baixo = u64(x);
    return baixo == 0 ? 0 : 64 - __builtin_clzll(baixo);
}

// x / 2^sh rounded half to even (sh >= 1).
u128 deslocaMeioParaPar(u128 x, int sh)
{
    const u128 q = x >> sh;
    const u128 resto = x & ((u128(1) << sh) - 1);
    const u128 meio = u128(1) << (sh - 1);
    if (resto > meio || (resto == meio && (q & 1) != 0))
        return q + 1;
    return q;
}

// The 64-bit-significand value nearest to num / den (below 2^63).
Exato64 deFracao(u64 num, u64 den)
{
    int s = 0;
    while ((u128(num) << s) / den < (u128(1) << 63))
        ++s;
    const u128 numerador = u128(num) << s;
    u128 q = numerador / den;
    const u128 resto = numerador % den;
    if (2 * resto > den || (2 * resto == den && (q & 1) != 0))
        ++q;
    if (q == (u128(1) << 64)) {
        q >>= 1;
        --s;
    }
    return {static_cast<u64>(q), -s};
}

// stature * proportion, rounded to 64 bits and then to 24, as float bits.
std::uint32_t estimativaExata(std::int32_t estatura, Exato64 p)
{
    if (estatura == 0)
        return 0;
    const bool negativo = estatura < 0;
    const u64 magnitude = negativo ? u64(-std::int64_t(estatura)) : u64(estatura);

    u128 produto = u128(magnitude) * p.significando; // exact, below 2^95
    int expoente = p.expoente;

    const int excesso = comprimentoEmBits(produto) - 64;
    if (excesso > 0) {
        produto = deslocaMeioParaPar(produto, excesso);
        expoente += excesso;
        if (produto == (u128(1) << 64)) {
            produto >>= 1;
            ++expoente;
        }
    }
    // Now a 64-bit significand; keep its top 24 bits.
    u128 s24 = deslocaMeioParaPar(produto, 40);
    expoente += 40;
    if (s24 == (u128(1) << 24)) {
        s24 >>= 1;
        ++expoente;
    }
    const int campo = expoente + 23 + 127;
    Q_ASSERT(campo > 0 && campo < 255);
    return (negativo ? 0x80000000u : 0u) | (std::uint32_t(campo) << 23)
        | (std::uint32_t(s24) & 0x7fffffu);
}

// What a single rounding of the exact product would store: not this program.
std::uint32_t arredondamentoUnico(std::int32_t estatura, Exato64 p)
{
    const u64 magnitude = estatura < 0 ? u64(-std::int64_t(estatura)) : u64(estatura);
    const u128 produto = u128(magnitude) * p.significando;
    const int excesso = comprimentoEmBits(produto) - 24;
    u128 s24 = deslocaMeioParaPar(produto, excesso);
    int expoente = p.expoente + excesso;
    if (s24 == (u128(1) << 24)) {
        s24 >>= 1;
        ++expoente;
    }
    return (estatura < 0 ? 0x80000000u : 0u) | (std::uint32_t(expoente + 150) << 23)
        | (std::uint32_t(s24) & 0x7fffffu);
}

// A big natural number in base 10^9, least significant limb first.
class Natural
{
public:
    explicit Natural(u64 x)
    {
        do {
            limbs[n++] = std::uint32_t(x % base);
            x /= base;
        } while (x != 0);
    }
    void multiplica(std::uint32_t f) // f < 2^32
    {
        u64 vai = 0;
        for (int i = 0; i < n; ++i) {
            const u64 t = u64(limbs[i]) * f + vai;
            limbs[i] = std::uint32_t(t % base);
            vai = t / base;
        }
        while (vai != 0) {
            limbs[n++] = std::uint32_t(vai % base);
            vai /= base;
        }
    }
    // Writes the decimal digits, most significant first, no leading zeros;
    // returns how many.
    int digitos(char *saida) const
    {
        char topo[10];
        int t = 0;
        for (std::uint32_t l = limbs[n - 1]; l != 0 || t == 0; l /= 10)
            topo[t++] = char('0' + l % 10);
        int len = 0;
        while (t > 0)
            saida[len++] = topo[--t];
        for (int i = n - 2; i >= 0; --i) {
            std::uint32_t l = limbs[i];
            for (int j = 8; j >= 0; --j) {
                saida[len + j] = char('0' + l % 10);
                l /= 10;
            }
            len += 9;
        }
        return len;
    }

private:
    static constexpr u64 base = 1000000000;
    std::uint32_t limbs[24] = {};
    int n = 0;
};

struct Texto {
    char c[24];
    int n = 0;
    void poe(char x) { c[n++] = x; }
    void poeNumero(unsigned x)
    {
        char t[12];
        int k = 0;
        do {
            t[k++] = char('0' + x % 10);
            x /= 10;
        } while (x != 0);
        while (k > 0)
            poe(t[--k]);
    }
    QString str() const { return QString::fromLatin1(c, n); }
};

// The display text, from the float's exact decimal expansion.
Texto textoExato(float v, char separador)
{
    std::uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    const bool negativo = (bits >> 31) != 0;
    const int campo = int((bits >> 23) & 0xff);
    const std::uint32_t fracao = bits & 0x7fffff;
    Q_ASSERT(campo != 0xff);

    Texto texto;
    if (campo == 0 && fracao == 0) {
        texto.poe('0');
        texto.poe(separador);
        texto.poe('0');
        return texto;
    }

    const std::uint32_t m = campo == 0 ? fracao : (fracao | 0x800000);
    const int e = campo == 0 ? -149 : campo - 150;

    // v = N / 10^k exactly: N = m * 2^e, or m * 5^k with k = -e.
    Natural x(m);
    int k = 0;
    if (e >= 0) {
        for (int r = e; r > 0; r -= 16)
            x.multiplica(1u << (r < 16 ? r : 16));
    } else {
        k = -e;
        for (int r = k; r > 0; r -= 13) {
            std::uint32_t cinco = 1;
            for (int j = 0; j < r && j < 13; ++j)
                cinco *= 5;
            x.multiplica(cinco);
        }
    }
    char d[200];
    const int len = x.digitos(d);
    // The digit worth 10^p (p = 0 for units, -1 for tenths).
    auto digito = [&](int p) -> unsigned {
        const int i = len - 1 - (p + k);
        return i >= 0 && i < len ? unsigned(d[i] - '0') : 0u;
    };
    const int inteiros = len - k > 0 ? len - k : 0;

    if (negativo)
        texto.poe('-');
    if (inteiros <= 3) {
        // Tenths, half away from zero.
        unsigned decimos = 0;
        for (int p = 2; p >= -1; --p)
            decimos = decimos * 10 + digito(p);
        if (digito(-2) >= 5)
            ++decimos;
        texto.poeNumero(decimos / 10);
        texto.poe(separador);
        texto.poe(char('0' + decimos % 10));
        return texto;
    }

    // Four significant digits, half away from zero.
    unsigned quatro = 0;
    for (int p = inteiros - 1; p >= inteiros - 4; --p)
        quatro = quatro * 10 + digito(p);
    if (digito(inteiros - 5) >= 5)
        ++quatro;
    int casas = inteiros;
    if (quatro == 10000) {
        quatro = 1000;
        ++casas;
    }
    if (casas == 4) {
        texto.poeNumero(quatro);
        texto.poe(separador);
        texto.poe('0');
        return texto;
    }
    char q[4] = {char('0' + quatro / 1000), char('0' + quatro / 100 % 10),
                 char('0' + quatro / 10 % 10), char('0' + quatro % 10)};
    int usados = 4;
    while (usados > 1 && q[usados - 1] == '0')
        --usados;
    texto.poe(q[0]);
    if (usados > 1) {
        texto.poe(separador);
        for (int i = 1; i < usados; ++i)
            texto.poe(q[i]);
    }
    texto.poe('E');
    texto.poeNumero(unsigned(casas - 1));
    return texto;
}

float deBits(std::uint32_t b)
{
    float f;
    std::memcpy(&f, &b, sizeof f);
    return f;
}

std::uint32_t bitsDe(float f)
{
    std::uint32_t b;
    std::memcpy(&b, &f, sizeof b);
    return b;
}

bool mesmoTexto(const QString &a, const Texto &b)
{
    if (a.size() != b.n)
        return false;
    for (int i = 0; i < b.n; ++i) {
        if (a.at(i).unicode() != char16_t(static_cast<unsigned char>(b.c[i])))
            return false;
    }
    return true;
}

// Collects mismatches; reports the first few.
struct Diferencas {
    long long total = 0;
    QString primeiras;
    void anota(const QString &o)
    {
        if (total++ < 5)
            primeiras += o + QLatin1Char('\n');
    }
    QByteArray relatorio() const
    {
        return (QString::number(total) + QStringLiteral(" differences, first:\n") + primeiras)
            .toLocal8Bit();
    }
};

// In the model's order: the tests' table's row of each code, and its
// proportion as this test builds it from the decimal.
const ProporcaoDaTabela *daTabela[NumEstimativas];
Exato64 proporcoesExatas[NumEstimativas];

// Checks every code's value and text at one stature, through CalculaEstimativas.
void confereEstatura(std::int32_t estatura, Diferencas &dif)
{
    Estatura = estatura;
    CalculaEstimativas();
    for (int i = 0; i < NumEstimativas; ++i) {
        const float armazenada = *Proporcoes[i].Estimativa;
        const std::uint32_t esperada = estimativaExata(estatura, proporcoesExatas[i]);
        if (bitsDe(armazenada) != esperada) {
            dif.anota(QStringLiteral("%1 %2: got %3, expected %4")
                          .arg(estatura)
                          .arg(QLatin1String(daTabela[i]->codigo))
                          .arg(bitsDe(armazenada), 8, 16)
                          .arg(esperada, 8, 16));
            continue;
        }
        const char sep = (i & 1) ? ',' : '.';
        const QString texto = TextoEstimativa(armazenada, QLatin1Char(sep));
        const Texto exato = textoExato(armazenada, sep);
        if (!mesmoTexto(texto, exato)) {
            dif.anota(QStringLiteral("%1 %2: \"%3\", expected \"%4\"")
                          .arg(estatura)
                          .arg(QLatin1String(daTabela[i]->codigo), texto,
                               exato.str()));
        }
    }
}

void confereTexto(float v, Diferencas &dif)
{
    const QString texto = TextoEstimativa(v, QLatin1Char('.'));
    const Texto exato = textoExato(v, '.');
    if (!mesmoTexto(texto, exato)) {
        dif.anota(QStringLiteral("%1 (%2): \"%3\", expected \"%4\"")
                      .arg(double(v), 0, 'g', 12)
                      .arg(bitsDe(v), 8, 16)
                      .arg(texto, exato.str()));
    }
}

} // namespace

class TstDfisicosExact : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void proporcoes_data();
    void proporcoes();
    void binario64DeDecimais_data();
    void binario64DeDecimais();
    void referenciaConfereExemplos();
    void estaturasAleatorias();
    void estaturasContiguas();
    void produtosNoMeio();
    void produtoDuploAteDoisMilhoes();
    void textosDeTodaAFaixaDeFloats();
};

void TstDfisicosExact::initTestCase()
{
    // The model's codes and the table's are the same 35, each once.
    QCOMPARE(int(std::size(proporcoesDaTabela)), NumEstimativas);
    for (int i = 0; i < NumEstimativas; ++i) {
        daTabela[i] = naTabela(Proporcoes[i].Codigo);
        QVERIFY2(daTabela[i], Proporcoes[i].Codigo);
        for (int j = 0; j < i; ++j)
            QVERIFY2(daTabela[j] != daTabela[i], Proporcoes[i].Codigo);
        proporcoesExatas[i] = deFracao(daTabela[i]->numerador, daTabela[i]->denominador);
    }
}

void TstDfisicosExact::proporcoes_data()
{
    QTest::addColumn<int>("linha");
    for (int i = 0; i < NumEstimativas; ++i)
        QTest::newRow(Proporcoes[i].Codigo) << i;
}

// Each of the model's 64-bit proportions, against the one built here from
// the table's decimal.
void TstDfisicosExact::proporcoes()
{
    QFETCH(int, linha);
    const TProporcao &p = Proporcoes[linha];
    QCOMPARE(p.Valor.Significando, proporcoesExatas[linha].significando);
    QCOMPARE(p.Valor.Expoente, proporcoesExatas[linha].expoente);
}

// The conversion the table is built with, on decimals that take each of its
// paths: scaling up and down, exact values, rounding up and down.
void TstDfisicosExact::binario64DeDecimais_data()
{
    QTest::addColumn<QByteArray>("decimal");
    QTest::addColumn<qulonglong>("num");
    QTest::addColumn<qulonglong>("den");
    QTest::newRow("one") << QByteArray("1") << 1ull << 1ull;
    QTest::newRow("power of two above one") << QByteArray("8.0") << 8ull << 1ull;
    QTest::newRow("exact fraction") << QByteArray("0.375") << 3ull << 8ull;
    QTest::newRow("tenth, rounds up") << QByteArray("0.1") << 1ull << 10ull;
    QTest::newRow("third-like, rounds down") << QByteArray("0.3") << 3ull << 10ull;
    QTest::newRow("just below one") << QByteArray("0.999") << 999ull << 1000ull;
    QTest::newRow("just above one") << QByteArray("1.001") << 1001ull << 1000ull;
    QTest::newRow("large") << QByteArray("1234.5") << 12345ull << 10ull;
    QTest::newRow("small") << QByteArray("0.000001") << 1ull << 1000000ull;
    QTest::newRow("eighteen digits") << QByteArray("999999999999999999") << 999999999999999999ull << 1ull;
    QTest::newRow("eighteen decimals") << QByteArray("0.123456789012345678") << 123456789012345678ull
                                       << 1000000000000000000ull;
}

void TstDfisicosExact::binario64DeDecimais()
{
    QFETCH(QByteArray, decimal);
    QFETCH(qulonglong, num);
    QFETCH(qulonglong, den);
    const TBinario64 obtido = Binario64(decimal.constData());
    const Exato64 esperado = deFracao(num, den);
    QCOMPARE(obtido.Significando, esperado.significando);
    QCOMPARE(obtido.Expoente, esperado.expoente);
}

// The reference itself must agree with known values, or agreeing with it
// proves nothing.
void TstDfisicosExact::referenciaConfereExemplos()
{
    auto texto = [](std::int32_t estatura, int i) {
        return textoExato(deBits(estimativaExata(estatura, proporcoesExatas[i])), '.').str();
    };
    QCOMPARE(texto(150, 5), QStringLiteral("56.5"));       // La6
    QCOMPARE(texto(150, 4), QStringLiteral("72.8"));       // La5
    QCOMPARE(texto(1069, 0), QStringLiteral("1001.0"));    // La1
    QCOMPARE(texto(9690, 27), QStringLiteral("1E4"));      // H2
    QCOMPARE(texto(10000, 27), QStringLiteral("1.032E4")); // H2
    QCOMPARE(texto(std::numeric_limits<std::int32_t>::min(), 27), QStringLiteral("-2.216E9"));
    QCOMPARE(texto(-1, 18), QStringLiteral("-0.0"));       // Ve8
    QCOMPARE(texto(0, 18), QStringLiteral("0.0"));
    QCOMPARE(deBits(estimativaExata(150, proporcoesExatas[4])), 72.75f);
    QCOMPARE(double(deBits(estimativaExata(150, proporcoesExatas[5]))), 56.54999923706054688);
    QCOMPARE(textoExato(999.96f, '.').str(), QStringLiteral("1000.0"));
    QCOMPARE(textoExato(9999.7f, '.').str(), QStringLiteral("1E4"));
    QCOMPARE(textoExato(std::numeric_limits<float>::denorm_min(), '.').str(), QStringLiteral("0.0"));
}

void TstDfisicosExact::estaturasAleatorias()
{
    std::mt19937 gerador(0x5eed2024u);
    Diferencas dif;
    for (std::int32_t s : {0, 1, -1, std::numeric_limits<std::int32_t>::max(),
                           std::numeric_limits<std::int32_t>::min()})
        confereEstatura(s, dif);
    for (int n = 0; n < 1000000; ++n) {
        const auto bruto = static_cast<std::uint32_t>(gerador());
        std::int32_t s;
        std::memcpy(&s, &bruto, sizeof s);
        confereEstatura(s, dif);
    }
    QVERIFY2(dif.total == 0, dif.relatorio().constData());
}

// Every stature across the 1000 and 10000 boundaries of all codes.
void TstDfisicosExact::estaturasContiguas()
{
    Diferencas dif;
    for (std::int32_t s = -20000; s <= 20000; ++s)
        confereEstatura(s, dif);
    QVERIFY2(dif.total == 0, dif.relatorio().constData());
}

// Every stature whose exact decimal product lies halfway between two floats.
// Only the two roundings decide these (one rounding of the exact product
// would give the other float in about half of them), and random statures
// almost never hit one.
void TstDfisicosExact::produtosNoMeio()
{
    Diferencas dif;
    long long paraCima = 0;
    long long paraBaixo = 0;
    long long decididosPelasDuas = 0;
    for (int i = 0; i < NumEstimativas; ++i) {
        auto num = std::int64_t(daTabela[i]->numerador);
        auto den = std::int64_t(daTabela[i]->denominador);
        for (std::int64_t d = 2; d <= num; ++d) {
            while (num % d == 0 && den % d == 0) {
                num /= d;
                den /= d;
            }
        }
        // The stature is k * den: the decimal product num * k is exact.
        const std::int64_t kMax = (std::int64_t(1) << 31) / den;
        for (std::int64_t k = 1; k <= kMax; ++k) {
            const u64 exato = u64(num) * u64(k);
            const int cauda = comprimentoEmBits(exato) - 24;
            if (cauda <= 0 || (exato & ((u64(1) << cauda) - 1)) != (u64(1) << (cauda - 1)))
                continue;
            for (std::int64_t s64 : {k * den, -k * den}) {
                if (s64 > std::numeric_limits<std::int32_t>::max())
                    continue;
                const auto s = std::int32_t(s64);
                const float obtida = Estimativa(s, Proporcoes[i].Valor);
                const std::uint32_t esperada = estimativaExata(s, proporcoesExatas[i]);
                if (bitsDe(obtida) != esperada) {
                    dif.anota(QStringLiteral("%1 %2: got %3, expected %4")
                                  .arg(s)
                                  .arg(QLatin1String(daTabela[i]->codigo))
                                  .arg(bitsDe(obtida), 8, 16)
                                  .arg(esperada, 8, 16));
                }
                if (esperada != arredondamentoUnico(s, proporcoesExatas[i]))
                    ++decididosPelasDuas;
            }
            if (double(deBits(estimativaExata(std::int32_t(k * den), proporcoesExatas[i])))
                > double(exato))
                ++paraCima;
            else
                ++paraBaixo;
        }
    }
    QVERIFY2(dif.total == 0, dif.relatorio().constData());
    // The ties go both ways, and many differ from one rounding.
    QVERIFY(paraCima > 100000);
    QVERIFY(paraBaixo > 100000);
    QVERIFY(decididosPelasDuas > 100000);
}

// In this range the stored value is also the double product rounded to float.
void TstDfisicosExact::produtoDuploAteDoisMilhoes()
{
    Diferencas dif;
    for (int i = 0; i < NumEstimativas; ++i) {
        const TBinario64 p = Proporcoes[i].Valor;
        const double d = double(daTabela[i]->numerador) / double(daTabela[i]->denominador);
        for (std::int32_t s = -2000000; s <= 2000000; ++s) {
            const float obtida = Estimativa(s, p);
            const float dupla = static_cast<float>(double(s) * d);
            if (bitsDe(obtida) != bitsDe(dupla)) {
                dif.anota(QStringLiteral("%1 %2: %3 vs double %4")
                              .arg(s)
                              .arg(QLatin1String(daTabela[i]->codigo))
                              .arg(double(obtida), 0, 'g', 12)
                              .arg(double(dupla), 0, 'g', 12));
            }
        }
    }
    QVERIFY2(dif.total == 0, dif.relatorio().constData());
}

// Texts of floats of every magnitude, and every float near the places
// where the rounding carries into a new digit.
void TstDfisicosExact::textosDeTodaAFaixaDeFloats()
{
    Diferencas dif;
    for (std::uint32_t b = 0; b < 0x7f800000u; b += 4099) {
        confereTexto(deBits(b), dif);
        confereTexto(deBits(b | 0x80000000u), dif);
    }
    for (float limite : {0.05f, 0.95f, 9.95f, 99.95f, 999.95f, 9999.5f, 99995.0f}) {
        float v = limite * 0.999f;
        const float fim = limite * 1.001f;
        for (int n = 0; v <= fim && n < 100000; ++n) {
            confereTexto(v, dif);
            v = std::nextafter(v, fim + 1.0f);
        }
    }
    QVERIFY2(dif.total == 0, dif.relatorio().constData());
}

QTEST_GUILESS_MAIN(TstDfisicosExact)
#include "tst_dfisicos_exact.moc"
