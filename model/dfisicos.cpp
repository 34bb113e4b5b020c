#include "dfisicos.h"

#include "regional.h"

#include <cstring>

namespace Dfisicos {

// Plain zero-initialised globals: they hold zero until the first refresh.
std::int32_t Estatura;

float La1, La2, La3, La4, La5, La6, La7, La8, La9, La10, La11;
float Ve1, Ve2, Ve3, Ve4, Ve5, Ve6, Ve7, Ve8, Ve9, Ve10;
float V1, V2, V3, V4, V5;
float H1, H2, H3, H4, H5, H6, H7, H8, H9;

const TProporcao Proporcoes[NumEstimativas] = {
    {"La1", 0.936L, &La1},
    {"La2", 0.87L, &La2},
    {"La3", 0.818L, &La3},
    {"La4", 0.63L, &La4},
    {"La5", 0.485L, &La5},
    {"La6", 0.377L, &La6},
    {"La7", 0.285L, &La7},
    {"La8", 0.53L, &La8},
    {"La9", 0.72L, &La9},
    {"La10", 0.52L, &La10},
    {"La11", 0.13L, &La11},
    {"Ve1", 0.129L, &Ve1},
    {"Ve2", 0.186L, &Ve2},
    {"Ve3", 0.146L, &Ve3},
    {"Ve4", 0.108L, &Ve4},
    {"Ve5", 0.259L, &Ve5},
    {"Ve6", 0.174L, &Ve6},
    {"Ve7", 0.191L, &Ve7},
    {"Ve8", 0.039L, &Ve8},
    {"Ve9", 0.055L, &Ve9},
    {"Ve10", 0.152L, &Ve10},
    {"V1", 0.795L, &V1},
    {"V2", 0.523L, &V2},
    {"V3", 0.454L, &V3},
    {"V4", 0.249L, &V4},
    {"V5", 0.311L, &V5},
    {"H1", 0.462L, &H1},
    {"H2", 1.032L, &H2},
    {"H3", 0.229L, &H3},
    {"H4", 0.135L, &H4},
    {"H5", 0.086L, &H5},
    {"H6", 0.28L, &H6},
    {"H7", 0.342L, &H7},
    {"H8", 0.203L, &H8},
    {"H9", 0.256L, &H9},
};

float Estimativa(std::int32_t estatura, long double proporcao)
{
    // Every int32 is exact in a 64-bit significand; the x87 multiply rounds
    // the product to 64 bits and the store to float rounds again, both to
    // nearest-even. Two roundings on purpose: they decide the exact ties.
    const long double produto = static_cast<long double>(estatura) * proporcao;
    return static_cast<float>(produto);
}

void CalculaEstimativas()
{
    const std::int32_t estatura = Estatura;
    for (const TProporcao &p : Proporcoes)
        *p.Estimativa = Estimativa(estatura, p.Valor);
}

namespace {

using u64 = std::uint64_t;
__extension__ typedef unsigned __int128 u128;

// Writes n in decimal, no leading zeros; returns the new end.
QChar *putDecimal(QChar *out, u64 n)
{
    char16_t tmp[20];
    int len = 0;
    do {
        tmp[len++] = char16_t(u'0' + n % 10);
        n /= 10;
    } while (n != 0);
    while (len > 0)
        *out++ = QChar(tmp[--len]);
    return out;
}

int decimalDigits(u64 n)
{
    int d = 1;
    for (u64 p = 10; d < 20 && n >= p; p *= 10)
        ++d;
    return d;
}

int decimalDigits(u128 n)
{
    int d = 1;
    while (n >= 10) {
        n /= 10;
        ++d;
    }
    return d;
}

template <typename U>
U powerOf10(int k)
{
    U p = 1;
    while (k-- > 0)
        p *= 10;
    return p;
}

// n / d rounded half up (n, d > 0), without overflowing for large n.
template <typename U>
U divRoundHalfUp(U n, U d)
{
    const U q = n / d;
    const U rem = n % d;
    return rem >= d - rem ? q + 1 : q;
}

// Four significant digits of a >= 1000 given as n / 2^k, half up: returns
// the digits (1000..9999) and sets `digits` to the number of digits of the
// rounded magnitude.
template <typename U>
unsigned roundFourDigits(U n, int k, int &digits)
{
    const int d = decimalDigits(U(n >> k));
    const U divisor = powerOf10<U>(d - 4) << k;
    unsigned r = static_cast<unsigned>(divRoundHalfUp<U>(n, divisor));
    digits = d;
    if (r == 10000) { // 9999.7 -> 10000: one digit more
        r = 1000;
        ++digits;
    }
    return r;
}

} // namespace

QString TextoEstimativa(float v, QChar separador)
{
    std::uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    const bool negative = (bits >> 31) != 0;
    const std::uint32_t expField = (bits >> 23) & 0xffu;
    const std::uint32_t fraction = bits & 0x7fffffu;

    QChar buf[16];
    QChar *out = buf;

    if (expField == 0xffu) { // never an estimate; say what it is
        if (fraction != 0)
            return QStringLiteral("NaN");
        return negative ? QStringLiteral("-Inf") : QStringLiteral("Inf");
    }
    if (expField == 0 && fraction == 0) {
        *out++ = QLatin1Char('0');
        *out++ = separador;
        *out++ = QLatin1Char('0');
        return QString(buf, int(out - buf));
    }

    // The magnitude is exactly m * 2^e.
    const std::uint32_t m = expField == 0 ? fraction : (fraction | 0x800000u);
    const int e = expField == 0 ? -149 : int(expField) - 150;

    if (negative)
        *out++ = QLatin1Char('-');

    // Normal floats with e >= 0 are at least 2^23, so only e < 0 can be
    // below 1000.
    if (e < 0) {
        const int k = -e;
        const u64 intPart = k >= 32 ? 0 : (m >> k);
        if (intPart < 1000) {
            // Tenths of the magnitude, half up (so away from zero):
            // 10m / 2^k, with 10m < 2^28.
            const u64 tenths = k > 40 ? 0 : ((u64(m) * 10 + (u64(1) << (k - 1))) >> k);
            out = putDecimal(out, tenths / 10);
            *out++ = separador;
            *out++ = QChar(char16_t(u'0' + tenths % 10));
            return QString(buf, int(out - buf));
        }
    }

    int digits = 0;
    unsigned r;
    if (e < 0)
        r = roundFourDigits<u64>(m, -e, digits);
    else if (e <= 40)
        r = roundFourDigits<u64>(u64(m) << e, 0, digits);
    else
        r = roundFourDigits<u128>(u128(m) << e, 0, digits);

    if (digits == 4) {
        out = putDecimal(out, r);
        *out++ = separador;
        *out++ = QLatin1Char('0');
        return QString(buf, int(out - buf));
    }

    // r * 10^(digits - 4) as d[.ddd]E<digits - 1>, trailing zeros dropped.
    *out++ = QChar(char16_t(u'0' + r / 1000));
    unsigned rest = r % 1000;
    if (rest != 0) {
        *out++ = separador;
        unsigned scale = 100;
        while (rest != 0) {
            *out++ = QChar(char16_t(u'0' + rest / scale));
            rest %= scale;
            scale /= 10;
        }
    }
    *out++ = QLatin1Char('E');
    out = putDecimal(out, u64(digits - 1));
    return QString(buf, int(out - buf));
}

QString TextoEstimativa(float v)
{
    return TextoEstimativa(v, Regional::DecimalSeparator());
}

} // namespace Dfisicos
