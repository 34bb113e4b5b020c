#include "startup.h"

#include "princfrm.h"
#include "tapplication.h"

void SetApplicationIdentity()
{
    TApplication::setTitle(QStringLiteral("Quelmira"));
    QGuiApplication::setDesktopFileName(QStringLiteral("org.quelmira.Quelmira"));
}

TQuelmiraBox *CreateMainWindow()
{
    QuelmiraBox = new TQuelmiraBox;
    QuelmiraBox->setAttribute(Qt::WA_DeleteOnClose);
    return QuelmiraBox;
}
