// The program's start-up, built from the same parts and taking the same
// steps as app/main.cpp, but leaving once the main window has painted.

#include "display.h"
#include "firstpaint.h"
#include "princfrm.h"
#include "startup.h"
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
    SetApplicationIdentity();
    markStage("application");

    TQuelmiraBox *window = CreateMainWindow();
    markStage("window");
    QuitAfterFirstPaint quit(window);
    window->showCentred();
    return app.exec();
}
