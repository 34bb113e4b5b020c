#pragma once
// Whether the window system the program is about to use can be reached.
// Qt aborts the process (with a core dump) when no platform it tries can
// start, and libwayland writes its own complaints on the way; checking first
// lets the program leave with a plain message.

struct xcb_connection_t;

class DisplayCheck
{
public:
    // Goes through the platforms Qt will try, in its order, until one can
    // be reached: the X display by connecting to it, a Wayland compositor by
    // its socket; others (offscreen in tests) are left to Qt.
    DisplayCheck();
    ~DisplayCheck();
    DisplayCheck(const DisplayCheck &) = delete;
    DisplayCheck &operator=(const DisplayCheck &) = delete;

    // False when none of the X display and Wayland compositors Qt would
    // try can be reached.
    bool available() const { return m_available; }

    // Call once Qt holds its own connection. Until then ours stays open: a
    // bare X server (Xvfb) resets when its last client leaves, and Qt's
    // connection would wait for that.
    void close();

private:
    // Only where the display is probed (Linux).
    [[maybe_unused]] xcb_connection_t *m_connection = nullptr;
    bool m_available = true;
};

// Qt ends the process with its abort when the platform it is told to use
// cannot start: a screen the X server does not have, a Wayland compositor
// that is gone, an unknown QT_QPA_PLATFORM. While one of these lives (around
// the application object's construction) such an end prints the program's
// one line and exits with status 1 instead; Qt's other messages meanwhile are
// held, and passed on when the guard ends.
class PlatformStartGuard
{
public:
    PlatformStartGuard();
    ~PlatformStartGuard();
    PlatformStartGuard(const PlatformStartGuard &) = delete;
    PlatformStartGuard &operator=(const PlatformStartGuard &) = delete;

    // Forgets the messages held so far: the program's one line replaces them.
    void discardHeld();
};

// The one line the program prints when the display cannot be opened.
extern const char *const NoDisplayMessage;
