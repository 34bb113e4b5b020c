/*
 * Colours are kept in the widget's palette, not in fields, so the getters also return inherited
 * ones. The click pair shares one flag, set by a left press and cleared by the next left release.
 */
#include "tcontrol.h"

#include <QMouseEvent>

TControl::TControl(QWidget *parent)
    : QWidget(parent)
{
}

QColor TControl::Color() const
{
    return palette().color(QPalette::Window);
}

void TControl::setColor(const QColor &color)
{
    setRoleColor(QPalette::Window, color);
}

QColor TControl::FontColor() const
{
    return palette().color(QPalette::WindowText);
}

void TControl::setFontColor(const QColor &color)
{
    setRoleColor(QPalette::WindowText, color);
}

void TControl::setRoleColor(QPalette::ColorRole role, const QColor &color)
{
    // An inherited colour equal to the new one still has to become our own.
    if (palette().isBrushSet(QPalette::Active, role) && palette().color(role) == color)
        return;
    QPalette pal = palette();
    pal.setColor(role, color);
    setPalette(pal);
    update();
}

void SetFontPixelSize(QWidget *widget, int px)
{
    // A font sized in points reports -1 here, so it never passes for one that already has a
    // positive pixel height.
    if (widget->font().pixelSize() == px)
        return;
    QFont f = widget->font();
    f.setPixelSize(px);
    widget->setFont(f);
}

bool TControl::clickPress(const QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_leftPressedInside = true;
    return false;
}

bool TControl::clickRelease(const QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return false;
    // The position is rounded first: in a control 100 pixels wide, x = 99.6 becomes 100, which is
    // outside.
    const bool click = m_leftPressedInside && rect().contains(event->position().toPoint());
    m_leftPressedInside = false;
    return click;
}
