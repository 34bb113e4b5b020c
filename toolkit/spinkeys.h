#pragma once
// The spin editor's key filter: which characters may be typed into its
// field and what a key press there does. Rules only, no widget.

#include <QChar>
#include <QString>

class QKeyEvent;

namespace SpinKeys {

// Whether one typed character may reach the text. The separators are read
// now, so that a change of the regional settings applies at once.
bool acceptedChar(QChar c);
bool acceptedText(const QString &text);

// Ctrl and Ctrl+Shift never insert text into a line edit (apart from
// formatting characters): such a key stands for a control character,
// like Ctrl+V does on every keyboard.
bool isControlChord(const QKeyEvent *event);

// What a key press in the field does.
enum class Action {
    Step,   // arrow and page keys: one step of the value
    Return, // Enter: on to the next input, or refused
    Refuse, // text that may not be typed: a beep
    Pass,   // everything else, as a line edit does it
};
Action actionFor(const QKeyEvent *event);

} // namespace SpinKeys
