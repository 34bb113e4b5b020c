/*
 * Caption and bevel are painted from the stored values, so each setter just stores a changed value
 * and asks for a repaint. A press goes to clickPress and the release to clickRelease, whose result
 * decides whether OnClick is emitted.
 */
#include "tpanel.h"

#include <QMouseEvent>
#include <QPainter>

TPanel::TPanel(QWidget *parent)
    : TControl(parent)
{
    setAutoFillBackground(true);
}

void TPanel::setCaption(const QString &caption)
{
    if (caption == m_caption)
        return;
    m_caption = caption;
    update();
}

void TPanel::setBevelOuter(TBevel bevel)
{
    if (bevel == m_bevel)
        return;
    m_bevel = bevel;
    update();
}

void TPanel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QRect r = rect();
    if (m_bevel != bvNone) {
        const QColor light = Qt::white;
        const QColor dark = Qt::gray;
        const QColor topLeft = m_bevel == bvRaised ? light : dark;
        const QColor bottomRight = m_bevel == bvRaised ? dark : light;
        p.setPen(topLeft);
        // In a 100 by 40 box this line stops at x = 98: the top-right corner pixel, like the
        // bottom-left one, belongs to the other colour.
        p.drawLine(r.left(), r.top(), r.right() - 1, r.top());
        p.drawLine(r.left(), r.top(), r.left(), r.bottom() - 1);
        p.setPen(bottomRight);
        p.drawLine(r.left(), r.bottom(), r.right(), r.bottom());
        p.drawLine(r.right(), r.top(), r.right(), r.bottom());
    }
    if (!m_caption.isEmpty()) {
        p.setPen(FontColor());
        p.setFont(font());
        p.drawText(r, Qt::AlignCenter | Qt::TextSingleLine, m_caption);
    }
}

void TPanel::mousePressEvent(QMouseEvent *event)
{
    clickPress(event);
    // The base handler ignores the press, so it travels on to the parent widget as well.
    QWidget::mousePressEvent(event);
}

void TPanel::mouseReleaseEvent(QMouseEvent *event)
{
    if (clickRelease(event))
        emit OnClick();
}
