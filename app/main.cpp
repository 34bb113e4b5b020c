// Quelmira: estimates body-segment lengths from a stature and shows them on
// a standing and a seated dimension diagram.

#include "display.h"
#include "princfrm.h"
#include "startup.h"
#include "tapplication.h"

#include <cstdio>

int main(int argc, char *argv[])
{
    // Without this, Qt's X11 plugin would abort with a core dump.
    DisplayCheck display;
    if (!display.available()) {
        std::fputs(NoDisplayMessage, stderr);
        return 1;
    }

    TApplication app(argc, argv);
    display.close();
    SetApplicationIdentity();
    CreateMainWindow()->showCentred();
    return app.exec();
}
