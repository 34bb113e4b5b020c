#include "display.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <string>

const char *const NoDisplayMessage =
    "quelmira: cannot open the display; run it inside a graphical session.\n";

namespace {

bool isSet(const char *name)
{
    const char *value = std::getenv(name);
    return value && *value;
}

// Whether Qt could start this platform without an X display. Wayland needs
// its compositor's socket; offscreen, vnc and the like need nothing.
bool worksWithoutX11(const std::string &name)
{
    if (name == "xcb")
        return false;
    if (name.compare(0, 7, "wayland") == 0)
        return isSet("WAYLAND_DISPLAY");
    return true;
}

// QT_QPA_PLATFORM may list several platforms ("wayland;xcb"), each with
// options after a colon; Qt tries them in turn and aborts when none starts.
bool boundToX11()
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
    std::size_t start = 0;
    while (start <= list.size()) {
        std::size_t end = list.find(';', start);
        if (end == std::string::npos)
            end = list.size();
        const std::string entry = list.substr(start, end - start);
        const std::string name = entry.substr(0, entry.find(':'));
        if (!name.empty() && worksWithoutX11(name))
            return false;
        start = end + 1;
    }
    return true;
}

} // namespace

DisplayCheck::DisplayCheck()
{
    if (!boundToX11())
        return;
    // The same connection Qt makes: DISPLAY, its socket, the authority file.
    m_connection = xcb_connect(nullptr, nullptr);
    m_available = xcb_connection_has_error(m_connection) == 0;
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
