#include "tpdjrotolabel.h"

#include "tcontrol.h"

#include <QAccessible>
#include <QEnterEvent>
#include <QMouseEvent>
#include <QPainter>

TPDJRotoLabel::TPDJRotoLabel(QWidget *parent)
    : QWidget(parent)
    , m_color(palette().color(QPalette::Window))
{
    // The label fills its whole box, so nothing beneath needs painting first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Swallow bare pointer moves too, so the picture beneath never sees them.
    setMouseTracking(true);
}

QString TPDJRotoLabel::Caption() const
{
    return m_caption;
}

void TPDJRotoLabel::setCaption(const QString &caption)
{
    // Every refresh rewrites all labels; unchanged ones must not repaint.
    if (caption == m_caption)
        return;
    m_caption = caption;
    m_captionWidth = -1;
    update();
    // A reader's name of the label carries the estimate: it is renewed.
    if (QAccessible::isActive()) {
        QAccessibleEvent event(this, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&event);
    }
}

int TPDJRotoLabel::FontPixelSize() const
{
    return font().pixelSize();
}

void TPDJRotoLabel::setFontPixelSize(int px)
{
    SetFontPixelSize(this, px); // changeEvent re-measures and repaints
}

QColor TPDJRotoLabel::FontColor() const
{
    return m_fontColor;
}

void TPDJRotoLabel::setFontColor(const QColor &c)
{
    if (c == m_fontColor)
        return;
    m_fontColor = c;
    update();
}

QColor TPDJRotoLabel::Color() const
{
    return m_color;
}

void TPDJRotoLabel::setColor(const QColor &c)
{
    // A colour of its own means the label no longer follows its parent.
    if (c == m_color && !m_parentColor)
        return;
    m_color = c;
    m_parentColor = false;
    update();
}

bool TPDJRotoLabel::ParentColor() const
{
    return m_parentColor;
}

void TPDJRotoLabel::setParentColor(bool on)
{
    if (on == m_parentColor)
        return;
    m_parentColor = on;
    update();
}

TPDJRotoLabel::TUgao TPDJRotoLabel::Angle() const
{
    return m_angle;
}

void TPDJRotoLabel::setAngle(TUgao a)
{
    if (a == m_angle)
        return;
    m_angle = a;
    update();
}

bool TPDJRotoLabel::Transparent() const
{
    return m_transparent;
}

void TPDJRotoLabel::setTransparent(bool on)
{
    // Kept for the layout; every label of the program paints opaque.
    m_transparent = on;
}

bool TPDJRotoLabel::Text3D() const
{
    return m_text3D;
}

void TPDJRotoLabel::setText3D(bool on)
{
    // Kept for the layout; the caption is always drawn flat.
    m_text3D = on;
}

// Measured at paint time only: a label is built with the default font and
// then given its own, and captions change on hidden panels; measuring each
// of those would load fonts nobody sees.
void TPDJRotoLabel::ensureMetrics()
{
    if (!m_metrics) {
        m_metrics.emplace(font());
        // The text cell is exactly ascent + descent; height() is computed on
        // its own and is not guaranteed to equal that sum.
        m_ascent = m_metrics->ascent();
        m_descent = m_metrics->descent();
        m_captionWidth = -1;
    }
    if (m_captionWidth < 0)
        m_captionWidth = m_metrics->horizontalAdvance(m_caption);
}

void TPDJRotoLabel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QWidget *parent = parentWidget();
    const QColor fill = m_parentColor && parent ? parent->palette().color(QPalette::Window)
                      : m_parentColor           ? palette().color(QPalette::Window)
                                                : m_color;
    p.fillRect(rect(), fill);
    if (m_caption.isEmpty())
        return;

    // The painter starts with the widget's font and a transparent background
    // mode; the paint system already limits drawing to the box.
    ensureMetrics();
    p.setPen(m_fontColor);
    const int W = width();
    const int H = height();
    const int w = m_captionWidth;
    const int h = m_ascent + m_descent;
    // Integer halving truncates toward zero, which centres an oversized
    // caption on its box.
    switch (m_angle) {
    case ag0:
        p.drawText((W - w) / 2, (H - h) / 2 + m_ascent, m_caption);
        break;
    case ag90:
        // Reading bottom to top: the cell's top-left corner ends at the
        // bottom left.
        p.translate((W - h) / 2, H - (H - w) / 2);
        p.rotate(-90);
        p.drawText(0, m_ascent, m_caption);
        break;
    case ag180:
        p.translate(W - (W - w) / 2, H - (H - h) / 2);
        p.rotate(180);
        p.drawText(0, m_ascent, m_caption);
        break;
    case ag270:
        p.translate(W - (W - h) / 2, (H - w) / 2);
        p.rotate(90);
        p.drawText(0, m_ascent, m_caption);
        break;
    default:
        // Diagonals: the cell turned about the box centre.
        p.translate(W / 2.0, H / 2.0);
        p.rotate(-45.0 * m_angle);
        p.drawText(QPointF(-w / 2.0, -h / 2.0 + m_ascent), m_caption);
        break;
    }
}

void TPDJRotoLabel::changeEvent(QEvent *event)
{
    switch (event->type()) {
    case QEvent::FontChange:
        m_metrics.reset();
        update();
        break;
    case QEvent::PaletteChange:
    case QEvent::ParentChange:
        if (m_parentColor)
            update();
        break;
    default:
        break;
    }
    QWidget::changeEvent(event);
}

void TPDJRotoLabel::enterEvent(QEnterEvent *)
{
    emit OnMouseEnter();
}

void TPDJRotoLabel::leaveEvent(QEvent *)
{
    emit OnMouseExit();
}

// The label takes the pointer: its events stop here instead of reaching the
// picture beneath.
void TPDJRotoLabel::mousePressEvent(QMouseEvent *event)
{
    event->accept();
}

void TPDJRotoLabel::mouseMoveEvent(QMouseEvent *event)
{
    event->accept();
}

void TPDJRotoLabel::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
}

void TPDJRotoLabel::mouseDoubleClickEvent(QMouseEvent *event)
{
    event->accept();
}
