#pragma once
// The user's regional separators, as one process-wide set.
//
// Read once at start (before any window exists) and again whenever the
// application is told that the regional settings changed. Each separator is
// a single character: the first character of the locale's setting, or the
// fallback when the setting is empty or longer than one character.

#include <QChar>

class QLocale;

namespace Regional {

QChar DecimalSeparator();
QChar ThousandSeparator();
QChar DateSeparator();
QChar TimeSeparator();

// Reads all four from QLocale() (the default locale, which is the system's
// unless a test or the program set another). On Windows the system's are the
// user's own settings from Control Panel, read afresh.
void Read();
void ReadFrom(const QLocale &locale);

} // namespace Regional
