#include "page.h"

#include <QApplication>

#include <emscripten.h>

void Page::Attach(QApplication *app)
{
    // Ending the runtime from inside Qt's event loop fails in the browser;
    // the page is told instead, and the window is simply gone.
    app->setQuitOnLastWindowClosed(false);
    QObject::connect(app, &QGuiApplication::lastWindowClosed, [] {
        EM_ASM({
            if (typeof quelmiraFechado === 'function')
                quelmiraFechado();
        });
    });
}
