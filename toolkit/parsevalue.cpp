/*
 * Reads the text in one left-to-right pass, accumulating in 64 bits and testing the range after
 * each digit, so that however long the input is, it is refused before the accumulator can
 * overflow. The result is written to *value only on success; a failed call leaves it untouched.
 */
#include "parsevalue.h"

bool ParseValue(const QString &text, int *value)
{
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n && text.at(i) == u' ')
        ++i;
    if (i == n)
        return false;

    qint64 result = 0;
    if (text.at(i) == u'$') {
        ++i;
        if (i == n)
            return false;
        quint64 bits = 0;
        for (; i < n; ++i) {
            const char16_t c = text.at(i).unicode();
            int digit;
            if (c >= u'0' && c <= u'9')
                digit = c - u'0';
            else if (c >= u'a' && c <= u'f')
                digit = c - u'a' + 10;
            else if (c >= u'A' && c <= u'F')
                digit = c - u'A' + 10;
            else
                return false;
            bits = bits * 16 + quint64(digit);
            // Leading zeros cost nothing, but a ninth significant digit fails here. $FFFFFFFF
            // passes and becomes 4294967295 - 4294967296 = -1.
            if (bits > 0xffffffffu)
                return false;
        }
        // The 32 bits are a two's-complement pattern.
        result = bits >= 0x80000000u ? qint64(bits) - 0x100000000LL : qint64(bits);
    } else {
        bool negative = false;
        if (text.at(i) == u'+' || text.at(i) == u'-') {
            negative = text.at(i) == u'-';
            ++i;
        }
        if (i == n)
            return false;
        // The negative side reaches one further: -2147483648 passes, 2147483648 is refused.
        const qint64 limit = negative ? 2147483648LL : 2147483647LL;
        qint64 magnitude = 0;
        for (; i < n; ++i) {
            const char16_t c = text.at(i).unicode();
            if (c < u'0' || c > u'9')
                return false;
            magnitude = magnitude * 10 + (c - u'0');
            if (magnitude > limit)
                return false;
        }
        result = negative ? -magnitude : magnitude;
    }
    if (value)
        *value = int(result);
    return true;
}
