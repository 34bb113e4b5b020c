#pragma once
// Panel: a plain coloured box that can carry a centred caption, a one-pixel
// bevel, and child controls. A left click on it raises OnClick.

#include "tcontrol.h"

class TPanel : public TControl
{
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE setCaption)
    Q_PROPERTY(TBevel BevelOuter READ BevelOuter WRITE setBevelOuter)

public:
    enum TBevel { bvNone, bvLowered, bvRaised };
    Q_ENUM(TBevel)

    explicit TPanel(QWidget *parent = nullptr);

    QString Caption() const { return m_caption; }
    void setCaption(const QString &caption);
    TBevel BevelOuter() const { return m_bevel; }
    void setBevelOuter(TBevel bevel);

signals:
    void OnClick();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QString m_caption;
    TBevel m_bevel = bvRaised;
};
