// The regional separators as read from a locale.

#include "regional.h"

#include <QLocale>
#include <QtTest>

// Checks that the decimal, thousands, date and time separators are taken from a QLocale as
// expected. One table-driven test hands a locale straight to Regional::ReadFrom() and compares the
// four accessors; another changes Qt's default locale and lets Regional::Read() pick it up. The
// default locale and the separators last read both outlive a test, so cleanup() sets the two back
// to the C locale.
class TstRegional : public QObject
{
    Q_OBJECT

private slots:
    void leDoLocale_data();
    void leDoLocale();
    void leDoLocalePadrao();
    void cleanup();
};

void TstRegional::cleanup()
{
    // QtTest runs this after each data row as well, so no row starts with the separators of the
    // row before it.
    QLocale::setDefault(QLocale::c());
    Regional::ReadFrom(QLocale::c());
}

void TstRegional::leDoLocale_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QChar>("decimal");
    QTest::addColumn<QChar>("milhar");
    QTest::addColumn<QChar>("data");
    QTest::addColumn<QChar>("hora");

    // The C locale's short date has only spaces between its fields.
    QTest::newRow("C, date separator falls back")
        << QLocale::c() << QChar(u'.') << QChar(u',') << QChar(u'/') << QChar(u':');
    QTest::newRow("en_US") << QLocale(QLocale::English, QLocale::UnitedStates)
                           << QChar(u'.') << QChar(u',') << QChar(u'/') << QChar(u':');
    QTest::newRow("pt_BR") << QLocale(QLocale::Portuguese, QLocale::Brazil)
                           << QChar(u',') << QChar(u'.') << QChar(u'/') << QChar(u':');
    QTest::newRow("de_DE") << QLocale(QLocale::German, QLocale::Germany)
                           << QChar(u',') << QChar(u'.') << QChar(u'.') << QChar(u':');
    QTest::newRow("fr_FR narrow no-break space group")
        << QLocale(QLocale::French, QLocale::France)
        << QChar(u',') << QChar(0x202F) << QChar(u'/') << QChar(u':');
    QTest::newRow("nl_NL dash in dates") << QLocale(QLocale::Dutch, QLocale::Netherlands)
                                         << QChar(u',') << QChar(u'.') << QChar(u'-') << QChar(u':');
    // The one row whose time separator is not a colon, so a fixed ':' would fail here.
    QTest::newRow("fi_FI point in times") << QLocale(QLocale::Finnish, QLocale::Finland)
                                          << QChar(u',') << QChar(0x00A0) << QChar(u'.')
                                          << QChar(u'.');
    QTest::newRow("de_CH apostrophe group")
        << QLocale(QLocale::German, QLocale::Switzerland)
        << QChar(u'.') << QChar(0x2019) << QChar(u'.') << QChar(u':');
}

void TstRegional::leDoLocale()
{
    QFETCH(QLocale, locale);
    QFETCH(QChar, decimal);
    QFETCH(QChar, milhar);
    QFETCH(QChar, data);
    QFETCH(QChar, hora);

    Regional::ReadFrom(locale);
    QCOMPARE(Regional::DecimalSeparator(), decimal);
    QCOMPARE(Regional::ThousandSeparator(), milhar);
    QCOMPARE(Regional::DateSeparator(), data);
    QCOMPARE(Regional::TimeSeparator(), hora);
}

// Read() takes the default locale as it is now, not as it was at start.
void TstRegional::leDoLocalePadrao()
{
    // The two locales differ in both separators compared, so a reading kept from the first Read()
    // would fail after the second.
    QLocale::setDefault(QLocale(QLocale::Dutch, QLocale::Netherlands));
    Regional::Read();
    QCOMPARE(Regional::DecimalSeparator(), QChar(u','));
    QCOMPARE(Regional::DateSeparator(), QChar(u'-'));

    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    Regional::Read();
    QCOMPARE(Regional::DecimalSeparator(), QChar(u'.'));
    QCOMPARE(Regional::DateSeparator(), QChar(u'/'));
}

// Only QLocale is needed, no window or font, so the test runs on a plain QCoreApplication.
QTEST_GUILESS_MAIN(TstRegional)
#include "tst_regional.moc"
