#pragma once
// What our plain controls share: a background colour, a font colour and a
// font height in pixels, and the left click (press and release of the left
// button, both inside the control).

#include <QColor>
#include <QWidget>

class QMouseEvent;

// Sets a widget's font height in pixels (the height of the characters, not
// of the text cell), keeping family and weight.
void SetFontPixelSize(QWidget *widget, int px);

class TControl : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QColor Color READ Color WRITE setColor)
    Q_PROPERTY(QColor FontColor READ FontColor WRITE setFontColor)
    Q_PROPERTY(int FontPixelSize READ FontPixelSize WRITE setFontPixelSize)

public:
    explicit TControl(QWidget *parent = nullptr);

    QColor Color() const;
    void setColor(const QColor &color);
    QColor FontColor() const;
    void setFontColor(const QColor &color);
    int FontPixelSize() const { return font().pixelSize(); }
    void setFontPixelSize(int px) { SetFontPixelSize(this, px); }

protected:
    // Feed every press and release; true when a release completes a click.
    bool clickPress(const QMouseEvent *event);
    bool clickRelease(const QMouseEvent *event);

private:
    void setRoleColor(QPalette::ColorRole role, const QColor &color);

    bool m_leftPressedInside = false;
};
