"""Pixels of KDE's compositor (kwin) through its screenshot D-Bus interface,
which hands the picture over a pipe. For each line "grab" on stdin it writes
a line "WIDTH HEIGHT STRIDE FORMAT LENGTH" and then LENGTH bytes of the
picture (FORMAT is QImage's number: 4, 5 or 6 are 32-bit pixels, blue,
green, red, alpha in memory). The compositor must let it in
(KWIN_SCREENSHOT_NO_PERMISSION_CHECKS=1).

Run with the system's python3 (python3-gi), as the compositor's user."""

import os
import sys

import gi

gi.require_version("Gio", "2.0")
from gi.repository import Gio, GLib  # noqa: E402


def grab(bus):
    read_end, write_end = os.pipe()
    fds = Gio.UnixFDList.new()
    fds.append(write_end)
    os.close(write_end)
    options = {"include-cursor": GLib.Variant("b", False),
               "native-resolution": GLib.Variant("b", True)}
    reply, _ = bus.call_with_unix_fd_list_sync(
        "org.kde.KWin", "/org/kde/KWin/ScreenShot2", "org.kde.KWin.ScreenShot2",
        "CaptureWorkspace", GLib.Variant("(a{sv}h)", (options, 0)), GLib.VariantType("(a{sv})"),
        Gio.DBusCallFlags.NONE, 10000, fds, None)
    del fds
    info = reply.unpack()[0]
    data = bytearray()
    with os.fdopen(read_end, "rb") as pipe:
        while True:
            chunk = pipe.read(1 << 20)
            if not chunk:
                break
            data += chunk
    return info, bytes(data)


def main():
    bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    out = sys.stdout.buffer
    for line in sys.stdin:
        if line.strip() != "grab":
            continue
        info, data = grab(bus)
        out.write(("%d %d %d %d %d\n" % (info["width"], info["height"], info["stride"],
                                         info["format"], len(data))).encode())
        out.write(data)
        out.flush()


if __name__ == "__main__":
    main()
