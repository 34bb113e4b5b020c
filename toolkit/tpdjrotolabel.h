/*
 * Setters store a value and, where it affects the picture, schedule a repaint; paintEvent then
 * fills the box, has ensureMetrics measure the caption if needed, and draws it at m_angle. A font
 * change arrives through changeEvent, which drops the measurements. Mouse button and move events
 * end here, while entering and leaving are passed on as signals.
 */
#pragma once
// Windowless label that fills its box and paints its caption centred,
// turned by a multiple of 45 degrees.

#include <QColor>
#include <QFontMetrics>
#include <QWidget>

#include <optional>

class TPDJRotoLabel : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE setCaption)
    Q_PROPERTY(QFont Font READ font WRITE setFont)
    Q_PROPERTY(int FontPixelSize READ FontPixelSize WRITE setFontPixelSize)
    Q_PROPERTY(QColor FontColor READ FontColor WRITE setFontColor)
    Q_PROPERTY(QColor Color READ Color WRITE setColor)
    Q_PROPERTY(bool ParentColor READ ParentColor WRITE setParentColor)
    Q_PROPERTY(TUgao Angle READ Angle WRITE setAngle)
    Q_PROPERTY(bool Transparent READ Transparent WRITE setTransparent)
    Q_PROPERTY(bool Text3D READ Text3D WRITE setText3D)

public:
    // The order matters: paintEvent turns diagonals by -45 degrees times the value, so ag135,
    // which is 3, gives -135, counter-clockwise on screen.
    enum TUgao { ag0, ag45, ag90, ag135, ag180, ag225, ag270, ag315 };
    Q_ENUM(TUgao)

    explicit TPDJRotoLabel(QWidget *parent = nullptr);

    QString Caption() const;
    void setCaption(const QString &caption);
    int FontPixelSize() const;
    void setFontPixelSize(int px);
    QColor FontColor() const;
    void setFontColor(const QColor &c);
    QColor Color() const;
    // Also turns ParentColor off, so call order counts: a later setParentColor(true) hides this
    // colour but keeps it stored.
    void setColor(const QColor &c);
    bool ParentColor() const;
    void setParentColor(bool on);
    TUgao Angle() const;
    void setAngle(TUgao a);
    bool Transparent() const;
    void setTransparent(bool on);
    bool Text3D() const;
    void setText3D(bool on);

signals:
    void OnMouseEnter();
    void OnMouseExit();

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    // Must run before paintEvent reads the extents or the width; an empty caption returns before
    // that.
    void ensureMetrics();

    QString m_caption;
    // Not used for painting while m_parentColor is true.
    QColor m_color;
    QColor m_fontColor = Qt::black;
    TUgao m_angle = ag0;
    bool m_parentColor = true;
    bool m_transparent = false;
    bool m_text3D = false;
    // Font extents and caption width, measured at the first paint after the
    // font or the caption changed, not at every paint; -1: to be measured.
    std::optional<QFontMetrics> m_metrics;
    int m_ascent = 0;
    int m_descent = 0;
    int m_captionWidth = -1;
};
