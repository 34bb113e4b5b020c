#include "tpanel.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>

TPanel::TPanel(QWidget *parent)
    : QWidget(parent)
{
    setAutoFillBackground(true);
}

void TPanel::setVisible(bool visible)
{
    if (!visible && !isWindow()) {
        QWidget *focused = QApplication::focusWidget();
        if (focused && isAncestorOf(focused))
            window()->setFocus(Qt::OtherFocusReason);
    }
    QWidget::setVisible(visible);
}

void TPanel::setCaption(const QString &caption)
{
    if (caption == m_caption)
        return;
    m_caption = caption;
    update();
}

QColor TPanel::Color() const
{
    return palette().color(QPalette::Window);
}

void TPanel::setColor(const QColor &color)
{
    if (palette().isBrushSet(QPalette::Active, QPalette::Window) && color == Color())
        return;
    QPalette pal = palette();
    pal.setColor(QPalette::Window, color);
    setPalette(pal);
    update();
}

QColor TPanel::FontColor() const
{
    return palette().color(QPalette::WindowText);
}

void TPanel::setFontColor(const QColor &color)
{
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, color);
    setPalette(pal);
    update();
}

void TPanel::setFontPixelSize(int px)
{
    QFont f = font();
    f.setPixelSize(px);
    setFont(f);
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
    if (event->button() == Qt::LeftButton)
        m_leftPressedInside = true;
    QWidget::mousePressEvent(event);
}

void TPanel::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const bool click = m_leftPressedInside && rect().contains(event->position().toPoint());
    m_leftPressedInside = false;
    if (click)
        emit OnClick();
}
