#include "regional.h"

#include <QLocale>
#include <QString>

namespace Regional {
namespace {

QChar decimalSep = QLatin1Char('.');
QChar thousandSep = QLatin1Char(',');
QChar dateSep = QLatin1Char('/');
QChar timeSep = QLatin1Char(':');

QChar singleOr(const QString &s, QChar fallback)
{
    return s.size() == 1 ? s.at(0) : fallback;
}

// The separator of a short date or time format is its first character that
// is not a format letter or quoting.
QChar separatorOf(const QString &format, QChar fallback)
{
    for (QChar c : format) {
        // Direction marks and other invisible format characters are not separators.
        if (!c.isLetter() && c != QLatin1Char('\'') && !c.isSpace() && c.category() != QChar::Other_Format)
            return c;
    }
    return fallback;
}

} // namespace

QChar DecimalSeparator() { return decimalSep; }
QChar ThousandSeparator() { return thousandSep; }
QChar DateSeparator() { return dateSep; }
QChar TimeSeparator() { return timeSep; }

void ReadFrom(const QLocale &locale)
{
    decimalSep = singleOr(locale.decimalPoint(), QLatin1Char('.'));
    thousandSep = singleOr(locale.groupSeparator(), QLatin1Char(','));
    dateSep = separatorOf(locale.dateFormat(QLocale::ShortFormat), QLatin1Char('/'));
    timeSep = separatorOf(locale.timeFormat(QLocale::ShortFormat), QLatin1Char(':'));
}

void Read()
{
    ReadFrom(QLocale());
}

} // namespace Regional
