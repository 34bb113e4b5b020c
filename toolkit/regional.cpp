#include "regional.h"

#include <QLocale>
#include <QString>

#ifdef Q_OS_WIN
#include <windows.h>

#include <iterator>
#endif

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

#ifdef Q_OS_WIN
namespace {

// One of the user's own settings from Control Panel, as it is now.
QString userSetting(LCTYPE type)
{
    wchar_t value[16] = {};
    const int length = GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, type, value, int(std::size(value)));
    return length > 1 ? QString::fromWCharArray(value, length - 1) : QString();
}

} // namespace
#endif

void Read()
{
#ifdef Q_OS_WIN
    // Windows: the user's own separators, read afresh each time, unless the
    // program (or a test) has chosen a locale of its own.
    if (QLocale() == QLocale::system()) {
        decimalSep = singleOr(userSetting(LOCALE_SDECIMAL), QLatin1Char('.'));
        thousandSep = singleOr(userSetting(LOCALE_STHOUSAND), QLatin1Char(','));
        dateSep = singleOr(userSetting(LOCALE_SDATE), QLatin1Char('/'));
        timeSep = singleOr(userSetting(LOCALE_STIME), QLatin1Char(':'));
        return;
    }
#endif
    ReadFrom(QLocale());
}

} // namespace Regional
