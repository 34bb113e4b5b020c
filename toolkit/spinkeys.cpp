/*
 * Sorts a key press by its key code first and, for other keys, by the text it carries. No state is
 * kept here: characters are judged against the current regional separators on each call.
 */
#include "spinkeys.h"

#include "regional.h"

#include <QKeyEvent>

namespace SpinKeys {

namespace {

bool isControlChar(QChar c)
{
    return c.unicode() < 0x20 || c.unicode() == 0x7f;
}

bool acceptedKeyText(const QKeyEvent *event, const QString &text)
{
    if (isControlChord(event)) {
        // Ctrl+M types a carriage return, which is refused like Enter.
        for (QChar c : text) {
            if (c.category() == QChar::Other_Format || c == QChar::CarriageReturn)
                return false;
        }
        return true;
    }
    return acceptedText(text);
}

} // namespace

bool acceptedChar(QChar c)
{
    if (c == QChar::CarriageReturn)
        return false;
    // Tested before the signs and number separators, so a clash ends in refusal: with '-' as date
    // separator, a typed minus is refused.
    if (c == Regional::DateSeparator() || c == Regional::TimeSeparator())
        return false;
    // Backspace, for one, carries a control character as its text and must reach the line edit.
    if (isControlChar(c))
        return true;
    const char16_t u = c.unicode();
    if ((u >= u'0' && u <= u'9') || u == u'+' || u == u'-')
        return true;
    return c == Regional::DecimalSeparator() || c == Regional::ThousandSeparator();
}

bool acceptedText(const QString &text)
{
    for (QChar c : text) {
        if (!acceptedChar(c))
            return false;
    }
    return true;
}

bool isControlChord(const QKeyEvent *event)
{
    // The exact match leaves out Ctrl+Alt, which AltGr can report, so its characters still face
    // acceptedText.
    const Qt::KeyboardModifiers m = event->modifiers() & ~Qt::KeypadModifier;
    return m == Qt::ControlModifier || m == (Qt::ControlModifier | Qt::ShiftModifier);
}

Action actionFor(const QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        return Action::Step;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return Action::Return;
    default:
        break;
    }
    const QString text = event->text();
    // Keys without text, such as Left or Home, pass.
    if (!text.isEmpty() && !acceptedKeyText(event, text))
        return Action::Refuse;
    return Action::Pass;
}

} // namespace SpinKeys
