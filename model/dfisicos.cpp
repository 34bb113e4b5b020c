#include "dfisicos.h"

#include "regional.h"

#include <cstring>
#include <limits>

namespace Dfisicos {

// Plain zero-initialised globals: they hold zero until the first refresh.
std::int32_t Estatura;

float La1, La2, La3, La4, La5, La6, La7, La8, La9, La10, La11;
float Ve1, Ve2, Ve3, Ve4, Ve5, Ve6, Ve7, Ve8, Ve9, Ve10;
float V1, V2, V3, V4, V5;
float H1, H2, H3, H4, H5, H6, H7, H8, H9;

// constexpr: the binary values are worked out by the compiler.
constexpr TProporcao Proporcoes[NumEstimativas] = {
    {"La1", "0.936", &La1},
    {"La2", "0.87", &La2},
    {"La3", "0.818", &La3},
    {"La4", "0.63", &La4},
    {"La5", "0.485", &La5},
    {"La6", "0.377", &La6},
    {"La7", "0.285", &La7},
    {"La8", "0.53", &La8},
    {"La9", "0.72", &La9},
    {"La10", "0.52", &La10},
    {"La11", "0.13", &La11},
    {"Ve1", "0.129", &Ve1},
    {"Ve2", "0.186", &Ve2},
    {"Ve3", "0.146", &Ve3},
    {"Ve4", "0.108", &Ve4},
    {"Ve5", "0.259", &Ve5},
    {"Ve6", "0.174", &Ve6},
    {"Ve7", "0.191", &Ve7},
    {"Ve8", "0.039", &Ve8},
    {"Ve9", "0.055", &Ve9},
    {"Ve10", "0.152", &Ve10},
    {"V1", "0.795", &V1},
    {"V2", "0.523", &V2},
    {"V3", "0.454", &V3},
    {"V4", "0.249", &V4},
    {"V5", "0.311", &V5},
    {"H1", "0.462", &H1},
    {"H2", "1.032", &H2},
    {"H3", "0.229", &H3},
    {"H4", "0.135", &H4},
    {"H5", "0.086", &H5},
    {"H6", "0.28", &H6},
    {"H7", "0.342", &H7},
    {"H8", "0.203", &H8},
    {"H9", "0.256", &H9},
};

namespace {

using u64 = std::uint64_t;

static_assert(std::numeric_limits<double>::is_iec559 && std::numeric_limits<float>::is_iec559,
              "IEEE 754 double and float");

// The build that stands in for a compiler whose long double is a double
// checks that it got one.
#ifdef QUELMIRA_LONG_DOUBLE_DIGITS
static_assert(std::numeric_limits<long double>::digits == QUELMIRA_LONG_DOUBLE_DIGITS,
              "long double is not what this build asks for");
#endif

// Number of significant bits of x, 0 < x < 2^53: the exponent of x as a
// double, where it is exact. Faster than a loop, and portable.
int bitLength(u64 x)
{
    const double d = double(std::int64_t(x));
    u64 bits;
    std::memcpy(&bits, &d, sizeof bits);
    return int(bits >> 52) - 1022;
}

// Whether dropping the low n bits (0 < n < 64) of `dropped` rounds `kept`
// up, to nearest with ties to even.
bool roundsUp(u64 kept, u64 dropped, int n)
{
    const u64 half = u64(1) << (n - 1);
    const u64 rest = dropped & ((half << 1) - 1);
    return rest > half || (rest == half && (kept & 1) != 0);
}

} // namespace

float Estimativa(std::int32_t estatura, TBinario64 proporcao)
{
    // The x87 way, in integers so that no platform's long double matters:
    // the exact product, rounded to a 64-bit significand, then to float's
    // 24 bits, both to nearest-even. The two roundings decide the products
    // that fall exactly between two floats.
    if (estatura == 0)
        return 0.0f;
    const bool negative = estatura < 0;
    const u64 magnitude = u64(negative ? -std::int64_t(estatura) : std::int64_t(estatura));

    // magnitude * significand as high:low, from 32-bit halves. The
    // significand's top bit is set, so the product has 64 to 96 bits.
    const u64 sig = proporcao.Significando;
    const u64 partLow = magnitude * (sig & 0xffffffffu);
    const u64 partHigh = magnitude * (sig >> 32);
    u64 low = partLow + (partHigh << 32);
    const u64 high = (partHigh >> 32) + u64(low < partLow);
    int exponent = proporcao.Expoente;

    // First rounding: to 64 bits.
    if (high != 0) {
        const int n = bitLength(high);
        u64 kept = (high << (64 - n)) | (low >> n);
        if (roundsUp(kept, low, n) && ++kept == 0) {
            kept = u64(1) << 63;
            ++exponent;
        }
        low = kept;
        exponent += n;
    }

    // Second rounding: the top 24 of the 64 bits. A carry to 2^24 moves
    // into the exponent field by itself; every estimate is a normal float.
    u64 kept = low >> 40;
    kept += u64(roundsUp(kept, low, 40));
    exponent += 40;
    const std::uint32_t bits = (negative ? 0x80000000u : 0u)
        + (std::uint32_t(exponent + 149) << 23) + std::uint32_t(kept);
    float result;
    std::memcpy(&result, &bits, sizeof result);
    return result;
}

void CalculaEstimativas()
{
    const std::int32_t estatura = Estatura;
    for (const TProporcao &p : Proporcoes)
        *p.Estimativa = Estimativa(estatura, p.Valor);
}

namespace {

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

u64 powerOf10(int k)
{
    u64 p = 1;
    while (k-- > 0)
        p *= 10;
    return p;
}

// n / d rounded half up (n, d > 0), without overflowing for large n.
u64 divRoundHalfUp(u64 n, u64 d)
{
    const u64 q = n / d;
    const u64 rem = n % d;
    return rem >= d - rem ? q + 1 : q;
}

// 9999.7 -> 10000: one digit more.
unsigned carryFourDigits(unsigned r, int &digits)
{
    if (r == 10000) {
        r = 1000;
        ++digits;
    }
    return r;
}

// Four significant digits of a >= 1000 given as n / 2^k, half up: returns
// the digits (1000..9999) and sets `digits` to the number of digits of the
// rounded magnitude.
unsigned roundFourDigits(u64 n, int k, int &digits)
{
    const int d = decimalDigits(n >> k);
    const u64 divisor = powerOf10(d - 4) << k;
    digits = d;
    return carryFourDigits(static_cast<unsigned>(divRoundHalfUp(n, divisor)), digits);
}

// The same for m * 2^e beyond 64 bits (e > 40): the number in 32-bit limbs,
// divided by ten until four digits are left; half up needs only the last
// digit dropped.
unsigned roundFourDigitsLarge(std::uint32_t m, int e, int &digits)
{
    std::uint32_t limbs[5] = {};
    const int word = e / 32;
    const int bit = e % 32;
    limbs[word] = m << bit;
    if (bit != 0)
        limbs[word + 1] = m >> (32 - bit);
    int top = word + 1;
    unsigned dropped = 0;
    digits = 4;
    while (top > 0 || limbs[0] >= 10000) {
        u64 rest = 0;
        for (int i = top; i >= 0; --i) {
            const u64 cur = (rest << 32) | limbs[i];
            limbs[i] = std::uint32_t(cur / 10);
            rest = cur % 10;
        }
        while (top > 0 && limbs[top] == 0)
            --top;
        dropped = unsigned(rest);
        ++digits;
    }
    return carryFourDigits(limbs[0] + (dropped >= 5 ? 1u : 0u), digits);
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
        r = roundFourDigits(m, -e, digits);
    else if (e <= 40)
        r = roundFourDigits(u64(m) << e, 0, digits);
    else
        r = roundFourDigitsLarge(m, e, digits);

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
