#include "accessibility.h"

#include "tadvspinedit.h"
#include "timage.h"
#include "tlabel.h"
#include "tpanel.h"
#include "tpdjrotolabel.h"

#include <QAccessibleWidget>
#include <QLineEdit>

namespace {

// Every rotated label of this program shows a length in centimetres.
const char LabelUnit[] = " cm";

QString nameOr(const QWidget *w, const QString &fallback)
{
    const QString name = w->accessibleName();
    return name.isEmpty() ? fallback : name;
}

class RotoLabelAccessible : public QAccessibleWidget
{
public:
    explicit RotoLabelAccessible(TPDJRotoLabel *label)
        : QAccessibleWidget(label, QAccessible::StaticText)
    {
    }

    QString text(QAccessible::Text t) const override
    {
        const QString caption = label()->Caption();
        switch (t) {
        case QAccessible::Name:
            return nameOr(label(), caption);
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

// The field inside takes the focus, so a reader announces the field: it
// must carry the editor's name. A name of its own is left alone.
void forwardName(TAdvSpinEdit *spin)
{
    QLineEdit *field = spin->editor();
    if (field && field->accessibleName().isEmpty() && !spin->accessibleName().isEmpty())
        field->setAccessibleName(spin->accessibleName());
}

class SpinEditAccessible : public QAccessibleWidget, public QAccessibleValueInterface
{
public:
    explicit SpinEditAccessible(TAdvSpinEdit *spin)
        : QAccessibleWidget(spin, QAccessible::SpinBox)
    {
        forwardName(spin);
    }

    void *interface_cast(QAccessible::InterfaceType t) override
    {
        if (t == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface *>(this);
        return QAccessibleWidget::interface_cast(t);
    }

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

private:
    TAdvSpinEdit *spin() const { return static_cast<TAdvSpinEdit *>(widget()); }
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
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return nameOr(widget(), static_cast<TLabel *>(widget())->Caption());
        return QAccessibleWidget::text(t);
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
    return nullptr;
}

} // namespace

void Accessibility::Install()
{
    QAccessible::installFactory(factory);
}
