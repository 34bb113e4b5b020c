// The stature spin editor: reading and writing Value, its change events,
// keys, the key filter, leaving the field, and the arrow buttons.

#include "parsevalue.h"
#include "regional.h"
#include "tadvspinedit.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QtTest>

namespace {

// Every setting, in the order the main window's generated layout code gives
// them, without the final Loaded().
void configureLikeLayout(TAdvSpinEdit &spin)
{
    spin.setGeometry(10, 10, 49, 26);
    QFont font;
    font.setFamily(QStringLiteral("Arial"));
    font.setBold(true);
    spin.setFont(font);
    spin.setFontPixelSize(15);
    // Must stay ahead of the range calls below: loadedSettlesTheLayoutValue() expects this
    // function to leave "100" in the field, which a write made after the range would not do.
    spin.setValue(140);
    spin.setMinValue(140);
    spin.setMaxValue(210);
    spin.setIncrement(1);
    spin.setIncrementPage(10);
    spin.setSpinType(TAdvSpinEdit::sptNormal);
    spin.setDirection(TAdvSpinEdit::spVertical);
    spin.setIncrementSmart(false);
    spin.setReturnIsTab(false);
    spin.setAutoSelect(false);
    spin.setEditorEnabled(true);
    spin.setReadOnly(false);
    // Zero has to mean no limit here: hugePasteAndOddText() pastes more than a million characters
    // into a field set up this way and expects all of them to stay.
    spin.setMaxLength(0);
    spin.setColor(QColor(255, 255, 0));
    spin.setFlat(false);
    spin.setSpinFlat(false);
    spin.setTransparent(false);
    spin.setLabelCaption(QString());
    spin.setPrecision(0);
    // The float and hex settings from here on must leave the text alone. After them
    // loadedSettlesTheLayoutValue() still expects "100" and a single change event, the one from
    // setValue().
    spin.setFloatValue(140.0);
    spin.setMinFloatValue(140.0);
    spin.setMaxFloatValue(210.0);
    spin.setIncrementFloat(0.1);
    spin.setIncrementFloatPage(1.0);
    spin.setHexValue(0);
    spin.setFocusPolicy(Qt::StrongFocus);
}

// A window with the input on a panel and one more text field beside the panel.
struct Fixture
{
    // The order of these members matters. They are destroyed in reverse, so the spy goes first and
    // each child widget goes before its parent; a parent destroyed first would try to delete
    // children that were not allocated with new.
    QWidget window;
    QWidget panel{&window};
    TAdvSpinEdit spin{&panel};
    QLineEdit other{&window};
    QSignalSpy changes{&spin, &TAdvSpinEdit::OnChange};

    Fixture()
    {
        // Builds the window, gives the input its layout settings and settles it, so each test
        // starts from "140" with the range 140 to 210 and no events counted.
        window.resize(200, 120);
        panel.setGeometry(0, 0, 100, 60);
        other.setGeometry(10, 80, 80, 22);
        configureLikeLayout(spin);
        spin.Loaded();
        // Makes Tab lead from the input to the other field; the "tab" rows of leaving() depend on
        // it.
        QWidget::setTabOrder(spin.editor(), &other);
        // The layout's write and Loaded() have both raised OnChange by now; dropping those events
        // lets the tests count from zero.
        changes.clear();
    }

    QLineEdit *edit() const { return spin.editor(); }

    bool showAndFocus()
    {
        // Gives false on a timeout instead of failing by itself, so callers wrap the call in
        // QVERIFY, which ends the test before keys are sent to a window without focus.
        window.show();
        if (!QTest::qWaitForWindowActive(&window))
            return false;
        // The mouse reason matters: a QLineEdit selects its whole text when it gets the focus by
        // Tab, but not by mouse.
        edit()->setFocus(Qt::MouseFocusReason);
        return QTest::qWaitFor([this] { return edit()->hasFocus(); });
    }

    // Text and selection to start from; length < 0 puts the caret at the
    // start of the selection, 0 just places the caret at pos.
    void start(const QString &text, int pos, int length)
    {
        // Replaces the text by code, which raises OnChange when the text differs. That is why the
        // spy is cleared last: a test then counts only what its own action causes.
        spin.setText(text);
        edit()->setSelection(pos, length);
        changes.clear();
    }

    // Points inside the 15-pixel button column, one in the upper half and one in the lower half.
    // For the 49 x 26 field of the layout they are (40, 6) and (40, 19).
    QPoint upButton() const { return QPoint(spin.width() - 9, spin.height() / 4); }
    QPoint downButton() const { return QPoint(spin.width() - 9, spin.height() * 3 / 4); }
};

// Shaping a megabyte of random scripts makes the font engine complain once
// per script and font; that noise would bury the test's own output.
class QuietFontWarnings
{
public:
    // The filter is in force for the life of the object, and the handler found here is put back at
    // the end. Only one object may live at a time: a second would store the filter itself as the
    // previous handler, and filter() would then call itself without end.
    QuietFontWarnings() { previous = qInstallMessageHandler(&filter); }
    ~QuietFontWarnings() { qInstallMessageHandler(previous); }

private:
    static void filter(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        // Just this one warning is dropped. Everything else goes on to the earlier handler, so
        // other warnings still show up in the test's output.
        if (type == QtWarningMsg && message.contains(QLatin1String("OpenType support missing")))
            return;
        previous(type, context, message);
    }
    // Static because a Qt message handler is a plain function and gets no object to read it from.
    static inline QtMessageHandler previous = nullptr;
};

} // namespace

// Most tests come as a table of rows and a body that runs once per row on a fresh Fixture. Keys go
// to the inner line edit, mouse events on the arrows go to the spin editor itself. The outcome is
// read from the text, from the number of OnChange signals and from beepCount(). That counter is
// static and runs on from test to test, so a body notes it first and compares the difference.
// Focus and activation come from the window system, which is why many steps wait.
class TestTAdvSpinEdit : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void parse_data();
    void parse();
    void parseRoundTrips();
    void parseHugeTexts();

    void write_data();
    void write();
    void loadedSettlesTheLayoutValue();
    void lookAndLayout();

    void reentrantWrites_data();
    void reentrantWrites();

    void stepKeys_data();
    void stepKeys();

    void keyFilter_data();
    void keyFilter();
    void controlChords_data();
    void controlChords();
    void inputMethodCommitIsFiltered();
    void editingKeys_data();
    void editingKeys();
    void pasteAndUndo_data();
    void pasteAndUndo();
    void hugePasteAndOddText_data();
    void hugePasteAndOddText();

    void leaving_data();
    void leaving();
    void entering_data();
    void entering();

    void buttonClicks_data();
    void buttonClicks();
    void holdingRepeats();
    void holdingStopsAtTheBound();
    void holdingOffTheButtonPauses();

private:
    // The default locale before any test ran; cleanup() returns to it.
    QLocale m_startLocale;
};

void TestTAdvSpinEdit::initTestCase()
{
    // A default-constructed QLocale is a copy of the current default locale, so this has to run
    // before keyFilter() changes it.
    m_startLocale = QLocale();
}

void TestTAdvSpinEdit::cleanup()
{
    // Runs after each row. The default has to be set first, because Read() takes the separators
    // from the default locale of that moment.
    QLocale::setDefault(m_startLocale);
    Regional::Read();
}

// ---------------------------------------------------------------- reading

void TestTAdvSpinEdit::parse_data()
{
    // The last column counts only where "parses" is true. In the other rows its 0 is a filler that
    // parse() does not compare.
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("parses");
    QTest::addColumn<int>("value");

    QTest::newRow("empty") << "" << false << 0;
    QTest::newRow("one space") << " " << false << 0;
    QTest::newRow("lone plus") << "+" << false << 0;
    QTest::newRow("lone minus") << "-" << false << 0;
    QTest::newRow("plain number") << "12" << true << 12;
    QTest::newRow("leading spaces") << "  12" << true << 12;
    QTest::newRow("trailing space") << "12 " << false << 0;
    QTest::newRow("plus sign") << "+5" << true << 5;
    QTest::newRow("minus sign") << "-5" << true << -5;
    QTest::newRow("spaces before a sign") << "   -5" << true << -5;
    QTest::newRow("space after a sign") << "- 5" << false << 0;
    QTest::newRow("two signs") << "+-5" << false << 0;
    QTest::newRow("leading zero") << "0175" << true << 175;
    QTest::newRow("many leading zeros") << "0000000000000000000175" << true << 175;
    QTest::newRow("minus zero") << "-0" << true << 0;
    QTest::newRow("hex upper") << "$FF" << true << 255;
    QTest::newRow("hex lower") << "$ff" << true << 255;
    QTest::newRow("hex after spaces") << "  $10" << true << 16;
    // The digits after "$" are a 32-bit pattern, not a magnitude: all bits set reads as -1, and
    // $80000000 in the next row as the smallest int.
    QTest::newRow("hex all bits is minus one") << "$FFFFFFFF" << true << -1;
    // Written as a difference because 2147483648 does not fit an int, so a literal -2147483648
    // would have a wider type.
    QTest::newRow("hex sign bit") << "$80000000" << true << int(-2147483647 - 1);
    // The limit is on the value, not on the number of digits: twelve digits are fine here, while
    // the nine of $100000000 in the next row need a 33rd bit.
    QTest::newRow("hex leading zeros still fit") << "$0000000000FF" << true << 255;
    QTest::newRow("hex beyond 32 bits") << "$100000000" << false << 0;
    QTest::newRow("dollar alone") << "$" << false << 0;
    QTest::newRow("signed hex") << "-$5" << false << 0;
    QTest::newRow("hex with a sign after the dollar") << "$-5" << false << 0;
    QTest::newRow("hex with a non-hex letter") << "$FG" << false << 0;
    // The two ends of the int range are tested from both sides: 2147483647 and -2147483648 still
    // parse, and one step further out does not.
    QTest::newRow("int32 maximum") << "2147483647" << true << 2147483647;
    QTest::newRow("one above int32") << "2147483648" << false << 0;
    QTest::newRow("int32 minimum") << "-2147483648" << true << int(-2147483647 - 1);
    QTest::newRow("one below int32") << "-2147483649" << false << 0;
    QTest::newRow("far beyond int64") << "99999999999999999999999999" << false << 0;
    QTest::newRow("decimal point") << "1.5" << false << 0;
    QTest::newRow("decimal comma") << "1,5" << false << 0;
    QTest::newRow("thousands separator") << "1.500" << false << 0;
    QTest::newRow("letters") << "abc" << false << 0;
    QTest::newRow("digits then a letter") << "12a" << false << 0;
    QTest::newRow("inner space") << "1 2" << false << 0;
    // Only the plain space is skipped at the front. A tab or a no-break space makes the text
    // unreadable, though general Unicode whitespace tests accept both.
    QTest::newRow("leading tab") << "\t12" << false << 0;
    QTest::newRow("leading no-break space") << QString(QChar(0xa0)) + QStringLiteral("12") << false << 0;
    QTest::newRow("trailing NUL") << QStringLiteral("12") + QChar(0) << false << 0;
    // QChar::isDigit() says yes to these and to the full-width digits below, so a parser built on
    // it would fail the two rows. Only ASCII 0 to 9 count.
    QTest::newRow("Arabic-Indic digits") << QString::fromUtf16(u"\u0661\u0662") << false << 0;
    QTest::newRow("full-width digits") << QString::fromUtf16(u"\uff11\uff12") << false << 0;
    QTest::newRow("superscript two") << QString::fromUtf16(u"1\u00b2") << false << 0;
    QTest::newRow("lone surrogate") << QString(QChar(0xd800)) << false << 0;
}

// Value reads the same way, falling back to MinValue and never clamping.
void TestTAdvSpinEdit::parse()
{
    QFETCH(QString, text);
    QFETCH(bool, parses);
    QFETCH(int, value);

    // A start value that no row expects, so a parser that reports success without storing a number
    // is caught, even in the "minus zero" row that expects 0.
    int got = 12345;
    QCOMPARE(ParseValue(text, &got), parses);
    if (parses)
        QCOMPARE(got, value);

    // The same text through the widget, with no Loaded() and no window. With the range 140 to 210,
    // "12" has to read as 12 although it lies below the minimum, while "12a" reads as 140.
    TAdvSpinEdit spin;
    spin.setMinValue(140);
    spin.setMaxValue(210);
    spin.setText(text);
    QCOMPARE(spin.Value(), parses ? value : 140);
    // Reading must not tidy the text: "  12" is still "  12" afterwards.
    QCOMPARE(spin.Text(), text);
}

// Every 32-bit number reads back from its plain decimal and from its "$"
// bit pattern, with any leading spaces.
void TestTAdvSpinEdit::parseRoundTrips()
{
    // A fixed seed gives the same numbers on each run, so a failure can be repeated.
    QRandomGenerator rng(7);
    // Random numbers would hardly hit the ends of the range or zero, so these are listed by hand.
    QList<qint32> numbers{0, 1, -1, 2147483647, int(-2147483647 - 1)};
    for (int i = 0; i < 20000; ++i)
        numbers << qint32(rng.generate());
    for (qint32 n : numbers) {
        // Zero, one or two spaces; bounded(3) leaves out the 3.
        const QString spaces(int(rng.bounded(3)), QLatin1Char(' '));
        int v = 0;
        QVERIFY(ParseValue(spaces + QString::number(n), &v));
        QCOMPARE(v, n);
        // The cast to unsigned gives the bit pattern: -1 becomes "ffffffff", where the signed
        // number would print as "-1".
        const QString hex = QString::number(quint32(n), 16);
        QVERIFY(ParseValue(spaces + QLatin1Char('$') + hex, &v));
        QCOMPARE(v, n);
        // Both cases of the hex letters must read alike; QString::number() gives lower case, so
        // the upper case is made here.
        QVERIFY(ParseValue(QLatin1Char('$') + hex.toUpper(), &v));
        QCOMPARE(v, n);
        // One more digit leaves the 32-bit range (or the text stays a valid
        // smaller number only when it was zero).
        if (n != 0) {
            // Pads the pattern with zeros to nine digits. For 255, "ff" gets 8 - 2 + 1 = 7 zeros
            // and becomes "ff0000000"; the first digit is not zero, so the value needs more than
            // 32 bits.
            QVERIFY(!ParseValue(QLatin1Char('$') + hex + QString(8 - hex.size() + 1, QLatin1Char('0')), &v));
            // Ten more zeros multiply by 10,000,000,000, so even 1 or -1 lands outside the int
            // range.
            QVERIFY(!ParseValue(QString::number(n) + QStringLiteral("0000000000"), &v));
        }
    }
}

void TestTAdvSpinEdit::parseHugeTexts()
{
    // 1,048,576 characters in each run of equal characters.
    const int n = 1 << 20;
    int v = 0;
    QElapsedTimer clock;
    clock.start();
    QVERIFY(!ParseValue(QString(n, QLatin1Char('7')), &v));
    QVERIFY(!ParseValue(QString(n, QLatin1Char(' ')), &v));
    QVERIFY(!ParseValue(QLatin1Char('$') + QString(n, QLatin1Char('F')), &v));
    // Any number of leading zeros is allowed, so a parser may not give up on length alone. It has
    // to get through them and still find 42.
    QVERIFY(ParseValue(QString(n, QLatin1Char('0')) + QStringLiteral("42"), &v));
    QCOMPARE(v, 42);
    QVERIFY(ParseValue(QString(n, QLatin1Char(' ')) + QStringLiteral("-42"), &v));
    QCOMPARE(v, -42);
    QVERIFY(ParseValue(QLatin1Char('$') + QString(n, QLatin1Char('0')) + QStringLiteral("1"), &v));
    QCOMPARE(v, 1);
    // The limit covers all six texts together. Work that grew with the square of the length would
    // need around a million million steps for each of them and miss it by far.
    QVERIFY2(clock.elapsed() < 2000, "parsing must stay linear");
}

// ---------------------------------------------------------------- writing

void TestTAdvSpinEdit::write_data()
{
    // "before" is put in as raw text, "written" goes through setValue(), and "after" and "events"
    // tell what that write alone has to leave behind.
    QTest::addColumn<QString>("before");
    QTest::addColumn<int>("written");
    QTest::addColumn<QString>("after");
    QTest::addColumn<int>("events");

    QTest::newRow("inside the range") << "150" << 175 << "175" << 1;
    QTest::newRow("same text: nothing") << "150" << 150 << "150" << 0;
    QTest::newRow("above the range is clamped") << "150" << 500 << "210" << 1;
    QTest::newRow("below the range is clamped") << "150" << -5 << "140" << 1;
    // Clamping comes before the comparison: 211 becomes 210, the field already shows "210", and so
    // nothing changes and no event is raised.
    QTest::newRow("clamped onto the same text: nothing") << "210" << 211 << "210" << 0;
    QTest::newRow("int32 extremes are clamped") << "150" << int(-2147483647 - 1) << "140" << 1;
    // The comparison is between texts, not numbers. "0175" already reads as 175, yet writing 175
    // replaces it with "175" and raises an event.
    QTest::newRow("a leading zero is not the same text") << "0175" << 175 << "175" << 1;
    QTest::newRow("a leading space is not the same text") << " 175" << 175 << "175" << 1;
    QTest::newRow("plus sign is not the same text") << "+175" << 175 << "175" << 1;
    // The field already reads as 140 because "abc" falls back to the minimum. The write must still
    // go through, since the text is not "140".
    QTest::newRow("unparsable text is replaced") << "abc" << 140 << "140" << 1;
    QTest::newRow("empty text is replaced") << "" << 140 << "140" << 1;
    QTest::newRow("out-of-range text gets the bound") << "500" << 500 << "210" << 1;
}

void TestTAdvSpinEdit::write()
{
    QFETCH(QString, before);
    QFETCH(int, written);
    QFETCH(QString, after);
    QFETCH(int, events);

    Fixture f;
    // Putting in the starting text raises an event of its own, which must not be counted.
    f.spin.setText(before);
    f.changes.clear();

    // The event comes before the write returns, with the new text in place.
    QStringList seen;
    // Notes the text at the moment of each event. A signal sent after setValue() had returned
    // would leave the list empty at the comparison, and one sent too early would record the old
    // text.
    connect(&f.spin, &TAdvSpinEdit::OnChange, &f.spin, [&] { seen << f.spin.Text(); });
    f.spin.setValue(written);
    QCOMPARE(f.spin.Text(), after);
    QCOMPARE(f.changes.count(), events);
    QCOMPARE(seen, events ? QStringList{after} : QStringList{});
}

// The layout gives Value before the range, so the default range 0..100
// first makes it "100"; Loaded() then settles it with the final range.
void TestTAdvSpinEdit::loadedSettlesTheLayoutValue()
{
    TAdvSpinEdit spin;
    // The state of a new widget before any setting. The layout code relies on these defaults,
    // above all on the range 0 to 100.
    QCOMPARE(spin.Text(), QStringLiteral("0"));
    QCOMPARE(spin.MinValue(), 0);
    QCOMPARE(spin.MaxValue(), 100);
    QCOMPARE(spin.Increment(), 1);
    QCOMPARE(spin.IncrementPage(), 10);

    // Connected after the defaults are read, so it counts the layout's single event and nothing
    // earlier.
    QSignalSpy changes(&spin, &TAdvSpinEdit::OnChange);
    configureLikeLayout(spin);
    QCOMPARE(spin.Text(), QStringLiteral("100"));
    QCOMPARE(changes.count(), 1);

    changes.clear();
    spin.Loaded();
    // Loaded() brings the "100" up to the final minimum of 140, which is a change of text and so
    // raises one event.
    QCOMPARE(spin.Text(), QStringLiteral("140"));
    QCOMPARE(changes.count(), 1);

    // A second settle finds nothing to do.
    spin.Loaded();
    QCOMPARE(changes.count(), 1);
}

void TestTAdvSpinEdit::lookAndLayout()
{
    Fixture f;
    // A single narrow character leaves the right end of the text area empty, where the field
    // colour is sampled below.
    f.spin.setText(QStringLiteral("1"));
    f.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));

    QLineEdit *edit = f.edit();
    QCOMPARE(edit->parentWidget(), &f.spin);
    // The editor holds the focus; the field passes it on.
    QCOMPARE(edit->focusProxy(), &f.spin);
    QVERIFY(!edit->hasFrame());
    // The text area ends before the 15-pixel button column.
    QVERIFY(edit->geometry().right() < f.spin.width() - 15);
    // For the 49-pixel field the two checks together put the right edge of the editor at 30 to 33:
    // clear of the button column, with no more than a few pixels of gap.
    QVERIFY(edit->geometry().right() >= f.spin.width() - 15 - 4);
    // The layout sets the font first and its pixel size after it; size, weight and family must all
    // have reached the inner editor.
    QCOMPARE(edit->font().pixelSize(), 15);
    QVERIFY(edit->font().bold());
    QCOMPARE(edit->font().family(), QStringLiteral("Arial"));

    // Draws the widget with its children into an image, so the colours are read from what the user
    // would see.
    const QImage image = f.spin.grab().toImage();
    const QColor yellow(255, 255, 0);
    // Yellow field behind the text (its right end holds no glyph of "1").
    QCOMPARE(image.pixelColor(edit->geometry().right() - 1, f.spin.height() / 2), yellow);
    // Sunken border: dark at the top left, light at the bottom right.
    QVERIFY(image.pixelColor(0, 0).lightness() < 160);
    // The two corners need only be clearly dark and clearly light, not one exact colour, so the
    // check leaves the shades to the drawing code.
    QVERIFY(image.pixelColor(f.spin.width() - 1, f.spin.height() - 1).lightness() > 200);
    // The button column is not part of the yellow field, and each button
    // carries a dark glyph at its centre.
    const QPoint up = f.upButton();
    const QPoint down = f.downButton();
    // Samples a spot above and to the right of the arrow, (45, 3) in this field, so it looks at
    // the button's face and not at its glyph.
    QVERIFY(image.pixelColor(f.spin.width() - 4, up.y() - 3) != yellow);
    // Searches a 5 x 5 square around the point and is content with one dark pixel, so the glyph
    // may be drawn a pixel or two off.
    auto darkNear = [&](QPoint c) {
        for (int dy = -2; dy <= 2; ++dy) {
            for (int dx = -2; dx <= 2; ++dx) {
                if (image.pixelColor(c + QPoint(dx, dy)).lightness() < 60)
                    return true;
            }
        }
        return false;
    };
    QVERIFY(darkNear(QPoint(f.spin.width() - 10, up.y())));
    QVERIFY(darkNear(QPoint(f.spin.width() - 10, down.y())));
}

// ---------------------------------------------------------------- re-entry

// The window's change handler writes this same input while inside its
// event; each row runs one user action under a handler that writes the
// listed numbers, one per event, so the writes nest.
void TestTAdvSpinEdit::reentrantWrites_data()
{
    // "writes" are the numbers the handler writes, one for each event it gets. "events" is also
    // the depth of nesting expected, since each write that changes the text raises its event
    // inside the one before.
    QTest::addColumn<QString>("action");
    QTest::addColumn<QList<int>>("writes");
    QTest::addColumn<QString>("finalText");
    QTest::addColumn<int>("events");
    QTest::addColumn<bool>("userEdit");

    // Traced for typing: the field shows "9", the handler writes 160, that event writes 170, the
    // next writes 180, and the fourth event finds the list used up. So there are four events and
    // the text is "180".
    const QList<int> three{160, 170, 180};
    // userEdit: what UserEditing() says in every handler run, nested ones too.
    QTest::newRow("typing, three nested writes") << "type" << three << "180" << 4 << true;
    QTest::newRow("backspace, three nested writes") << "backspace" << three << "180" << 4 << true;
    QTest::newRow("cut, three nested writes") << "cut" << three << "180" << 4 << true;
    QTest::newRow("paste, three nested writes") << "paste" << three << "180" << 4 << true;
    QTest::newRow("undo, three nested writes") << "undo" << three << "180" << 4 << true;
    QTest::newRow("up key, three nested writes") << "up" << three << "180" << 4 << false;
    QTest::newRow("up button, three nested writes") << "button" << three << "180" << 4 << false;
    QTest::newRow("value write, three nested writes") << "write" << three << "180" << 4 << false;
    QTest::newRow("text write, three nested writes") << "text" << three << "180" << 4 << false;
    // Typing leaves "9" and the handler writes 9 back, which is clamped to 140. The text changes,
    // so there is a second event.
    QTest::newRow("typing 9, clamped back") << "type" << QList<int>{9} << "140" << 2 << true;
    // The key has already made it "151", so writing 151 changes nothing and the chain ends after
    // one event.
    QTest::newRow("nested write of the same text") << "up" << QList<int>{151} << "151" << 1 << false;
}

void TestTAdvSpinEdit::reentrantWrites()
{
    QFETCH(QString, action);
    QFETCH(QList<int>, writes);
    QFETCH(QString, finalText);
    QFETCH(int, events);
    QFETCH(bool, userEdit);

    Fixture f;
    QVERIFY(f.showAndFocus());
    // The caret goes to the end, so Backspace takes the 0 and a paste lands behind "150".
    f.start(QStringLiteral("150"), 3, 0);
    // Undo needs something typed before it. This happens ahead of the connection below, so it
    // neither uses up a write nor counts as an event.
    if (action == QLatin1String("undo")) {
        QTest::keyClick(f.edit(), Qt::Key_1);
        QCOMPARE(f.spin.Text(), QStringLiteral("1501"));
        f.changes.clear();
    }
    // Set for all rows, though only "paste" reads it; "cut" overwrites it.
    QGuiApplication::clipboard()->setText(QStringLiteral("7"));

    // "next" walks through the writes across all levels of nesting, and "depth" goes up on entry
    // and down on return, so "deepest" ends as the number of handlers that were open at once.
    int next = 0;
    int depth = 0;
    int deepest = 0;
    QStringList seen;
    QList<bool> editing;
    connect(&f.spin, &TAdvSpinEdit::OnChange, &f.spin, [&] {
        ++depth;
        deepest = qMax(deepest, depth);
        seen << f.spin.Text();
        editing << f.spin.UserEditing();
        // The write happens while this handler is still running, and its event comes back into
        // this same lambda before setValue() returns. The bound check ends the recursion.
        if (next < writes.size())
            f.spin.setValue(writes.at(next++));
        --depth;
    });

    if (action == QLatin1String("type")) {
        f.edit()->selectAll();
        QTest::keyClick(f.edit(), Qt::Key_9);
    } else if (action == QLatin1String("backspace")) {
        QTest::keyClick(f.edit(), Qt::Key_Backspace);
    } else if (action == QLatin1String("cut")) {
        f.edit()->selectAll();
        QTest::keyClick(f.edit(), Qt::Key_X, Qt::ControlModifier);
    } else if (action == QLatin1String("paste")) {
        QTest::keyClick(f.edit(), Qt::Key_V, Qt::ControlModifier);
    } else if (action == QLatin1String("undo")) {
        QTest::keyClick(f.edit(), Qt::Key_Z, Qt::ControlModifier);
    } else if (action == QLatin1String("up")) {
        QTest::keyClick(f.edit(), Qt::Key_Up);
    } else if (action == QLatin1String("button")) {
        QTest::mouseClick(&f.spin, Qt::LeftButton, Qt::NoModifier, f.upButton());
    } else if (action == QLatin1String("text")) {
        // For "text" and "write" the first event comes from code, so UserEditing() must say no in
        // each handler run, unlike after typing or pasting.
        f.spin.setText(QStringLiteral("155"));
    } else {
        f.spin.setValue(155);
    }

    QCOMPARE(f.spin.Text(), finalText);
    QCOMPARE(seen.size(), events);
    // Each run notes the text before it writes, so the list is ordered from the outermost event to
    // the innermost, and the last entry has to be the final text.
    QCOMPARE(seen.last(), finalText);
    // Equal numbers mean that each event ran inside the one before it; events delivered one after
    // another would leave the depth at 1.
    QCOMPARE(deepest, events);
    QCOMPARE(f.changes.count(), events);
    // One flag per event, all the same: a nested write must neither clear the user-edit state
    // early nor set it for an action that began in code.
    QCOMPARE(editing, QList<bool>(events, userEdit));
    // The state must end with the outermost action.
    QVERIFY(!f.spin.UserEditing());

    // Nothing stale is left behind: the field edits normally afterwards.
    disconnect(&f.spin, &TAdvSpinEdit::OnChange, &f.spin, nullptr);
    // The disconnect above removes the writing handler only. The spy has its own connection and
    // keeps counting.
    f.changes.clear();
    QTest::keyClick(f.edit(), Qt::Key_End);
    QTest::keyClick(f.edit(), Qt::Key_5);
    // No range check happens while typing: "180" with a 5 behind it stays as "1805" and raises one
    // event.
    QCOMPARE(f.spin.Text(), finalText + QLatin1Char('5'));
    QCOMPARE(f.changes.count(), 1);
}

// ---------------------------------------------------------------- keys

void TestTAdvSpinEdit::stepKeys_data()
{
    // "cursor", "selStart" and "selected" describe the editor after the key: a step replaces the
    // text but has to keep caret and selection as far as the new text reaches.
    QTest::addColumn<QString>("before");
    QTest::addColumn<int>("selPos");      // QLineEdit::setSelection arguments
    QTest::addColumn<int>("selLength");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("after");
    QTest::addColumn<int>("events");
    QTest::addColumn<int>("cursor");
    QTest::addColumn<int>("selStart");    // -1: nothing selected
    QTest::addColumn<int>("selected");

    const int none = Qt::NoModifier;
    QTest::newRow("up") << "150" << 3 << 0 << int(Qt::Key_Up) << none << "151" << 1 << 3 << -1 << 0;
    QTest::newRow("down, caret inside") << "150" << 1 << 0 << int(Qt::Key_Down) << none << "149" << 1 << 1 << -1 << 0;
    QTest::newRow("page up") << "150" << 0 << 0 << int(Qt::Key_PageUp) << none << "160" << 1 << 0 << -1 << 0;
    QTest::newRow("page down") << "150" << 2 << 0 << int(Qt::Key_PageDown) << none << "140" << 1 << 2 << -1 << 0;
    // Shift and Ctrl make no difference to a step. Shift+Up in particular must not start a
    // selection.
    QTest::newRow("shift up") << "150" << 3 << 0 << int(Qt::Key_Up) << int(Qt::ShiftModifier) << "151" << 1 << 3 << -1 << 0;
    QTest::newRow("ctrl down") << "150" << 3 << 0 << int(Qt::Key_Down) << int(Qt::ControlModifier) << "149" << 1 << 3 << -1 << 0;
    QTest::newRow("ctrl shift page down") << "180" << 3 << 0 << int(Qt::Key_PageDown) << int(Qt::ControlModifier | Qt::ShiftModifier) << "170" << 1 << 3 << -1 << 0;
    QTest::newRow("up at the upper bound") << "210" << 1 << 0 << int(Qt::Key_Up) << none << "210" << 0 << 1 << -1 << 0;
    QTest::newRow("down at the lower bound") << "140" << 2 << 0 << int(Qt::Key_Down) << none << "140" << 0 << 2 << -1 << 0;
    QTest::newRow("page up at the upper bound") << "210" << 3 << 0 << int(Qt::Key_PageUp) << none << "210" << 0 << 3 << -1 << 0;
    QTest::newRow("page down at the lower bound") << "140" << 0 << 0 << int(Qt::Key_PageDown) << none << "140" << 0 << 0 << -1 << 0;
    QTest::newRow("page up stops at the bound") << "205" << 3 << 0 << int(Qt::Key_PageUp) << none << "210" << 1 << 3 << -1 << 0;
    QTest::newRow("page down stops at the bound") << "145" << 3 << 0 << int(Qt::Key_PageDown) << none << "140" << 1 << 3 << -1 << 0;
    // An empty field reads as the minimum, so Page Up gives 140 + 10 = 150.
    QTest::newRow("page up on an empty field") << "" << 0 << 0 << int(Qt::Key_PageUp) << none << "150" << 1 << 0 << -1 << 0;
    QTest::newRow("up on letters reads the minimum") << "abc" << 3 << 0 << int(Qt::Key_Up) << none << "141" << 1 << 3 << -1 << 0;
    // The step is taken first and clamped afterwards: 500 - 1 = 499, which becomes 210. In the
    // next row -5 + 1 = -4 becomes 140.
    QTest::newRow("down from far above the range") << "500" << 3 << 0 << int(Qt::Key_Down) << none << "210" << 1 << 3 << -1 << 0;
    QTest::newRow("up from far below the range") << "-5" << 2 << 0 << int(Qt::Key_Up) << none << "140" << 1 << 2 << -1 << 0;
    // Adding 1 to this in 32 bits would overflow; the step still has to end at the upper bound.
    QTest::newRow("up from the int32 maximum") << "2147483647" << 0 << 0 << int(Qt::Key_Up) << none << "210" << 1 << 0 << -1 << 0;
    QTest::newRow("up on a leading zero") << "0175" << 4 << 0 << int(Qt::Key_Up) << none << "176" << 1 << 3 << -1 << 0;
    QTest::newRow("selection kept") << "150" << 1 << 1 << int(Qt::Key_Up) << none << "151" << 1 << 2 << 1 << 1;
    // The negative length selects backwards from 2 to 1, so the caret sits at the left end of the
    // selection, and it must still be there after the step.
    QTest::newRow("backward selection kept") << "150" << 2 << -1 << int(Qt::Key_Down) << none << "149" << 1 << 1 << 1 << 1;
    QTest::newRow("whole text stays selected") << "150" << 0 << 3 << int(Qt::Key_PageUp) << none << "160" << 1 << 3 << 0 << 3;
    QTest::newRow("selection kept at a bound") << "210" << 0 << 2 << int(Qt::Key_Up) << none << "210" << 0 << 2 << 0 << 2;
    // Five characters become three, so the caret moves from 5 to 3, the end of the new text.
    QTest::newRow("caret beyond the shorter text") << "  150" << 5 << 0 << int(Qt::Key_Up) << none << "151" << 1 << 3 << -1 << 0;
    // Characters 1 to 5 of "00150" were selected. In "151" that range is cut to 1 to 3, which
    // leaves two characters selected and the caret at 3.
    QTest::newRow("selection cut by the shorter text") << "00150" << 1 << 4 << int(Qt::Key_Up) << none << "151" << 1 << 3 << 1 << 2;
}

void TestTAdvSpinEdit::stepKeys()
{
    QFETCH(QString, before);
    QFETCH(int, selPos);
    QFETCH(int, selLength);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, after);
    QFETCH(int, events);
    QFETCH(int, cursor);
    QFETCH(int, selStart);
    QFETCH(int, selected);

    Fixture f;
    QVERIFY(f.showAndFocus());
    f.start(before, selPos, selLength);
    // Taken just before the key, because the counter still holds the beeps of earlier tests.
    const int beeps = TAdvSpinEdit::beepCount();

    QTest::keyClick(f.edit(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));

    QCOMPARE(f.spin.Text(), after);
    QCOMPARE(f.changes.count(), events);
    QCOMPARE(f.edit()->cursorPosition(), cursor);
    QCOMPARE(f.edit()->selectionStart(), selStart);
    QCOMPARE(f.edit()->selectionLength(), selected);
    // No beep even at a bound, where the key has no effect on the text.
    QCOMPARE(TAdvSpinEdit::beepCount(), beeps);
    QVERIFY(f.edit()->hasFocus());
}

void TestTAdvSpinEdit::keyFilter_data()
{
    // The rows add up to one rule: ASCII digits, plus, minus and the locale's decimal and
    // thousands separators may be typed, unless the character is also the locale's date or time
    // separator. That exclusion wins. Whatever is refused beeps once.
    QTest::addColumn<QString>("locale");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("accepted");

    const QString us = QStringLiteral("en_US");
    const QString nl = QStringLiteral("nl_NL");
    const QString de = QStringLiteral("de_DE");
    const QString fi = QStringLiteral("fi_FI");
    const int unknown = Qt::Key_unknown;

    QTest::newRow("en_US digit 0") << us << int(Qt::Key_0) << "0" << true;
    QTest::newRow("en_US digit 9") << us << int(Qt::Key_9) << "9" << true;
    QTest::newRow("en_US plus") << us << int(Qt::Key_Plus) << "+" << true;
    QTest::newRow("en_US minus") << us << int(Qt::Key_Minus) << "-" << true;
    QTest::newRow("en_US decimal point") << us << int(Qt::Key_Period) << "." << true;
    QTest::newRow("en_US thousands comma") << us << int(Qt::Key_Comma) << "," << true;
    QTest::newRow("en_US date slash") << us << int(Qt::Key_Slash) << "/" << false;
    QTest::newRow("en_US time colon") << us << int(Qt::Key_Colon) << ":" << false;
    QTest::newRow("en_US letter") << us << int(Qt::Key_A) << "a" << false;
    QTest::newRow("en_US capital E") << us << int(Qt::Key_E) << "E" << false;
    // Refused from the keyboard although ParseValue() reads "$FF". A hex number can only get in by
    // paste or by code.
    QTest::newRow("en_US dollar") << us << int(Qt::Key_Dollar) << "$" << false;
    QTest::newRow("en_US space") << us << int(Qt::Key_Space) << " " << false;
    QTest::newRow("en_US Return") << us << int(Qt::Key_Return) << "\r" << false;
    QTest::newRow("en_US keypad Enter") << us << int(Qt::Key_Enter) << "\r" << false;
    // The refusal may not rest on the typed text alone, since here Return comes without any.
    QTest::newRow("en_US Return without text") << us << int(Qt::Key_Return) << "" << false;
    QTest::newRow("en_US no-break space") << us << unknown << QString(QChar(0xa0)) << false;
    QTest::newRow("en_US Arabic-Indic digit") << us << unknown << QString(QChar(0x0661)) << false;
    QTest::newRow("en_US full-width digit") << us << unknown << QString(QChar(0xff11)) << false;
    QTest::newRow("en_US e acute") << us << unknown << QString(QChar(0xe9)) << false;
    QTest::newRow("en_US emoji") << us << unknown << QString::fromUtf16(u"\U0001F600") << false;
    // Text that arrives as one piece is judged as one piece: the x bars the 5 as well.
    QTest::newRow("en_US digit and letter at once") << us << unknown << "5x" << false;

    // Dutch dates are written with dashes, so the minus is lost to the date separator while plus
    // stays allowed.
    QTest::newRow("nl_NL minus is the date separator") << nl << int(Qt::Key_Minus) << "-" << false;
    QTest::newRow("nl_NL plus") << nl << int(Qt::Key_Plus) << "+" << true;
    QTest::newRow("nl_NL decimal comma") << nl << int(Qt::Key_Comma) << "," << true;
    QTest::newRow("nl_NL thousands dot") << nl << int(Qt::Key_Period) << "." << true;
    QTest::newRow("nl_NL slash") << nl << int(Qt::Key_Slash) << "/" << false;
    QTest::newRow("nl_NL digit") << nl << int(Qt::Key_4) << "4" << true;

    // In German the dot separates thousands and also the parts of a date. As a thousands separator
    // it would pass; as a date separator it is refused.
    QTest::newRow("de_DE dot is also the date separator") << de << int(Qt::Key_Period) << "." << false;
    QTest::newRow("de_DE decimal comma") << de << int(Qt::Key_Comma) << "," << true;
    QTest::newRow("de_DE minus") << de << int(Qt::Key_Minus) << "-" << true;

    // The same character is refused under en_US. Here it is the thousands separator and is
    // accepted, though ParseValue() cannot read it.
    QTest::newRow("fi_FI no-break space groups thousands") << fi << unknown << QString(QChar(0xa0)) << true;
    QTest::newRow("fi_FI dot is the time separator") << fi << int(Qt::Key_Period) << "." << false;
    QTest::newRow("fi_FI decimal comma") << fi << int(Qt::Key_Comma) << "," << true;
}

void TestTAdvSpinEdit::keyFilter()
{
    QFETCH(QString, locale);
    QFETCH(int, key);
    QFETCH(QString, typed);
    QFETCH(bool, accepted);

    // The separators are read when the key arrives, after the settings changed.
    Fixture f;
    QVERIFY(f.showAndFocus());
    QLocale::setDefault(QLocale(locale));
    // Changing the default locale alone has no effect on the filter; Read() has to take it over.
    Regional::Read();
    // Two digits with the caret behind them, so an accepted character shows up at the end of "15".
    f.start(QStringLiteral("15"), 2, 0);
    const int beeps = TAdvSpinEdit::beepCount();

    // Sends the text along with the key. keyClick() would work the text out from the key code,
    // which is not possible for the rows that have no known key.
    QTest::sendKeyEvent(QTest::Click, f.edit(), Qt::Key(key), typed, Qt::NoModifier);

    QCOMPARE(f.spin.Text(), accepted ? QStringLiteral("15") + typed : QStringLiteral("15"));
    QCOMPARE(f.changes.count(), accepted ? 1 : 0);
    // Exactly one beep for a refusal, even if several characters came at once.
    QCOMPARE(TAdvSpinEdit::beepCount() - beeps, accepted ? 0 : 1);
}

// A Ctrl chord types a control character; only the carriage return of
// Ctrl+M is refused, as Enter is.
void TestTAdvSpinEdit::controlChords_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("refused");

    const int ctrl = int(Qt::ControlModifier);
    const int ctrlShift = int(Qt::ControlModifier | Qt::ShiftModifier);
    QTest::newRow("ctrl m, carriage return") << int(Qt::Key_M) << "\r" << ctrl << true;
    QTest::newRow("ctrl shift m, carriage return") << int(Qt::Key_M) << "\r" << ctrlShift << true;
    // The line feed is neither typed into the field nor refused with a beep, unlike the carriage
    // return above.
    QTest::newRow("ctrl j, line feed") << int(Qt::Key_J) << "\n" << ctrl << false;
    QTest::newRow("ctrl i, tab character") << int(Qt::Key_I) << "\t" << ctrl << false;
    QTest::newRow("ctrl g, bell character") << int(Qt::Key_G) << "\a" << ctrl << false;
    // Nothing is left to undo, because start() put the text in by code; the field has to stay at
    // "150".
    QTest::newRow("ctrl z, undo") << int(Qt::Key_Z) << QString(QChar(0x1a)) << ctrl << false;
}

void TestTAdvSpinEdit::controlChords()
{
    QFETCH(int, key);
    QFETCH(QString, typed);
    QFETCH(int, modifiers);
    QFETCH(bool, refused);

    Fixture f;
    QVERIFY(f.showAndFocus());
    f.start(QStringLiteral("150"), 3, 0);
    const int beeps = TAdvSpinEdit::beepCount();

    // The control character is given as the key's text, the form in which the filter meets a real
    // Ctrl chord.
    QTest::sendKeyEvent(QTest::Click, f.edit(), Qt::Key(key), typed, Qt::KeyboardModifiers(modifiers));

    QCOMPARE(f.spin.Text(), QStringLiteral("150"));
    QCOMPARE(f.changes.count(), 0);
    QCOMPARE(TAdvSpinEdit::beepCount() - beeps, refused ? 1 : 0);
}

void TestTAdvSpinEdit::inputMethodCommitIsFiltered()
{
    Fixture f;
    QVERIFY(f.showAndFocus());
    f.start(QStringLiteral("15"), 2, 0);
    const int beeps = TAdvSpinEdit::beepCount();

    // An input method delivers text without a key press, so a filter that looked only at key
    // events would let this letter through.
    QInputMethodEvent letter;
    letter.setCommitString(QStringLiteral("x"));
    QCoreApplication::sendEvent(f.edit(), &letter);
    QCOMPARE(f.spin.Text(), QStringLiteral("15"));
    QCOMPARE(TAdvSpinEdit::beepCount() - beeps, 1);

    QInputMethodEvent digit;
    digit.setCommitString(QStringLiteral("7"));
    QCoreApplication::sendEvent(f.edit(), &digit);
    QCOMPARE(f.spin.Text(), QStringLiteral("157"));
    // Counted over both commits: the refused letter raised no event and the digit raised one.
    // Likewise the beep count below stays at the one for the letter.
    QCOMPARE(f.changes.count(), 1);
    QCOMPARE(TAdvSpinEdit::beepCount() - beeps, 1);
}

// Keys that edit or move without typing a character pass the filter.
void TestTAdvSpinEdit::editingKeys_data()
{
    // "cursor" and "selected" are read after the key. No row expects a beep.
    QTest::addColumn<QString>("before");
    QTest::addColumn<int>("selPos");
    QTest::addColumn<int>("selLength");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("after");
    QTest::addColumn<int>("cursor");
    QTest::addColumn<int>("selected");
    QTest::addColumn<QString>("clipboard"); // afterwards; the clipboard starts as "ab"

    const int none = Qt::NoModifier;
    const int ctrl = Qt::ControlModifier;
    QTest::newRow("backspace") << "150" << 3 << 0 << int(Qt::Key_Backspace) << none << "15" << 2 << 0 << "ab";
    QTest::newRow("backspace over a selection") << "150" << 0 << 2 << int(Qt::Key_Backspace) << none << "0" << 0 << 0 << "ab";
    QTest::newRow("delete") << "150" << 0 << 0 << int(Qt::Key_Delete) << none << "50" << 0 << 0 << "ab";
    QTest::newRow("home") << "150" << 3 << 0 << int(Qt::Key_Home) << none << "150" << 0 << 0 << "ab";
    QTest::newRow("end") << "150" << 0 << 0 << int(Qt::Key_End) << none << "150" << 3 << 0 << "ab";
    QTest::newRow("left") << "150" << 2 << 0 << int(Qt::Key_Left) << none << "150" << 1 << 0 << "ab";
    QTest::newRow("right") << "150" << 2 << 0 << int(Qt::Key_Right) << none << "150" << 3 << 0 << "ab";
    QTest::newRow("shift left selects") << "150" << 3 << 0 << int(Qt::Key_Left) << int(Qt::ShiftModifier) << "150" << 2 << 1 << "ab";
    QTest::newRow("ctrl a selects all") << "150" << 1 << 0 << int(Qt::Key_A) << ctrl << "150" << 3 << 3 << "ab";
    QTest::newRow("ctrl c copies") << "150" << 0 << 2 << int(Qt::Key_C) << ctrl << "150" << 2 << 2 << "15";
    QTest::newRow("ctrl x cuts") << "150" << 0 << 2 << int(Qt::Key_X) << ctrl << "0" << 0 << 0 << "15";
    // Letters that the key filter would refuse do get in by paste, and the caret ends up behind
    // them.
    QTest::newRow("ctrl v pastes unchecked") << "150" << 3 << 0 << int(Qt::Key_V) << ctrl << "150ab" << 5 << 0 << "ab";
    // The 5 replaces the selected 5. The text is the same as before, so no event may come, but the
    // selection is gone and the caret stands behind the digit.
    QTest::newRow("a digit typed over the same digit") << "150" << 1 << 1 << int(Qt::Key_5) << none << "150" << 2 << 0 << "ab";
    QTest::newRow("escape") << "150" << 1 << 0 << int(Qt::Key_Escape) << none << "150" << 1 << 0 << "ab";
}

void TestTAdvSpinEdit::editingKeys()
{
    QFETCH(QString, before);
    QFETCH(int, selPos);
    QFETCH(int, selLength);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, after);
    QFETCH(int, cursor);
    QFETCH(int, selected);
    QFETCH(QString, clipboard);

    Fixture f;
    QVERIFY(f.showAndFocus());
    // The clipboard is shared by all rows and outlives them, so each one sets it again.
    QGuiApplication::clipboard()->setText(QStringLiteral("ab"));
    f.start(before, selPos, selLength);
    const int beeps = TAdvSpinEdit::beepCount();

    QTest::keyClick(f.edit(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));

    QCOMPARE(f.spin.Text(), after);
    // One event if the text differs and none if it does not, whether or not caret, selection or
    // clipboard changed.
    QCOMPARE(f.changes.count(), after == before ? 0 : 1);
    QCOMPARE(f.edit()->cursorPosition(), cursor);
    QCOMPARE(f.edit()->selectionLength(), selected);
    QCOMPARE(QGuiApplication::clipboard()->text(), clipboard);
    QCOMPARE(TAdvSpinEdit::beepCount(), beeps);
}

void TestTAdvSpinEdit::pasteAndUndo_data()
{
    // The same steps run once through the shortcuts and once through the entries of the context
    // menu.
    QTest::addColumn<QString>("how");
    QTest::newRow("ctrl v, ctrl z, ctrl shift z") << "keys";
    QTest::newRow("context menu") << "menu";
}

// Each paste, undo and redo changes the text once and raises one event;
// pasted letters are not filtered and read as MinValue.
void TestTAdvSpinEdit::pasteAndUndo()
{
    QFETCH(QString, how);

    Fixture f;
    QVERIFY(f.showAndFocus());
    // The whole text is selected, so the paste replaces "175" instead of adding to it.
    f.start(QStringLiteral("175"), 0, 3);
    QGuiApplication::clipboard()->setText(QStringLiteral("a b"));
    const int beeps = TAdvSpinEdit::beepCount();

    // Does one editing step in the way the row asks for. The QVERIFYs inside leave only this
    // lambda: on a failure the test is marked as failed but goes on with the next line.
    auto run = [&](const char *entry, Qt::Key key, Qt::KeyboardModifiers mods) {
        if (how == QLatin1String("keys")) {
            QTest::keyClick(f.edit(), key, mods);
            return;
        }
        // The caller owns the menu. A new one is made for each step, so its entries are enabled
        // according to the state at that moment.
        std::unique_ptr<QMenu> menu(f.edit()->createStandardContextMenu());
        QAction *found = nullptr;
        for (QAction *action : menu->actions()) {
            // Matches Qt's untranslated English entries with their mnemonic. Only the start is
            // compared, because the shortcut may follow in the same text.
            if (action->text().startsWith(QLatin1String(entry)))
                found = action;
        }
        QVERIFY(found);
        QVERIFY(found->isEnabled());
        found->trigger();
    };

    run("&Paste", Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(f.spin.Text(), QStringLiteral("a b"));
    // "a b" is no number, so the value falls back to the minimum while the text keeps the letters.
    QCOMPARE(f.spin.Value(), 140);
    QCOMPARE(f.changes.count(), 1);

    run("&Undo", Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(f.spin.Text(), QStringLiteral("175"));
    // The counts go on across the steps: paste is the first event, undo the second and redo the
    // third.
    QCOMPARE(f.changes.count(), 2);

    run("&Redo", Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(f.spin.Text(), QStringLiteral("a b"));
    QCOMPARE(f.changes.count(), 3);

    QCOMPARE(TAdvSpinEdit::beepCount(), beeps);
}

void TestTAdvSpinEdit::hugePasteAndOddText_data()
{
    QTest::addColumn<QString>("pasted");

    // 1,048,576 characters.
    const int mega = 1 << 20;
    QTest::newRow("a megabyte of digits") << QString(mega, QLatin1Char('9'));
    QTest::newRow("a megabyte of spaces then a number") << QString(mega, QLatin1Char(' ')) + QStringLiteral("150");

    QString mixed;
    mixed.reserve(mega);
    // The fixed seed pastes the same text on each run.
    QRandomGenerator rng(20240229);
    while (mixed.size() < mega) {
        // Covers all Unicode code points from 0 to 0x10FFFF, surrogates included.
        const quint32 r = rng.bounded(0x110000u);
        // Surrogate numbers are not characters by themselves and cannot go through fromUcs4(), so
        // they are added as single UTF-16 units.
        if (r >= 0xd800 && r < 0xe000)
            mixed += QChar(char16_t(r)); // lone surrogates too
        else
            mixed += QString::fromUcs4(reinterpret_cast<const char32_t *>(&r), 1);
        // About one character in eight is followed by a control character below 0x20.
        if (rng.bounded(8) == 0)
            mixed += QChar(char16_t(rng.bounded(0x20)));
    }
    QTest::newRow("a megabyte of random Unicode and control characters") << mixed;
    QTest::newRow("control characters") << QString::fromUtf16(u"\u0000\u0001\r\n\t\u001b\u007f");
    QTest::newRow("right-to-left and combining marks") << QString::fromUtf16(u"\u05d0\u0661\u0301\u200f1\u202e2");
}

// Pasting anything, then working on the whole selection, never hangs or
// crashes: one event per change, and the text reads as MinValue or a number.
void TestTAdvSpinEdit::hugePasteAndOddText()
{
    QFETCH(QString, pasted);

    // Made before the fixture and so destroyed after it; warnings from the widgets are filtered to
    // the end.
    QuietFontWarnings quiet;
    Fixture f;
    QVERIFY(f.showAndFocus());
    f.start(QStringLiteral("150"), 0, 3);
    QGuiApplication::clipboard()->setText(pasted);

    QTest::keyClick(f.edit(), Qt::Key_V, Qt::ControlModifier);
    // Nothing may be cut off. A plain QLineEdit stops at 32767 characters unless its limit is
    // raised.
    QCOMPARE(f.spin.Text().size(), pasted.size());
    QCOMPARE(f.changes.count(), 1);
    int parsed = 0;
    // The value has to agree with ParseValue() on the same text: the megabyte of spaces before 150
    // reads as 150, and the megabyte of nines is out of range and reads as 140.
    QCOMPARE(f.spin.Value(), ParseValue(pasted, &parsed) ? parsed : 140);

    // Steps, leaving and typing over the whole text still work.
    QTest::keyClick(f.edit(), Qt::Key_Up);
    // Value() is read after the step here, so the check holds for any starting text: the field
    // must now show a plain number from 140 to 210.
    QCOMPARE(f.spin.Text(), QString::number(qBound(140, f.spin.Value(), 210)));
    QTest::keyClick(f.edit(), Qt::Key_V, Qt::ControlModifier);
    f.edit()->selectAll();
    QTest::keyClick(f.edit(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(f.edit(), Qt::Key_Delete);
    QCOMPARE(f.spin.Text(), QString());
    QTest::keyClick(f.edit(), Qt::Key_V, Qt::ControlModifier);
    f.other.setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(f.other.hasFocus());
    // Leaving clamps a number that is too small, and text that cannot be read counts as 140, so
    // the value is at least the minimum whatever was pasted.
    QVERIFY(f.spin.Value() >= 140);
}

// ---------------------------------------------------------------- focus

void TestTAdvSpinEdit::leaving_data()
{
    // "how" picks the way the focus goes. Moving it on within the window or hiding the input
    // settles the text; losing it to another window, a minimised window or a menu does not.
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::addColumn<int>("events");

    QTest::newRow("tab, above the range") << "tab" << "500" << "210" << 1;
    QTest::newRow("tab, below the range") << "tab" << "-7" << "140" << 1;
    QTest::newRow("tab, int32 maximum") << "tab" << "2147483647" << "210" << 1;
    // The number is in range, so the text is left as it is. Writing 175 instead would remove the
    // zero and raise an event.
    QTest::newRow("tab, in range stays as typed") << "tab" << "0175" << "0175" << 0;
    QTest::newRow("tab, leading space stays") << "tab" << " 175" << " 175" << 0;
    // Such text reads as 140, but it is not replaced by "140" on leaving.
    QTest::newRow("tab, unparsable stays") << "tab" << "1.5" << "1.5" << 0;
    QTest::newRow("tab, empty stays") << "tab" << "" << "" << 0;
    QTest::newRow("click into another field") << "click" << "9" << "140" << 1;
    QTest::newRow("focus to the window itself") << "window" << "300" << "210" << 1;
    QTest::newRow("panel hidden") << "hide" << "500" << "210" << 1;
    QTest::newRow("panel hidden, no other field") << "hide alone" << "9" << "140" << 1;
    QTest::newRow("panel hidden, in range") << "hide" << "175" << "175" << 0;
    QTest::newRow("input itself hidden") << "hide input" << "500" << "210" << 1;
    // The field keeps its out-of-range text here, because the user may come back and go on typing.
    QTest::newRow("another window activated") << "deactivate" << "500" << "500" << 0;
    QTest::newRow("window minimised and restored") << "minimise" << "500" << "500" << 0;
    QTest::newRow("context menu opened") << "menu" << "500" << "500" << 0;
}

void TestTAdvSpinEdit::leaving()
{
    QFETCH(QString, how);
    QFETCH(QString, before);
    QFETCH(QString, after);
    QFETCH(int, events);

    Fixture f;
    if (how == QLatin1String("hide alone"))
        f.other.setFocusPolicy(Qt::NoFocus);
    QVERIFY(f.showAndFocus());
    f.start(before, 0, 0);

    if (how == QLatin1String("tab")) {
        QTest::keyClick(f.edit(), Qt::Key_Tab);
        QVERIFY(f.other.hasFocus());
    } else if (how == QLatin1String("click")) {
        QTest::mouseClick(&f.other, Qt::LeftButton);
        QVERIFY(f.other.hasFocus());
    } else if (how == QLatin1String("window")) {
        // No other field gets the focus in this row, so the clamping cannot depend on one taking
        // it over.
        f.window.setFocus(Qt::OtherFocusReason);
    } else if (how.startsWith(QLatin1String("hide"))) {
        // When a focused widget is hidden, Qt by itself passes the focus to the next one in the
        // tab order, which would be the other field. Both ways of hiding must leave it with the
        // window instead.
        if (how == QLatin1String("hide input"))
            f.spin.hide();
        else
            f.panel.hide();
        // The window keeps the focus; no other field takes it.
        QCOMPARE(QApplication::focusWidget(), &f.window);
        QVERIFY(!f.other.hasFocus());
    } else if (how == QLatin1String("deactivate")) {
        // A second top-level window takes the activation; it closes at the end of this block.
        QWidget elsewhere;
        elsewhere.setGeometry(300, 300, 100, 100);
        elsewhere.show();
        elsewhere.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&elsewhere));
        QVERIFY(!f.edit()->hasFocus());
        // Checked while the other window is active, and again at the end after coming back.
        QCOMPARE(f.spin.Text(), after);
        // Coming back is no entering either: the focus returns untouched.
        f.window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&f.window));
        QTRY_VERIFY(f.edit()->hasFocus());
    } else if (how == QLatin1String("minimise")) {
        // The window system hides every widget of a minimised window.
        f.window.showMinimized();
        QTRY_VERIFY(f.window.isMinimized());
        // Qt still counts the panel as visible, unlike after f.panel.hide(). The input has to tell
        // the two apart, because only the real hiding clamps the text.
        QVERIFY(f.panel.isVisible());
        QCOMPARE(f.spin.Text(), after);
        f.window.showNormal();
        f.window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&f.window));
        QTRY_VERIFY(f.edit()->hasFocus());
    } else if (how == QLatin1String("menu")) {
        std::unique_ptr<QMenu> menu(f.edit()->createStandardContextMenu());
        menu->popup(f.edit()->mapToGlobal(QPoint(2, 2)));
        QTRY_VERIFY(menu->isVisible());
        // A popup takes the focus for a while without the user having left the field, so "500"
        // must still be there.
        QCOMPARE(f.spin.Text(), after);
        menu->close();
        QTRY_VERIFY(f.edit()->hasFocus());
    }

    QCOMPARE(f.spin.Text(), after);
    // Also shows that settling on leaving happens once: 500 becomes 210 with a single event.
    QCOMPARE(f.changes.count(), events);

    if (how == QLatin1String("minimise")) {
        // Still the focused input: the first key steps it.
        QTest::keyClick(f.window.windowHandle(), Qt::Key_Up);
        // The key went to the window and not to the editor, so it arrives only if the focus is
        // really back. From "500" the step gives 501, clamped to 210.
        QCOMPARE(f.spin.Text(), QStringLiteral("210"));
    }
}

void TestTAdvSpinEdit::entering_data()
{
    // The focus starts in the other field and comes back in the way "how" says; "selected" tells
    // whether the whole text must then be selected.
    QTest::addColumn<bool>("autoSelect");
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("selected");

    QTest::newRow("tab, no auto-select") << false << "tab" << false;
    QTest::newRow("backtab, no auto-select") << false << "backtab" << false;
    QTest::newRow("click, no auto-select") << false << "click" << false;
    QTest::newRow("up button, no auto-select") << false << "button" << false;
    QTest::newRow("tab, auto-select") << true << "tab" << true;
}

void TestTAdvSpinEdit::entering()
{
    QFETCH(bool, autoSelect);
    QFETCH(QString, how);
    QFETCH(bool, selected);

    Fixture f;
    f.spin.setAutoSelect(autoSelect);
    QVERIFY(f.showAndFocus());
    // Caret inside the text and nothing selected, so a selection found later can only come from
    // entering.
    f.start(QStringLiteral("175"), 1, 0);
    f.other.setFocus(Qt::MouseFocusReason);
    QTRY_VERIFY(f.other.hasFocus());

    if (how == QLatin1String("tab")) {
        // Reverses the fixture's order for this row: Tab in the other field has to lead to the
        // input.
        QWidget::setTabOrder(&f.other, f.edit());
        QTest::keyClick(&f.other, Qt::Key_Tab);
    } else if (how == QLatin1String("backtab")) {
        // Puts the input before the other field, so Shift+Tab goes back to it.
        QWidget::setTabOrder(f.edit(), &f.other);
        QTest::keyClick(&f.other, Qt::Key_Backtab, Qt::ShiftModifier);
    } else if (how == QLatin1String("click")) {
        QTest::mouseClick(f.edit(), Qt::LeftButton, Qt::NoModifier, QPoint(2, f.edit()->height() / 2));
    } else {
        // The press alone has to bring the focus, so it is checked before the release.
        QTest::mousePress(&f.spin, Qt::LeftButton, Qt::NoModifier, f.upButton());
        QVERIFY(f.edit()->hasFocus());
        QTest::mouseRelease(&f.spin, Qt::LeftButton, Qt::NoModifier, f.upButton());
    }

    QVERIFY(f.edit()->hasFocus());
    // A QLineEdit by itself selects everything on Tab, so with auto-select off the input must hold
    // that back.
    QCOMPARE(f.edit()->hasSelectedText(), selected);
    if (selected)
        QCOMPARE(f.edit()->selectedText(), f.spin.Text());
}

// ---------------------------------------------------------------- buttons

void TestTAdvSpinEdit::buttonClicks_data()
{
    // With "fromOther" the press must fetch the focus first; otherwise it meets a field that is
    // being edited, whose caret and selection have to survive.
    QTest::addColumn<QString>("before");
    QTest::addColumn<int>("selPos");
    QTest::addColumn<int>("selLength");
    QTest::addColumn<bool>("fromOther"); // the focus is in the other field first
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("after");
    QTest::addColumn<int>("events");

    QTest::newRow("up, focus elsewhere") << "150" << 3 << 0 << true << "up" << "151" << 1;
    QTest::newRow("down, focus elsewhere") << "150" << 3 << 0 << true << "down" << "149" << 1;
    QTest::newRow("up at the upper bound") << "210" << 3 << 0 << true << "up" << "210" << 0;
    QTest::newRow("down at the lower bound") << "140" << 3 << 0 << true << "down" << "140" << 0;
    // The empty text reads as 140, so one step gives 141.
    QTest::newRow("up on an empty field") << "" << 0 << 0 << true << "up" << "141" << 1;
    QTest::newRow("caret kept") << "150" << 1 << 0 << false << "up" << "151" << 1;
    QTest::newRow("selection kept") << "150" << 1 << 2 << false << "up" << "151" << 1;
    QTest::newRow("backward selection kept") << "150" << 3 << -2 << false << "down" << "149" << 1;
    // A click counts only when it ends on the button where it began, so dragging away before the
    // release cancels it.
    QTest::newRow("released off the button") << "150" << 3 << 0 << true << "release outside" << "150" << 0;
    QTest::newRow("pressed up, released on down") << "150" << 3 << 0 << true << "release on down" << "150" << 0;
    QTest::newRow("right button") << "150" << 3 << 0 << false << "right" << "150" << 0;
}

void TestTAdvSpinEdit::buttonClicks()
{
    QFETCH(QString, before);
    QFETCH(int, selPos);
    QFETCH(int, selLength);
    QFETCH(bool, fromOther);
    QFETCH(QString, action);
    QFETCH(QString, after);
    QFETCH(int, events);

    Fixture f;
    QVERIFY(f.showAndFocus());
    f.start(before, selPos, selLength);
    // Moving the focus away does not alter the starting text, since the numbers used are in range
    // and the empty text stays empty.
    if (fromOther) {
        f.other.setFocus(Qt::MouseFocusReason);
        QTRY_VERIFY(f.other.hasFocus());
    }
    // Taken after the focus has moved, so the comparison below covers the mouse action alone.
    const int cursor = f.edit()->cursorPosition();
    const int selStart = f.edit()->selectionStart();
    const int selected = f.edit()->selectionLength();

    if (action == QLatin1String("up") || action == QLatin1String("down")) {
        const QPoint at = action == QLatin1String("up") ? f.upButton() : f.downButton();
        QTest::mousePress(&f.spin, Qt::LeftButton, Qt::NoModifier, at);
        // The press takes the focus into the input; the step comes on release.
        QVERIFY(f.edit()->hasFocus());
        QCOMPARE(f.changes.count(), 0);
        QTest::mouseRelease(&f.spin, Qt::LeftButton, Qt::NoModifier, at);
    } else if (action == QLatin1String("right")) {
        QTest::mouseClick(&f.spin, Qt::RightButton, Qt::NoModifier, f.upButton());
    } else {
        const QPoint to = action == QLatin1String("release on down") ? f.downButton() : QPoint(-20, -20);
        QTest::mousePress(&f.spin, Qt::LeftButton, Qt::NoModifier, f.upButton());
        // The move comes before the release, as from a real mouse, so the input learns that the
        // pointer has left the button.
        QTest::mouseMove(&f.spin, to);
        QTest::mouseRelease(&f.spin, Qt::LeftButton, Qt::NoModifier, to);
    }

    QCOMPARE(f.spin.Text(), after);
    QCOMPARE(f.changes.count(), events);
    // The right button need not bring the focus, so that row is let off.
    QVERIFY(f.edit()->hasFocus() || action == QLatin1String("right"));
    QCOMPARE(f.edit()->cursorPosition(), qMin(cursor, int(after.size())));
    // -1 before and after if nothing was selected.
    QCOMPARE(f.edit()->selectionStart(), selStart);
    QCOMPARE(f.edit()->selectionLength(), selected);
}

// Holding a button: the first repeat 400 ms after the press, then one every
// 100 ms, plus the step on release. Timing on a shared machine only comes
// late, never early, so the bounds are tolerant upward.
void TestTAdvSpinEdit::holdingRepeats()
{
    Fixture f;
    QVERIFY(f.showAndFocus());
    // Starts at the minimum, with room for 70 steps up, so the upper bound cannot stop the
    // repeats.
    f.start(QStringLiteral("140"), 3, 0);

    QElapsedTimer clock;
    QList<qint64> at;
    // Notes the time of each step, measured from just before the press.
    connect(&f.spin, &TAdvSpinEdit::OnChange, &f.spin, [&] { at << clock.elapsed(); });

    clock.start();
    QTest::mousePress(&f.spin, Qt::LeftButton, Qt::NoModifier, f.upButton());
    QTest::qWait(350);
    // A press that stepped at once, or a repeat before 400 ms, would show here.
    QCOMPARE(at.size(), 0);
    QTRY_VERIFY_WITH_TIMEOUT(!at.isEmpty(), 2000);
    // Five milliseconds below the 400 are allowed for timers that are not exact.
    QVERIFY2(at.first() >= 395, qPrintable(QString::number(at.first())));
    // Waits for what is left of the first second, whatever the steps above have used.
    QTest::qWait(1000 - int(clock.elapsed()));
    const int held = int(at.size());
    // 400, 500, ... 1000 ms: seven at best.
    QVERIFY2(held >= 4 && held <= 7, qPrintable(QString::number(held)));
    // Each repeat restarts the timer when it fires, so the i-th comes no
    // sooner than 400 + 100 i ms after the press. (The gap between two
    // steps seen may be shorter: a step held up by a busy machine is seen
    // late, the next one on time.)
    for (int i = 1; i < held; ++i)
        QVERIFY2(at[i] >= 395 + 99 * i, qPrintable(QStringLiteral("repeat %1 at %2 ms").arg(i).arg(at[i])));
    // Each repeat is one step of 1: after six of them the field shows "146".
    QCOMPARE(f.spin.Text(), QString::number(140 + held));

    QTest::mouseRelease(&f.spin, Qt::LeftButton, Qt::NoModifier, f.upButton());
    // The release adds its step even after repeats, so a hold with six repeats moves the number by
    // seven.
    QCOMPARE(int(at.size()), held + 1);
    QCOMPARE(f.spin.Text(), QString::number(140 + held + 1));

    // Released: no more repeats.
    QTest::qWait(250);
    // Two more repeats would fit into the 250 ms if the timer were still running.
    QCOMPARE(int(at.size()), held + 1);
    QCOMPARE(f.edit()->cursorPosition(), 3);
}

void TestTAdvSpinEdit::holdingStopsAtTheBound()
{
    Fixture f;
    QVERIFY(f.showAndFocus());
    // Three steps below the upper bound, so the repeats reach it soon.
    f.start(QStringLiteral("207"), 0, 0);

    QTest::mousePress(&f.spin, Qt::LeftButton, Qt::NoModifier, f.upButton());
    QTRY_COMPARE_WITH_TIMEOUT(f.spin.Text(), QStringLiteral("210"), 3000);
    // 208, 209 and 210: one event for each.
    QCOMPARE(f.changes.count(), 3);
    // Time for about three more repeats at the bound, which must raise no event. The step on
    // release must raise none either.
    QTest::qWait(300);
    QTest::mouseRelease(&f.spin, Qt::LeftButton, Qt::NoModifier, f.upButton());
    QCOMPARE(f.spin.Text(), QStringLiteral("210"));
    QCOMPARE(f.changes.count(), 3);
}

void TestTAdvSpinEdit::holdingOffTheButtonPauses()
{
    Fixture f;
    QVERIFY(f.showAndFocus());
    // Far from the minimum, so only the pointer can stop the steps.
    f.start(QStringLiteral("180"), 0, 0);

    QTest::mousePress(&f.spin, Qt::LeftButton, Qt::NoModifier, f.downButton());
    QTRY_VERIFY_WITH_TIMEOUT(f.changes.count() >= 1, 2000);
    QTest::mouseMove(&f.spin, QPoint(5, 5)); // onto the text, still held
    // Read after the move, so a repeat that came just before it is counted in.
    const int steps = int(f.changes.count());
    // Long enough for three repeats if holding went on off the button.
    QTest::qWait(350);
    QCOMPARE(int(f.changes.count()), steps);

    QTest::mouseMove(&f.spin, f.downButton());
    // Back on the button, the steps go on without a new press.
    QTRY_VERIFY_WITH_TIMEOUT(f.changes.count() > steps, 2000);
    QTest::mouseMove(&f.spin, QPoint(5, 5));
    const int total = int(f.changes.count());
    QTest::mouseRelease(&f.spin, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    // Released off the button, so the usual step on release is left out.
    QCOMPARE(int(f.changes.count()), total);
    // All steps went down by 1 and each raised one event: after three of them the field shows
    // "177".
    QCOMPARE(f.spin.Text(), QString::number(180 - total));
}

// Widgets, focus and the clipboard need a full QApplication, which this macro creates.
QTEST_MAIN(TestTAdvSpinEdit)
#include "tst_tadvspinedit.moc"
