#include "tapplication.h"

#include "accessibility.h"
#include "regional.h"

#include <QMessageBox>

#include <exception>

TApplication::TApplication(int &argc, char **argv)
    : QApplication(argc, argv)
{
    Regional::Read();
    // Before any window is built, so names from layouts reach the readers.
    Accessibility::Install();
}

QString TApplication::Title()
{
    return QGuiApplication::applicationDisplayName();
}

void TApplication::setTitle(const QString &title)
{
    QGuiApplication::setApplicationDisplayName(title);
}

void TApplication::ShowException(const QString &message)
{
    QString text = message;
    if (!text.endsWith(QLatin1Char('.')))
        text += QLatin1Char('.');
    QMessageBox::critical(QApplication::activeWindow(), Title(), text);
}

bool TApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &e) {
        ShowException(QString::fromUtf8(e.what()));
    } catch (...) {
        ShowException(QStringLiteral("Unknown error"));
    }
    return true;
}

bool TApplication::event(QEvent *event)
{
    // Texts already shown stay; the new separators show from the next refresh.
    if (event->type() == QEvent::LocaleChange)
        Regional::Read();
    return QApplication::event(event);
}
