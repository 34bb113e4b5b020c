#include "spinlineedit.h"

#include "spinkeys.h"

#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>

namespace {

// Focus that goes to a popup (the context menu) or away with the whole
// window (another program was activated) has not left the input.
bool leavesInput(Qt::FocusReason reason)
{
    return reason != Qt::ActiveWindowFocusReason
        && reason != Qt::PopupFocusReason
        && reason != Qt::MenuBarFocusReason;
}

} // namespace

SpinLineEdit::SpinLineEdit(QWidget *parent)
    : QLineEdit(parent)
{
    // An on-screen keyboard offers digits and the separators.
    setInputMethodHints(Qt::ImhFormattedNumbersOnly | Qt::ImhNoPredictiveText);
}

void SpinLineEdit::keyPressEvent(QKeyEvent *event)
{
    switch (SpinKeys::actionFor(event)) {
    case SpinKeys::Action::Step:
        event->accept();
        if (onStepKey)
            onStepKey(event->key());
        return;
    case SpinKeys::Action::Return:
        event->accept();
        if (returnIsTab && returnIsTab())
            focusNextChild();
        else
            refuse();
        return;
    case SpinKeys::Action::Refuse:
        event->accept();
        refuse();
        return;
    case SpinKeys::Action::Pass:
        break;
    }
    QLineEdit::keyPressEvent(event);
}

void SpinLineEdit::inputMethodEvent(QInputMethodEvent *event)
{
    if (event->commitString().isEmpty() || SpinKeys::acceptedText(event->commitString())) {
        QLineEdit::inputMethodEvent(event);
        return;
    }
    refuse();
    QInputMethodEvent withoutCommit(event->preeditString(), event->attributes());
    QLineEdit::inputMethodEvent(&withoutCommit);
    event->accept();
}

void SpinLineEdit::focusInEvent(QFocusEvent *event)
{
    // A line edit selects everything when tabbed into; without AutoSelect
    // the caret and selection stay as they were.
    const Qt::FocusReason reason = event->reason();
    const bool selectsAll = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason
        || reason == Qt::ShortcutFocusReason;
    if (selectsAll && autoSelect && !autoSelect()) {
        QFocusEvent plain(QEvent::FocusIn, Qt::OtherFocusReason);
        QLineEdit::focusInEvent(&plain);
        return;
    }
    QLineEdit::focusInEvent(event);
}

void SpinLineEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    if (onLeave && leavesInput(event->reason()))
        onLeave();
}

void SpinLineEdit::refuse()
{
    if (onRefused)
        onRefused();
}
