#include "display.h"

#include <QString>
#include <QtGlobal>

#ifdef QUELMIRA_PROBES_DISPLAY
#include <xcb/xcb.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#endif

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

const char *const NoDisplayMessage =
    "quelmira: cannot open the display; run it inside a graphical session.\n";

namespace {

#ifdef QUELMIRA_PROBES_DISPLAY
bool isSet(const char *name)
{
    const char *value = std::getenv(name);
    return value && *value;
}

// Whether a Wayland compositor listens where libwayland would look: the
// socket WAYLAND_DISPLAY names (wayland-0 when unset) in XDG_RUNTIME_DIR.
bool waylandReachable()
{
    if (isSet("WAYLAND_SOCKET"))
        return true; // a connection handed over by the launcher
    std::string path = isSet("WAYLAND_DISPLAY") ? std::getenv("WAYLAND_DISPLAY") : "wayland-0";
    if (path[0] != '/') {
        if (!isSet("XDG_RUNTIME_DIR"))
            return false;
        path = std::string(std::getenv("XDG_RUNTIME_DIR")) + "/" + path;
    }
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    const bool reached = ::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
    ::close(fd);
    return reached;
}

// The platforms Qt will try, in turn: QT_QPA_PLATFORM may list several
// ("wayland;xcb"), each with options after a colon.
std::vector<std::string> platformsToTry()
{
    std::string list = "xcb";
    if (isSet("QT_QPA_PLATFORM")) {
        list = std::getenv("QT_QPA_PLATFORM");
    } else {
        // Unset: xcb here, but in a Wayland session Qt tries Wayland first.
        const char *session = std::getenv("XDG_SESSION_TYPE");
        if (session && std::strcmp(session, "wayland") == 0)
            list = "wayland;xcb";
    }
    std::vector<std::string> names;
    std::size_t start = 0;
    while (start <= list.size()) {
        std::size_t end = list.find(';', start);
        if (end == std::string::npos)
            end = list.size();
        const std::string entry = list.substr(start, end - start);
        const std::string name = entry.substr(0, entry.find(':'));
        if (!name.empty())
            names.push_back(name);
        start = end + 1;
    }
    return names;
}

#endif

struct HeldMessage
{
    QtMsgType type;
    std::string category;
    QString text;
};

QtMessageHandler handlerBefore = nullptr;
std::vector<HeldMessage> held;

void holdOrLeave(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (type == QtFatalMsg) {
        // Qt would abort next; nothing of the program exists yet to clean up.
        std::fputs(NoDisplayMessage, stderr);
        std::fflush(stderr);
        std::_Exit(1);
    }
    held.push_back({type, context.category ? context.category : "", text});
}

} // namespace

PlatformStartGuard::PlatformStartGuard()
{
    handlerBefore = qInstallMessageHandler(holdOrLeave);
}

PlatformStartGuard::~PlatformStartGuard()
{
    qInstallMessageHandler(handlerBefore);
    for (const HeldMessage &m : held) {
        const QMessageLogContext context(nullptr, 0, nullptr, m.category.c_str());
        qt_message_output(m.type, context, m.text);
    }
    held.clear();
}

void PlatformStartGuard::discardHeld()
{
    held.clear();
}

#ifndef QUELMIRA_PROBES_DISPLAY
// Windows always has its desktop, and a web page its canvas: nothing to check.
DisplayCheck::DisplayCheck() = default;
DisplayCheck::~DisplayCheck() = default;
void DisplayCheck::close() {}
#else
DisplayCheck::DisplayCheck()
{
    for (const std::string &name : platformsToTry()) {
        if (name == "xcb") {
            // The same connection Qt makes: DISPLAY, its socket, the authority file.
            m_connection = xcb_connect(nullptr, nullptr);
            if (xcb_connection_has_error(m_connection) == 0)
                return;
            close();
        } else if (name.compare(0, 7, "wayland") == 0) {
            if (waylandReachable())
                return;
        } else {
            // offscreen, vnc and the like need nothing; an unknown name is
            // PlatformStartGuard's.
            return;
        }
    }
    m_available = false;
}

DisplayCheck::~DisplayCheck()
{
    close();
}

void DisplayCheck::close()
{
    if (m_connection)
        xcb_disconnect(m_connection);
    m_connection = nullptr;
}
#endif
