#include "startup.h"

#include "display.h"
#include "page.h"
#include "princfrm.h"
#include "tapplication.h"

#include <QFont>
#include <QFontDatabase>
#include <QTranslator>

#ifdef QUELMIRA_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

#include <cstdio>
#include <cstdlib>
#include <system_error>
#include <thread>

namespace {

#ifdef QUELMIRA_FONTCONFIG

// Loads the system's font configuration on a thread of its own while the
// application object connects to the display and loads Qt's plugins; the
// window's first font lookup would otherwise load it on the way to the
// first frame. Joined when it goes, before any font is looked up, so that
// Qt finds the configuration loaded instead of loading a second one.
class FontConfigLoader
{
public:
    FontConfigLoader()
    {
        try {
            m_thread = std::thread([] { FcInit(); });
        } catch (const std::system_error &) {
            // No thread: Qt loads it itself when it first needs it.
        }
    }
    ~FontConfigLoader()
    {
        if (m_thread.joinable())
            m_thread.join();
    }
    FontConfigLoader(const FontConfigLoader &) = delete;
    FontConfigLoader &operator=(const FontConfigLoader &) = delete;

private:
    std::thread m_thread;
};
#endif

} // namespace

std::unique_ptr<TApplication> StartApplication(char *programName)
{
    DisplayCheck display;
    if (!display.available()) {
        std::fputs(NoDisplayMessage, stderr);
        return nullptr;
    }
#ifdef QUELMIRA_FONTCONFIG
    FontConfigLoader fonts;
#endif
    // QApplication keeps both for its whole life.
    static int argc = 1;
    static char *argv[] = {programName, nullptr};
    std::unique_ptr<TApplication> app;
    {
        PlatformStartGuard guard;
        app = std::make_unique<TApplication>(argc, argv);
        // A platform can start without a screen (linuxfb without a
        // framebuffer); Qt would abort at the first window. Its plugin's
        // input handlers are not all undone by a normal end: leave as the
        // abort would have.
        if (QGuiApplication::screens().isEmpty()) {
            guard.discardHeld();
            std::fputs(NoDisplayMessage, stderr);
            std::fflush(stderr);
            std::_Exit(1);
        }
    }
    display.close();

    TApplication::setTitle(QStringLiteral("Quelmira"));
    QGuiApplication::setDesktopFileName(QStringLiteral("org.quelmira.Quelmira"));
    LoadQtTranslation();
    InstallStandInFonts();
    Page::Attach(app.get());
    return app;
}

QString QtTranslationsDirectory()
{
#ifdef QUELMIRA_CARRIES_QT_FILES
    return QStringLiteral(":/i18n");
#else
    return QLibraryInfo::path(QLibraryInfo::TranslationsPath);
#endif
}

void InstallStandInFonts()
{
#ifdef QUELMIRA_CARRIES_QT_FILES
    const struct { const char *family, *standIn, *file; } faces[] = {
        {"Arial", "Liberation Sans", ":/fonts/LiberationSans-Bold.ttf"},
        // Only the page carries it: its Qt's own face for menus and boxes.
        {"Arial", "Liberation Sans", ":/fonts/LiberationSans-Regular.ttf"},
        {"Arial Narrow", "Liberation Sans Narrow", ":/fonts/LiberationSansNarrow-Bold.ttf"},
    };
    const QStringList families = QFontDatabase::families();
    for (const auto &face : faces) {
        const QString family = QString::fromLatin1(face.family);
        if (families.contains(family, Qt::CaseInsensitive))
            continue;
        if (QFontDatabase::addApplicationFont(QString::fromLatin1(face.file)) < 0)
            continue;
        // Asked for the missing family, Qt then takes the stand-in.
        QFont::insertSubstitution(family, QString::fromLatin1(face.standIn));
    }
    // The page carries it for the separators the faces above lack (Arabic):
    // Qt falls back to it for those alone.
    QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/DejaVuSans.ttf"));
#endif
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

void EndWithin(std::chrono::seconds limit, int status)
{
    try {
        std::thread([limit, status] {
            std::this_thread::sleep_for(limit);
            std::fflush(nullptr);
            std::_Exit(status);
        }).detach();
    } catch (const std::system_error &) {
        // No thread (a web page, where the loop never ends): nothing to guard.
    }
}

TQuelmiraBox *CreateMainWindow()
{
    QuelmiraBox = new TQuelmiraBox;
    QuelmiraBox->setAttribute(Qt::WA_DeleteOnClose);
    return QuelmiraBox;
}
