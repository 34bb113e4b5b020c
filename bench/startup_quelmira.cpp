// The program's start-up, built from the same parts and taking the same
// steps as app/main.cpp, but leaving once the main window has painted.

#include "display.h"
#include "firstpaint.h"
#include "princfrm.h"
#include "tapplication.h"

#include <cstdio>

int main(int argc, char *argv[])
{
    DisplayCheck display;
    if (!display.available()) {
        std::fputs(NoDisplayMessage, stderr);
        return 1;
    }
    TApplication app(argc, argv);
    display.close();
    TApplication::setTitle(QStringLiteral("Quelmira"));
    markStage("application");

    QuelmiraBox = new TQuelmiraBox;
    QuelmiraBox->setAttribute(Qt::WA_DeleteOnClose);
    markStage("window");
    QuitAfterFirstPaint quit(QuelmiraBox);
    QuelmiraBox->showCentred();
    return app.exec();
}
