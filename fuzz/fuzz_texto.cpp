// Display texts of estimates: any 32-bit stature through each proportion,
// with any separator character; and, beyond estimates, any finite float.
// Each text must have the allowed form and length and equal a second
// rendering made from the value's exact decimal expansion (printf).
//
// Input: stature (4 bytes), separator (2 bytes), a float's bits (4 bytes),
// little-endian; missing bytes read as zero.

#include "dfisicos.h"

#include <QRegularExpression>
#include <QString>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// One decimal below 1000 (4-digit integer parts end in ".0", for 999.95 and
// up); four significant digits with an exponent from 10 000 on. The texts of
// one input are matched at once, one a line: a match is dear under ASan.
const QString Below10000 = QStringLiteral("-?(?:(?:0|[1-9][0-9]{0,2})\\.[0-9]|[1-9][0-9]{3}\\.0)");
const QRegularExpression EstimateForms(QStringLiteral("\\A(?:%1\n|-?[1-9](?:\\.[0-9]{0,2}[1-9])?E[4-9]\n)+\\z").arg(Below10000));
const QRegularExpression FloatForm(QStringLiteral("\\A(?:%1|-?[1-9](?:\\.[0-9]{0,2}[1-9])?E(?:[4-9]|[1-3][0-9]))\\z").arg(Below10000));

// The rule worked on decimal digits: printf gives the exact expansion of a
// float (at most 149 decimals); rounding is half away from zero. Fixed
// buffers only: fresh allocations are what makes ASan slow here.
QString expectedText(float v, QChar separator)
{
    char16_t out[16];
    int n = 0;
    const auto putNumber = [&](long number) {
        char digits[24];
        const int len = std::snprintf(digits, sizeof digits, "%ld", number);
        for (int i = 0; i < len; ++i)
            out[n++] = char16_t(digits[i]);
    };

    if (v == 0.0f) {
        out[n++] = u'0';
        out[n++] = separator.unicode();
        out[n++] = u'0';
        return QString(reinterpret_cast<const QChar *>(out), n);
    }
    char exact[256];
    std::snprintf(exact, sizeof exact, "%.150f", std::fabs(double(v)));
    const char *dot = std::strchr(exact, '.');
    const long wholeDigits = dot - exact;
    if (std::signbit(v))
        out[n++] = u'-';

    if (wholeDigits <= 3) { // below 1000: tenths
        const long tenths = std::strtol(exact, nullptr, 10) * 10 + (dot[1] - '0') + (dot[2] >= '5' ? 1 : 0);
        putNumber(tenths / 10);
        out[n++] = separator.unicode();
        out[n++] = char16_t(u'0' + tenths % 10);
        return QString(reinterpret_cast<const QChar *>(out), n);
    }
    long digits = wholeDigits;
    const char fifth = wholeDigits > 4 ? exact[4] : dot[1];
    long r = (exact[0] - '0') * 1000 + (exact[1] - '0') * 100 + (exact[2] - '0') * 10 + (exact[3] - '0')
        + (fifth >= '5' ? 1 : 0);
    if (r == 10000) {
        r = 1000;
        ++digits;
    }
    if (digits == 4) {
        putNumber(r);
        out[n++] = separator.unicode();
        out[n++] = u'0';
        return QString(reinterpret_cast<const QChar *>(out), n);
    }
    out[n++] = char16_t(u'0' + r / 1000);
    long rest = r % 1000;
    if (rest != 0) {
        out[n++] = separator.unicode();
        for (long scale = 100; rest != 0; scale /= 10) {
            out[n++] = char16_t(u'0' + rest / scale);
            rest %= scale;
        }
    }
    out[n++] = u'E';
    putNumber(digits - 1);
    return QString(reinterpret_cast<const QChar *>(out), n);
}

[[noreturn]] void report(const char *what, float v, QChar separator, const QString &text, const QString &expected)
{
    std::fprintf(stderr, "TextoEstimativa(%.9g [bits %08x], U+%04X): \"%s\" %s (expected \"%s\")\n",
                 double(v), [v] { std::uint32_t b; std::memcpy(&b, &v, 4); return b; }(),
                 unsigned(separator.unicode()), text.toUtf8().constData(), what,
                 expected.toUtf8().constData());
    std::abort();
}

// Checks one value's text against the second rendering, its length and
// the separator; returns the text with a point, for the form check.
QString check(float v, QChar separator, int maxLength)
{
    const QString point = Dfisicos::TextoEstimativa(v, QLatin1Char('.'));
    const QString expected = expectedText(v, QLatin1Char('.'));
    if (point != expected)
        report("differs", v, QLatin1Char('.'), point, expected);
    if (point.size() < 3 || point.size() > maxLength)
        report("has a bad length", v, QLatin1Char('.'), point, expected);

    // Any separator takes the place of the one point, and nothing else moves.
    const QString text = Dfisicos::TextoEstimativa(v, separator);
    QString swapped = point;
    const qsizetype at = swapped.indexOf(QLatin1Char('.'));
    if (at >= 0)
        swapped[at] = separator;
    if (text != swapped)
        report("does not follow the separator", v, separator, text, swapped);
    return point;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    std::uint8_t input[10] = {};
    std::memcpy(input, data, size < sizeof input ? size : sizeof input);
    std::int32_t estatura;
    std::uint16_t separator;
    std::uint32_t bits;
    std::memcpy(&estatura, input, 4);
    std::memcpy(&separator, input + 4, 2);
    std::memcpy(&bits, input + 6, 4);

    QString lines;
    lines.reserve(Dfisicos::NumEstimativas * 10);
    for (const Dfisicos::TProporcao &p : Dfisicos::Proporcoes)
        lines += check(Dfisicos::Estimativa(estatura, p.Valor), QChar(separator), 8) + QLatin1Char('\n');
    if (!EstimateForms.match(lines).hasMatch()) {
        std::fprintf(stderr, "stature %d: a text is not of an allowed form:\n%s", estatura, lines.toUtf8().constData());
        std::abort();
    }

    float v;
    std::memcpy(&v, &bits, 4);
    if (std::isfinite(v)) { // the largest, negative, is "-3.403E38": one over an estimate's 8
        const QString point = check(v, QChar(separator), 9);
        if (!FloatForm.match(point).hasMatch())
            report("is not of an allowed form", v, QLatin1Char('.'), point, point);
    }
    return 0;
}
