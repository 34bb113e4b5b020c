#include "ttimer.h"

#include <QTimerEvent>

#include <stdexcept>

namespace {
bool refuseTimers = false;
}

TTimer::TTimer(QWidget *parent)
    : QWidget(parent)
{
    // A component, not a control: never part of what is drawn.
    QWidget::setVisible(false);
    setAttribute(Qt::WA_DontShowOnScreen);
    resize(0, 0);
}

void TTimer::setRefuseTimers(bool refuse)
{
    refuseTimers = refuse;
}

void TTimer::setInterval(int ms)
{
    if (ms == m_interval)
        return;
    m_interval = ms;
    if (m_enabled)
        restart();
}

void TTimer::setEnabled(bool on)
{
    if (on == m_enabled)
        return;
    if (!on) {
        m_enabled = false;
        m_timer.stop();
        return;
    }
    m_enabled = true;
    restart();
}

void TTimer::restart()
{
    m_timer.stop();
    // A timer is only asked for once there is something to tick; the flag
    // alone is what the layout sets before the window exists.
    if (m_interval <= 0)
        return;
    if (!refuseTimers)
        m_timer.start(m_interval, Qt::PreciseTimer, this);
    if (!m_timer.isActive()) {
        m_enabled = false;
        throw std::runtime_error("Not enough timers available");
    }
}

void TTimer::timerEvent(QTimerEvent *event)
{
    if (event->timerId() == m_timer.timerId())
        emit OnTimer();
    else
        QWidget::timerEvent(event);
}
