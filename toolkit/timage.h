#pragma once
// Picture control: draws a JPEG picture unscaled from its top-left corner,
// clipped by its box. Without a picture it is an invisible hot spot that
// only catches the pointer.
//
// On a screen denser than 1x, a picture "X.jpg" with a twin "X@2x.jpg" of
// twice the size is drawn from the twin, at the same logical size; the twin
// is decoded at its first such paint, never on a 1x screen.

#include <QImage>
#include "tcontrol.h"

class TImage : public TControl
{
    Q_OBJECT
    Q_PROPERTY(QString Picture READ Picture WRITE setPicture)
    Q_PROPERTY(bool AutoSize READ AutoSize WRITE setAutoSize)
    Q_PROPERTY(TAlign Align READ Align WRITE setAlign)

public:
    enum TAlign { alNone, alClient };
    Q_ENUM(TAlign)

    explicit TImage(QWidget *parent = nullptr);

    // Resource path of a JPEG stream (":/..."), decoded with libjpeg when set.
    QString Picture() const { return m_picture; }
    void setPicture(const QString &path);
    bool AutoSize() const { return m_autoSize; }
    void setAutoSize(bool on);
    TAlign Align() const { return m_align; }
    void setAlign(TAlign align);

    const QImage &image() const { return m_image; }
    // The twin as decoded so far: null until a paint on a denser screen
    // needed it, and null when there is none.
    const QImage &image2x() const { return m_image2x; }
    // Where the twin of a picture path would be: "X.jpg" -> "X@2x.jpg".
    static QString twinPath(const QString &path);
    // Why the picture could not be shown; empty when it was.
    QString pictureError() const { return m_error; }

signals:
    void OnClick();
    // X and Y are relative to the control's top-left corner.
    void OnMouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y);
    void OnMouseMove(Qt::MouseButtons Buttons, Qt::KeyboardModifiers Shift, int X, int Y);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPoint localPosition(const QMouseEvent *event) const;
    void applySize();
    const QImage &imageFor(qreal devicePixelRatio);

    QString m_picture;
    QImage m_image;
    QImage m_image2x;
    bool m_twinLooked = false;
    QString m_error;
    bool m_autoSize = false;
    TAlign m_align = alNone;
};
