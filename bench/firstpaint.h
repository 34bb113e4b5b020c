#pragma once
// Ends the event loop right after a window's first frame: on the first paint
// event of the window or of anything inside it a zero timer is started, and
// it fires once that paint pass has been flushed to the window system.
// Prints the monotonic clock at each stage ("<stage>-ns <t>") for bench/run,
// which subtracts its own clock at the spawn.

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <ctime>

inline void markStage(const char *stage)
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    std::printf("%s-ns %lld\n", stage, (long long)now.tv_sec * 1000000000LL + now.tv_nsec);
    // Now: a child forked later (D-Bus autolaunch) must not print it again.
    std::fflush(stdout);
}

class QuitAfterFirstPaint : public QObject
{
public:
    explicit QuitAfterFirstPaint(QWidget *window)
        : m_window(window)
    {
        // A page's program keeps running: bench/web watches the browser draw it.
#ifndef Q_OS_WASM
        qApp->installEventFilter(this);
#endif
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && watched->isWidgetType()
            && static_cast<QWidget *>(watched)->window() == m_window) {
            markStage("first-paint");
            qApp->removeEventFilter(this);
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        }
        return false;
    }

private:
    QWidget *m_window;
};
