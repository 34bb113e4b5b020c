#include "page.h"
#include "page_web_access.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWindow>

#include <emscripten.h>

namespace {

// A desktop's window system keeps sending a window the pointer's moves while
// a button pressed in it is held, wherever the pointer goes: the drag by the
// grip strip relies on it. Qt's page compositor stops at the window's edge
// unless the window holds the grab, so a press takes the grab and the last
// release gives it back.
class PointerHold : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched->isWindowType()
            && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease)) {
            auto *window = static_cast<QWindow *>(watched);
            const auto *mouse = static_cast<QMouseEvent *>(event);
            window->setMouseGrabEnabled(mouse->buttons() != Qt::NoButton);
        }
        return false;
    }
};

} // namespace

void Page::Attach(QApplication *app)
{
    app->installEventFilter(new PointerHold(app));
    MirrorAccessibility(app);
    // Ending the runtime from inside Qt's event loop fails in the browser;
    // the page is told instead, and the window is simply gone.
    app->setQuitOnLastWindowClosed(false);
    QObject::connect(app, &QGuiApplication::lastWindowClosed, [] {
        emscripten_run_script("if (typeof quelmiraFechado === 'function') quelmiraFechado();");
    });
}
