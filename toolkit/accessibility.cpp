#include "accessibility.h"

#include "accessibility_bridge.h"
#include "tadvspinedit.h"
#include "timage.h"
#include "tlabel.h"
#include "tpanel.h"
#include "tpdjrotolabel.h"

#include <QAccessibleWidget>
#include <QApplication>
#include <QEvent>
#include <QLineEdit>

namespace {

// Every rotated label of this program shows a length in centimetres.
const char LabelUnit[] = " cm";

QString nameOr(const QWidget *w, const QString &fallback)
{
    const QString name = w->accessibleName();
    return name.isEmpty() ? fallback : name;
}

// Shows and hides of a control a reader has met, passed on to the bridge.
// Each control hears of its own: Qt sends one to every control of a panel
// shown or hidden. The window system's own (minimising) are left alone.
class VisibilityWatcher : public QObject
{
public:
    static void Watch(QWidget *w)
    {
        static VisibilityWatcher *watcher = new VisibilityWatcher(qApp);
        w->installEventFilter(watcher);
    }

protected:
    bool eventFilter(QObject *object, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if ((type == QEvent::Show || type == QEvent::Hide) && !event->spontaneous())
            Accessibility::AnnounceVisible(object, type == QEvent::Show);
        return false;
    }

private:
    using QObject::QObject;
};

class RotoLabelAccessible : public QAccessibleWidget
{
public:
    explicit RotoLabelAccessible(TPDJRotoLabel *label)
        : QAccessibleWidget(label, QAccessible::StaticText)
    {
        VisibilityWatcher::Watch(label);
    }

    // Readers read a label's name, and flat review reads nothing else: the
    // name carries the length ("Altura dos olhos: 131,0 cm").
    QString text(QAccessible::Text t) const override
    {
        const QString caption = label()->Caption();
        switch (t) {
        case QAccessible::Name: {
            const QString name = label()->accessibleName();
            if (caption.isEmpty())
                return name;
            if (name.isEmpty())
                return valueText(caption);
            return name + QLatin1String(": ") + valueText(caption);
        }
        case QAccessible::Value:
            return valueText(caption);
        case QAccessible::Description: {
            const QString own = label()->accessibleDescription();
            return own.isEmpty() ? valueText(caption) : own;
        }
        default:
            return QAccessibleWidget::text(t);
        }
    }

private:
    TPDJRotoLabel *label() const { return static_cast<TPDJRotoLabel *>(widget()); }
    static QString valueText(const QString &caption)
    {
        return caption.isEmpty() ? QString() : caption + QLatin1String(LabelUnit);
    }
};

// The text field inside gets a name too, for whoever asks it directly.
void forwardName(TAdvSpinEdit *spin)
{
    QLineEdit *field = spin->editor();
    if (field && field->accessibleName().isEmpty() && !spin->accessibleName().isEmpty())
        field->setAccessibleName(spin->accessibleName());
}

// The editor holds the focus, so it is what a reader announces: a spin box
// with its name and value, whose text can be read and edited as the field's
// (as Qt's own spin boxes do). The field is not a child of its own, or a
// reader would find the number twice.
class SpinEditAccessible : public QAccessibleWidget,
                           public QAccessibleValueInterface,
                           public QAccessibleTextInterface,
                           public QAccessibleEditableTextInterface
{
public:
    explicit SpinEditAccessible(TAdvSpinEdit *spin)
        : QAccessibleWidget(spin, QAccessible::SpinBox)
    {
        forwardName(spin);
        VisibilityWatcher::Watch(spin);
    }

    void *interface_cast(QAccessible::InterfaceType t) override
    {
        switch (t) {
        case QAccessible::ValueInterface:
            return static_cast<QAccessibleValueInterface *>(this);
        case QAccessible::TextInterface:
            return fieldText() ? static_cast<QAccessibleTextInterface *>(this) : nullptr;
        case QAccessible::EditableTextInterface:
            return fieldText() ? static_cast<QAccessibleEditableTextInterface *>(this) : nullptr;
        default:
            return QAccessibleWidget::interface_cast(t);
        }
    }

    int childCount() const override { return 0; }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return spin()->Text();
        return QAccessibleWidget::text(t);
    }

    QVariant currentValue() const override { return spin()->Value(); }
    void setCurrentValue(const QVariant &value) override { spin()->setValue(value.toInt()); }
    QVariant maximumValue() const override { return spin()->MaxValue(); }
    QVariant minimumValue() const override { return spin()->MinValue(); }
    QVariant minimumStepSize() const override { return spin()->Increment(); }

    // The text, read through the field's own interface.
    void selection(int i, int *start, int *end) const override { fieldText()->selection(i, start, end); }
    int selectionCount() const override { return fieldText()->selectionCount(); }
    void addSelection(int start, int end) override { fieldText()->addSelection(start, end); }
    void removeSelection(int i) override { fieldText()->removeSelection(i); }
    void setSelection(int i, int start, int end) override { fieldText()->setSelection(i, start, end); }
    int cursorPosition() const override { return fieldText()->cursorPosition(); }
    void setCursorPosition(int position) override { fieldText()->setCursorPosition(position); }
    QString text(int start, int end) const override { return fieldText()->text(start, end); }
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType b, int *start, int *end) const override
    {
        return fieldText()->textBeforeOffset(offset, b, start, end);
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType b, int *start, int *end) const override
    {
        return fieldText()->textAfterOffset(offset, b, start, end);
    }
    QString textAtOffset(int offset, QAccessible::TextBoundaryType b, int *start, int *end) const override
    {
        return fieldText()->textAtOffset(offset, b, start, end);
    }
    int characterCount() const override { return fieldText()->characterCount(); }
    QRect characterRect(int offset) const override { return fieldText()->characterRect(offset); }
    int offsetAtPoint(const QPoint &point) const override { return fieldText()->offsetAtPoint(point); }
    void scrollToSubstring(int start, int end) override { fieldText()->scrollToSubstring(start, end); }

    // One run without attributes over the whole text. Qt's line edit answers
    // an empty run, and a reader that reads by runs then drops the last digit.
    QString attributes(int, int *start, int *end) const override
    {
        *start = 0;
        *end = characterCount();
        return QString();
    }

    // A reader's edits go through the same character rules as typing.
    void deleteText(int start, int end) override
    {
        if (!spin()->ReadOnly())
            fieldEdit()->deleteText(start, end);
    }
    void insertText(int offset, const QString &text) override
    {
        if (acceptsEdit(text))
            fieldEdit()->insertText(offset, text);
    }
    void replaceText(int start, int end, const QString &text) override
    {
        if (acceptsEdit(text))
            fieldEdit()->replaceText(start, end, text);
    }

private:
    TAdvSpinEdit *spin() const { return static_cast<TAdvSpinEdit *>(widget()); }
    QAccessibleInterface *field() const { return QAccessible::queryAccessibleInterface(spin()->editor()); }
    QAccessibleTextInterface *fieldText() const
    {
        QAccessibleInterface *f = field();
        return f ? f->textInterface() : nullptr;
    }
    QAccessibleEditableTextInterface *fieldEdit() const { return field()->editableTextInterface(); }
    bool acceptsEdit(const QString &text) const
    {
        if (spin()->ReadOnly() || !fieldEdit())
            return false;
        if (TAdvSpinEdit::AcceptsText(text))
            return true;
        QApplication::beep();
        return false;
    }
};

// Pictures and panels. A hot spot (a picture control without a picture) and
// a panel with a caption are used by clicking them: pressing them from a
// reader raises the same OnClick as a click does.
class ClickableAccessible : public QAccessibleWidget
{
public:
    explicit ClickableAccessible(QWidget *w)
        : QAccessibleWidget(w)
    {
        VisibilityWatcher::Watch(w);
    }

    QAccessible::Role role() const override
    {
        if (auto *image = qobject_cast<TImage *>(widget()))
            return image->Picture().isEmpty() ? QAccessible::Button : QAccessible::Graphic;
        return caption().isEmpty() ? QAccessible::Pane : QAccessible::Button;
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return nameOr(widget(), caption());
        return QAccessibleWidget::text(t);
    }

    QStringList actionNames() const override
    {
        if (role() == QAccessible::Button)
            return {pressAction()};
        return QAccessibleWidget::actionNames();
    }

    void doAction(const QString &action) override
    {
        if (action == pressAction() && role() == QAccessible::Button) {
            if (widget()->isEnabled())
                QMetaObject::invokeMethod(widget(), "OnClick");
            return;
        }
        QAccessibleWidget::doAction(action);
    }

private:
    QString caption() const
    {
        auto *panel = qobject_cast<TPanel *>(widget());
        return panel ? panel->Caption() : QString();
    }
};

class LabelAccessible : public QAccessibleWidget
{
public:
    explicit LabelAccessible(TLabel *label)
        : QAccessibleWidget(label, QAccessible::StaticText)
    {
        VisibilityWatcher::Watch(label);
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return nameOr(widget(), static_cast<TLabel *>(widget())->Caption());
        return QAccessibleWidget::text(t);
    }
};

// A picture without a name is the window's painted frame: decoration. The
// hot spots over it carry what it shows, so readers never meet it.
bool isDecoration(const QAccessibleInterface *iface)
{
    auto *image = qobject_cast<TImage *>(iface->object());
    return image && !image->Picture().isEmpty() && image->accessibleName().isEmpty();
}

// A plain top-level widget, as Qt presents it, without its decoration.
class WindowAccessible : public QAccessibleWidget
{
public:
    using QAccessibleWidget::QAccessibleWidget;

    int childCount() const override { return int(shown().size()); }
    QAccessibleInterface *child(int index) const override
    {
        const QList<QAccessibleInterface *> children = shown();
        return index >= 0 && index < children.size() ? children.at(index) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        return int(shown().indexOf(const_cast<QAccessibleInterface *>(child)));
    }

private:
    QList<QAccessibleInterface *> shown() const
    {
        QList<QAccessibleInterface *> children;
        const int n = QAccessibleWidget::childCount();
        for (int i = 0; i < n; ++i) {
            QAccessibleInterface *c = QAccessibleWidget::child(i);
            if (c && !isDecoration(c))
                children.append(c);
        }
        return children;
    }
};

QAccessibleInterface *factory(const QString &className, QObject *object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    if (className == QLatin1String("TPDJRotoLabel"))
        return new RotoLabelAccessible(static_cast<TPDJRotoLabel *>(object));
    if (className == QLatin1String("TAdvSpinEdit"))
        return new SpinEditAccessible(static_cast<TAdvSpinEdit *>(object));
    if (className == QLatin1String("TImage") || className == QLatin1String("TPanel"))
        return new ClickableAccessible(static_cast<QWidget *>(object));
    if (className == QLatin1String("TLabel"))
        return new LabelAccessible(static_cast<TLabel *>(object));
    // Reached for a window of ours once its own class had no interface.
    if (className == QLatin1String("QWidget") && static_cast<QWidget *>(object)->isWindow())
        return new WindowAccessible(static_cast<QWidget *>(object));
    return nullptr;
}

} // namespace

void Accessibility::Install()
{
    QAccessible::installFactory(factory);
}
