// Quelmira: estimates body-segment lengths from a stature and shows them on
// a standing and a seated dimension diagram.

#include "princfrm.h"
#include "startup.h"
#include "tapplication.h"

int main(int, char *argv[])
{
    std::unique_ptr<TApplication> app = StartApplication(argv[0]);
    if (!app)
        return 1;
    CreateMainWindow()->showCentred();
    const int status = app->exec();
    EndWithin(std::chrono::seconds(5), status);
    return status;
}
