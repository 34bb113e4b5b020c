#include "timage.h"

#include "jpeg.h"

#include <QEvent>
#include <QFile>
#include <QMouseEvent>
#include <QPainter>
#include <QtDebug>

TImage::TImage(QWidget *parent)
    : TControl(parent)
{
    setAttribute(Qt::WA_NoSystemBackground);
}

namespace {

// Reads and decodes one JPEG file; a null image and the reason on failure.
QImage readPicture(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot open %1").arg(path);
        return QImage();
    }
    QString why;
    QImage image = Jpeg::Decode(file.readAll(), &why);
    if (image.isNull())
        *error = QStringLiteral("%1: %2").arg(path, why);
    return image;
}

} // namespace

void TImage::setPicture(const QString &path)
{
    if (path == m_picture)
        return;
    m_picture = path;
    m_image = QImage();
    m_image2x = QImage();
    m_twinLooked = false;
    m_error.clear();
    if (!path.isEmpty()) {
        m_image = readPicture(path, &m_error);
        if (m_image.isNull())
            qWarning("%s: picture not shown: %s", qPrintable(objectName()), qPrintable(m_error));
    }
    setAttribute(Qt::WA_OpaquePaintEvent, !m_image.isNull());
    applySize();
    update();
}

void TImage::setAutoSize(bool on)
{
    if (on == m_autoSize)
        return;
    m_autoSize = on;
    applySize();
}

void TImage::setAlign(TAlign align)
{
    if (align == m_align)
        return;
    if (m_align == alClient && parentWidget())
        parentWidget()->removeEventFilter(this);
    m_align = align;
    if (m_align == alClient && parentWidget())
        parentWidget()->installEventFilter(this);
    applySize();
}

void TImage::applySize()
{
    if (m_align == alClient && parentWidget())
        setGeometry(parentWidget()->rect());
    else if (m_autoSize && !m_image.isNull())
        resize(m_image.size());
}

bool TImage::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        applySize();
    return QWidget::eventFilter(watched, event);
}

QString TImage::twinPath(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    if (dot <= slash)
        return path + QLatin1String("@2x");
    return path.left(dot) + QLatin1String("@2x") + path.mid(dot);
}

const QImage &TImage::imageFor(qreal devicePixelRatio)
{
    if (devicePixelRatio <= 1)
        return m_image;
    if (!m_twinLooked) {
        m_twinLooked = true;
        const QString path = twinPath(m_picture);
        // Most pictures have no twin; that is not worth a word.
        if (QFile::exists(path)) {
            QString why;
            QImage twin = readPicture(path, &why);
            if (twin.isNull()) {
                qWarning("%s: %s", qPrintable(objectName()), qPrintable(why));
            } else if (twin.size() != m_image.size() * 2) {
                // A twin of another size would change the layout: the 1x picture stays.
                qWarning("%s: %s is %dx%d, not twice %dx%d", qPrintable(objectName()), qPrintable(path),
                         twin.width(), twin.height(), m_image.width(), m_image.height());
            } else {
                twin.setDevicePixelRatio(2);
                m_image2x = twin;
            }
        }
    }
    return m_image2x.isNull() ? m_image : m_image2x;
}

void TImage::paintEvent(QPaintEvent *event)
{
    if (m_image.isNull())
        return;
    QPainter painter(this);
    painter.setClipRect(event->rect());
    const qreal dpr = painter.device()->devicePixelRatioF();
    const QImage &image = imageFor(dpr);
    // At 2x the twin is copied pixel for pixel; at other densities it is
    // resampled, and filtering keeps its thin lines from breaking up.
    if (image.devicePixelRatio() != dpr)
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QPoint(0, 0), image);
}

// Positions come from the global pointer position and the window's last
// known place: on X11 the place the window was moved to arrives late, and a
// position relative to the stale place makes a drag overshoot.
QPoint TImage::localPosition(const QMouseEvent *event) const
{
    const QWidget *win = window();
    const QPoint inWindow = win == this ? QPoint() : mapTo(win, QPoint(0, 0));
    return event->globalPosition().toPoint() - win->geometry().topLeft() - inWindow;
}

void TImage::mousePressEvent(QMouseEvent *event)
{
    clickPress(event);
    const QPoint p = localPosition(event);
    emit OnMouseDown(event->button(), event->modifiers(), p.x(), p.y());
}

void TImage::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint p = localPosition(event);
    emit OnMouseMove(event->buttons(), event->modifiers(), p.x(), p.y());
}

void TImage::mouseReleaseEvent(QMouseEvent *event)
{
    if (clickRelease(event))
        emit OnClick();
}
