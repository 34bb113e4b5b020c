#pragma once
// Whether the window system the program is about to use can be reached.
// Qt's X11 plugin aborts the process (with a core dump) when it cannot
// connect; checking first lets the program leave with a plain message.

// False only when Qt is bound to X11 and no X display can be opened. Other
// platforms (offscreen in tests, Wayland) are left to Qt.
bool DisplayAvailable();

// The one line the program prints when DisplayAvailable() is false.
extern const char *const NoDisplayMessage;
