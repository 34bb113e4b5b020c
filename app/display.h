#pragma once
// Whether the window system the program is about to use can be reached.
// Qt's X11 plugin aborts the process (with a core dump) when it cannot
// connect; checking first lets the program leave with a plain message.

struct xcb_connection_t;

class DisplayCheck
{
public:
    // Connects to the X display when Qt is bound to X11; other platforms
    // (offscreen in tests, Wayland) are left to Qt.
    DisplayCheck();
    ~DisplayCheck();
    DisplayCheck(const DisplayCheck &) = delete;
    DisplayCheck &operator=(const DisplayCheck &) = delete;

    // False only when Qt is bound to X11 and no X display can be opened.
    bool available() const { return m_available; }

    // Call once Qt holds its own connection. Until then ours stays open: a
    // bare X server (Xvfb) resets when its last client leaves, and Qt's
    // connection would wait for that.
    void close();

private:
    xcb_connection_t *m_connection = nullptr;
    bool m_available = true;
};

// The one line the program prints when the display cannot be opened.
extern const char *const NoDisplayMessage;
