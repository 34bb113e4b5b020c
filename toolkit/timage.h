#pragma once
// Picture control: draws a JPEG picture unscaled from its top-left corner,
// clipped by its box. Without a picture it is an invisible hot spot that
// only catches the pointer.
//
// On a screen denser than 1x, a picture "X.jpg" with a twin "X@2x.jpg" of
// twice the size is drawn from the twin, at the same logical size; the twin
// is decoded at its first such paint, never on a 1x screen.
//
// A picture is decoded on a thread of its own, started when it is set, so
// a window's pictures decode while the rest of the window is built; the
// first paint or the first look at the image waits for it. A picture whose
// header already fails is refused at once, one whose data fails when the
// decode ends (with the size its header gave).

#include <QImage>
#include "tcontrol.h"

#include <future>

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
    ~TImage() override;

    // Resource path of a JPEG stream (":/..."), decoded with libjpeg when set.
    QString Picture() const { return m_picture; }
    void setPicture(const QString &path);
    bool AutoSize() const { return m_autoSize; }
    void setAutoSize(bool on);
    TAlign Align() const { return m_align; }
    void setAlign(TAlign align);

    const QImage &image() const;
    // The twin as decoded so far: null until a paint on a denser screen
    // needed it, and null when there is none.
    const QImage &image2x() const { return m_image2x; }
    // Where the twin of a picture path would be: "X.jpg" -> "X@2x.jpg".
    static QString twinPath(const QString &path);
    // Why the picture could not be shown; empty when it was.
    QString pictureError() const;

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
    struct Decoded
    {
        QImage image;
        QString error;
    };

    QPoint localPosition(const QMouseEvent *event) const;
    void applySize();
    const QImage &imageFor(qreal devicePixelRatio);
    // Takes the decoded picture over from its thread, once; a refusal is
    // warned about here, on the thread that owns the control.
    void settle();
    // Says why the picture is refused (m_error), once per refusal.
    void warnNotShown() const;

    QString m_picture;
    std::future<Decoded> m_decoding;
    QSize m_size;
    QImage m_image;
    QImage m_image2x;
    bool m_twinLooked = false;
    QString m_error;
    bool m_autoSize = false;
    TAlign m_align = alNone;
};
