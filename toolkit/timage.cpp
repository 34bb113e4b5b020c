#include "timage.h"

#include "jpeg.h"

#include <QEvent>
#include <QFile>
#include <QMouseEvent>
#include <QPainter>
#include <QtDebug>

#include <utility>

TImage::TImage(QWidget *parent)
    : TControl(parent)
{
    setAttribute(Qt::WA_NoSystemBackground);
}

TImage::~TImage()
{
    // The decode thread posts to this object: it must be over first.
    if (m_decoding.valid())
        m_decoding.wait();
}

namespace {

// Reads one JPEG file and its header: the bytes to decode and the picture's
// size, or no bytes and the reason.
QByteArray readPictureFile(const QString &path, QSize *size, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot open %1").arg(path);
        return QByteArray();
    }
    QByteArray data = file.readAll();
    QString why;
    *size = Jpeg::Size(data, &why);
    if (size->isValid())
        return data;
    *error = QStringLiteral("%1: %2").arg(path, why);
    return QByteArray();
}

// Decodes what readPictureFile gave; a null image and the reason on failure.
QImage decodePicture(const QString &path, const QByteArray &data, QString *error)
{
    QString why;
    // The smallest format that draws the same pixels: one byte a pixel for a
    // picture in neutral tones, even from a colour stream, else three.
    QImage image = Jpeg::Decode(data, &why, QImage::Format_Grayscale8);
    if (image.isNull())
        *error = QStringLiteral("%1: %2").arg(path, why);
    return image;
}

// Reads and decodes one JPEG file, here and now.
QImage readPicture(const QString &path, QString *error)
{
    QSize size;
    const QByteArray data = readPictureFile(path, &size, error);
    return data.isEmpty() ? QImage() : decodePicture(path, data, error);
}

} // namespace

void TImage::setPicture(const QString &path)
{
    if (path == m_picture)
        return;
    m_decoding = {}; // waits for a decode still running
    m_picture = path;
    m_size = QSize();
    m_image = QImage();
    m_image2x = QImage();
    m_twinLooked = false;
    m_error.clear();
    if (!path.isEmpty()) {
        QByteArray data = readPictureFile(path, &m_size, &m_error);
        if (data.isEmpty()) {
            warnNotShown();
        } else {
#if QT_CONFIG(thread)
            // Where no thread can be started, it decodes when first needed.
            const auto policy = std::launch::async | std::launch::deferred;
#else
            // Built without threads (for a web page), the combined policy
            // would wait forever for a thread that cannot start.
            const auto policy = std::launch::deferred;
#endif
            m_decoding = std::async(policy, [this, path, data = std::move(data)]() mutable {
                Decoded decoded;
                // The stream goes as soon as it is decoded.
                decoded.image = decodePicture(path, std::exchange(data, QByteArray()), &decoded.error);
                // Taken over at the latest when the event loop next runs.
                QMetaObject::invokeMethod(this, &TImage::settle, Qt::QueuedConnection);
                return decoded;
            });
        }
    }
    setAttribute(Qt::WA_OpaquePaintEvent, m_size.isValid());
    applySize();
    update();
}

void TImage::settle()
{
    if (!m_decoding.valid())
        return;
    Decoded decoded = m_decoding.get();
    m_image = std::move(decoded.image);
    if (m_image.isNull()) {
        m_error = decoded.error;
        warnNotShown();
        setAttribute(Qt::WA_OpaquePaintEvent, false);
        update();
    }
}

void TImage::warnNotShown() const
{
    qWarning("%s: picture not shown: %s", qPrintable(objectName()), qPrintable(m_error));
}

// Looking is not changing: the decode thread's result is taken over first.
const QImage &TImage::image() const
{
    const_cast<TImage *>(this)->settle();
    return m_image;
}

QString TImage::pictureError() const
{
    const_cast<TImage *>(this)->settle();
    return m_error;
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
    else if (m_autoSize && m_size.isValid())
        resize(m_size);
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
    settle();
    if (m_image.isNull() || devicePixelRatio <= 1)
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
    if (!m_size.isValid())
        return;
    QPainter painter(this);
    const qreal dpr = painter.device()->devicePixelRatioF();
    const QImage &image = imageFor(dpr);
    if (image.isNull())
        return;
    painter.setClipRect(event->rect());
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
