// Quelmira: estimates body-segment lengths from a stature and shows them on
// a standing and a seated dimension diagram.

#include "princfrm.h"
#include "tapplication.h"

int main(int argc, char *argv[])
{
    TApplication app(argc, argv);
    TApplication::setTitle(QStringLiteral("Quelmira"));

    QuelmiraBox = new TQuelmiraBox;
    QuelmiraBox->setAttribute(Qt::WA_DeleteOnClose);
    QuelmiraBox->showCentred();
    return app.exec();
}
