#include "page.h"
#include "page_web_access.h"

#include <QApplication>
#include <QInputMethodQueryEvent>
#include <QMouseEvent>
#include <QTimer>
#include <QWindow>

#include <emscripten.h>
#include <emscripten/val.h>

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

// Qt raises a device's on-screen keyboard by focusing a hidden text field
// of its own, but does not tell the browser what the focused input takes:
// a number field asks for the numeric keyboard, by its input's hints.
void AskKeyboardFor(QObject *focus)
{
    Qt::InputMethodHints hints;
    if (focus) {
        QInputMethodQueryEvent query(Qt::ImHints);
        QCoreApplication::sendEvent(focus, &query);
        hints = Qt::InputMethodHints(query.value(Qt::ImHints).toInt());
    }
    const char *mode = hints & Qt::ImhDigitsOnly ? "numeric"
        : hints & Qt::ImhFormattedNumbersOnly    ? "decimal"
                                                 : "";
    using emscripten::val;
    const val inputs = val::global("document").call<val>("querySelectorAll", std::string("input"));
    const int count = inputs["length"].as<int>();
    for (int i = 0; i < count; ++i) {
        val input = inputs.call<val>("item", i);
        if (!input["data-qinputcontext"].isUndefined())
            input.set("inputMode", std::string(mode));
    }
}

// Once the first frame is on the canvas: the readers' mirror is built, and
// the page, which shows the window's still (or its notice) beneath Qt's
// canvas until then, is told. The paint event comes in the frame's
// callback; a zero timer runs once the frame is on the canvas.
class TellFirstFrame : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && watched->isWidgetType()) {
            qApp->removeEventFilter(this);
            QTimer::singleShot(0, [] {
                Page::StartMirror();
                emscripten_run_script("if (typeof quelmiraPronto === 'function') quelmiraPronto();");
            });
            deleteLater();
        }
        return false;
    }
};

} // namespace

void Page::Attach(QApplication *app)
{
    app->installEventFilter(new PointerHold(app));
    app->installEventFilter(new TellFirstFrame(app));
    QObject::connect(app, &QGuiApplication::focusObjectChanged, AskKeyboardFor);
    MirrorAccessibility(app);
    // Ending the runtime from inside Qt's event loop fails in the browser;
    // the page is told instead, and the window is simply gone.
    app->setQuitOnLastWindowClosed(false);
    QObject::connect(app, &QGuiApplication::lastWindowClosed, [] {
        emscripten_run_script("if (typeof quelmiraFechado === 'function') quelmiraFechado();");
    });
}
