#include "tapplication.h"

#include "accessibility.h"
#include "regional.h"

#include <QMessageBox>
#include <QMouseEvent>

#include <exception>

#ifdef Q_OS_WIN
#include <QAbstractNativeEventFilter>

#include <windows.h>

#include <cwchar>

namespace {

// Windows announces a change of the regional settings to every top-level
// window with WM_SETTINGCHANGE and the section name "intl"; Qt 6.4 turns it
// into no locale change, so the program passes it on itself.
class RegionalChangeFilter : public QAbstractNativeEventFilter
{
public:
    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *) override
    {
        if (eventType != "windows_generic_MSG")
            return false;
        const MSG *msg = static_cast<const MSG *>(message);
        if (msg->message == WM_SETTINGCHANGE && msg->lParam
            && std::wcscmp(reinterpret_cast<const wchar_t *>(msg->lParam), L"intl") == 0) {
            QEvent changed(QEvent::LocaleChange);
            QCoreApplication::sendEvent(QCoreApplication::instance(), &changed);
        }
        return false;
    }
};

} // namespace
#endif

TApplication::TApplication(int &argc, char **argv)
    : QApplication(argc, argv)
{
    Regional::Read();
#ifdef Q_OS_WIN
    static RegionalChangeFilter regionalChanges;
    installNativeEventFilter(&regionalChanges);
#endif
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
    // Shown without an event loop of its own: the handler that failed
    // returns at once, as it must in a web page, which has no nested loops.
    auto *box = new QMessageBox(QMessageBox::Critical, Title(), text, QMessageBox::Ok,
                                QApplication::activeWindow());
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::ApplicationModal);
    box->show();
}

namespace {

// A press of the left button while another button is already held.
bool leftPressAmongOthers(const QEvent *event)
{
    if (event->type() != QEvent::MouseButtonPress)
        return false;
    const auto *press = static_cast<const QMouseEvent *>(event);
    return press->button() == Qt::LeftButton && press->buttons() != Qt::LeftButton;
}

} // namespace

bool TApplication::notify(QObject *receiver, QEvent *event)
{
    // Qt hands the pointer to the control under the first button pressed,
    // whichever it is, until all are up; here only a left press captures
    // it. A left press with another button held reaches the window as a
    // first press, so the control under the pointer gets it and the
    // capture moves there.
    if (receiver->isWindowType() && leftPressAmongOthers(event)) {
        auto *press = static_cast<QMouseEvent *>(event);
        QMouseEvent first(press->type(), press->position(), press->scenePosition(), press->globalPosition(),
                          Qt::LeftButton, Qt::LeftButton, press->modifiers(), press->pointingDevice());
        first.setTimestamp(press->timestamp());
        const bool result = notify(receiver, &first);
        press->setAccepted(first.isAccepted());
        return result;
    }

    // Handlers run through TEvent, which catches their failures; this is
    // only the last net for anything else.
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
