// The program's start-up, built from the same parts and taking the same
// steps as app/main.cpp, but leaving once the main window has painted.

#include "firstpaint.h"
#include "princfrm.h"
#include "startup.h"
#include "tapplication.h"

int main(int, char *argv[])
{
    std::unique_ptr<TApplication> app = StartApplication(argv[0]);
    if (!app)
        return 1;
    markStage("application");

    TQuelmiraBox *window = CreateMainWindow();
    markStage("window");
    QuitAfterFirstPaint quit(window);
    window->showCentred();
    return app->exec();
}
