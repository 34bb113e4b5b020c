/*
 * Draws one line of text over an optional background fill: the setters store a changed value and
 * schedule a repaint, and paintEvent reads it all back.
 */
#include "tlabel.h"

#include <QAccessible>
#include <QPainter>

TLabel::TLabel(QWidget *parent)
    : TControl(parent)
{
    // Qt then leaves the box unerased before paintEvent, so a transparent label shows what lies
    // beneath.
    setAttribute(Qt::WA_NoSystemBackground);
}

void TLabel::setCaption(const QString &caption)
{
    if (caption == m_caption)
        return;
    m_caption = caption;
    update();
    // The title line changes with the view: readers follow it.
    if (QAccessible::isActive()) {
        QAccessibleEvent event(this, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&event);
    }
}

void TLabel::setAlignment(Qt::Alignment alignment)
{
    if (alignment == m_alignment)
        return;
    m_alignment = alignment;
    update();
}

void TLabel::setTransparent(bool on)
{
    if (on == m_transparent)
        return;
    m_transparent = on;
    update();
}

void TLabel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    if (!m_transparent)
        p.fillRect(rect(), Color());
    if (m_caption.isEmpty())
        return;
    p.setPen(FontColor());
    p.setFont(font());
    // Text sits at the top of its box, aligned horizontally as asked.
    const Qt::Alignment h = m_alignment & Qt::AlignHorizontal_Mask;
    // An alignment with vertical flags only, such as Qt::AlignVCenter, masks to zero and falls
    // back to left; line breaks in the caption are drawn as spaces.
    p.drawText(rect(), int(h ? h : Qt::AlignLeft) | Qt::AlignTop | Qt::TextSingleLine, m_caption);
}
