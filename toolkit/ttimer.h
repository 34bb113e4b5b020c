#pragma once
// A repeating millisecond timer that can sit in a form layout. It has no
// area and is never shown.

#include <QBasicTimer>
#include <QWidget>

class TTimer : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(int Interval READ Interval WRITE setInterval)
    Q_PROPERTY(bool Enabled READ Enabled WRITE setEnabled)

public:
    explicit TTimer(QWidget *parent = nullptr);

    int Interval() const { return m_interval; }
    void setInterval(int ms);
    bool Enabled() const { return m_enabled; }
    // Hides QWidget::setEnabled on purpose: for a timer "enabled" means ticking.
    // Throws std::runtime_error("Not enough timers available") when the
    // system grants no timer.
    void setEnabled(bool on);

    // Test hook: while set, starting a timer fails as if none were left.
    static void setRefuseTimers(bool refuse);

signals:
    void OnTimer();

protected:
    void timerEvent(QTimerEvent *event) override;

private:
    void restart();

    QBasicTimer m_timer;
    int m_interval = 1000;
    bool m_enabled = false;
};
