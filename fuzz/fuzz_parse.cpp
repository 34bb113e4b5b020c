// The spin editor's reading of its text against a second reading written
// out from the rule: leading spaces, then an optional sign and decimal
// digits fitting a 32-bit signed integer, or "$" and hexadecimal digits
// fitting 32 bits (a two's-complement pattern); nothing after.
// The input bytes are tried as UTF-8 and as UTF-16.

#include "parsevalue.h"

#include <QRegularExpression>
#include <QString>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>

namespace {

std::optional<int> expectedValue(const QString &text)
{
    // [0-9] and [0-9A-Fa-f] are ASCII only; \z ends at the very end.
    static const QRegularExpression form(
        QStringLiteral("\\A *(?:([+-]?[0-9]+)|\\$([0-9A-Fa-f]+))\\z"));
    const QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    bool ok = false;
    if (m.hasCaptured(1)) {
        const qlonglong n = m.captured(1).toLongLong(&ok, 10);
        if (!ok || n < std::numeric_limits<std::int32_t>::min() || n > std::numeric_limits<std::int32_t>::max())
            return std::nullopt;
        return int(n);
    }
    const qulonglong bits = m.captured(2).toULongLong(&ok, 16);
    if (!ok || bits > 0xffffffffu)
        return std::nullopt;
    return int(std::int32_t(std::uint32_t(bits)));
}

void check(const QString &text, const char *as)
{
    int value = 0x5a5a5a5a;
    const bool parsed = ParseValue(text, &value);
    const std::optional<int> expected = expectedValue(text);
    if (parsed != expected.has_value() || (parsed && value != *expected)) {
        std::fprintf(stderr, "ParseValue(%s text \"%s\"): %s %d, expected %s %d\n", as,
                     text.toUtf8().constData(), parsed ? "parsed" : "refused", value,
                     expected ? "parsed" : "refused", expected.value_or(0));
        std::abort();
    }
    // A null out-pointer is allowed and changes nothing in the verdict.
    if (ParseValue(text, nullptr) != parsed)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    check(QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size)), "UTF-8");

    std::u16string units(size / 2, u'\0');
    std::memcpy(units.data(), data, units.size() * 2);
    check(QString::fromUtf16(units.data(), qsizetype(units.size())), "UTF-16");
    return 0;
}
