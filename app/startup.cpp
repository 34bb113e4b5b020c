#include "startup.h"

#include "display.h"
#include "princfrm.h"
#include "tapplication.h"

#include <QTranslator>

#include <cstdio>

std::unique_ptr<TApplication> StartApplication(char *programName)
{
    DisplayCheck display;
    if (!display.available()) {
        std::fputs(NoDisplayMessage, stderr);
        return nullptr;
    }
    // QApplication keeps both for its whole life.
    static int argc = 1;
    static char *argv[] = {programName, nullptr};
    std::unique_ptr<TApplication> app;
    {
        PlatformStartGuard guard;
        app = std::make_unique<TApplication>(argc, argv);
    }
    display.close();

    TApplication::setTitle(QStringLiteral("Quelmira"));
    QGuiApplication::setDesktopFileName(QStringLiteral("org.quelmira.Quelmira"));
    LoadQtTranslation();
    return app;
}

bool LoadQtTranslation(const QString &directory)
{
    auto *translator = new QTranslator(qApp);
    if (!translator->load(QStringLiteral("qtbase_pt_BR"), directory)) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

TQuelmiraBox *CreateMainWindow()
{
    QuelmiraBox = new TQuelmiraBox;
    QuelmiraBox->setAttribute(Qt::WA_DeleteOnClose);
    return QuelmiraBox;
}
