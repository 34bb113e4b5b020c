"""Input into GNOME's compositor (mutter) through its remote desktop D-Bus
interface. Mutter ends a remote desktop session when the peer that made it
leaves the bus, so this agent stays: it makes the session with a screen cast
of the whole monitor (which carries the pointer's absolute positions and the
frames), prints "node N" with the PipeWire node of that cast, then reads one
command a line from stdin and answers each with "ok":

    motion X Y        pointer to X, Y on the monitor
    button CODE 1|0   press or release (evdev code: 272 left, 273 right, 274 middle)
    keysym SYM 1|0    press or release an X keysym

Run with the system's python3 (python3-gi), as the compositor's user."""

import sys

import gi

gi.require_version("Gio", "2.0")
from gi.repository import Gio, GLib  # noqa: E402

RD, SC = "org.gnome.Mutter.RemoteDesktop", "org.gnome.Mutter.ScreenCast"


def call(bus, dest, path, iface, method, args=None, reply=None):
    return bus.call_sync(dest, path, iface, method, args,
                         GLib.VariantType(reply) if reply else None,
                         Gio.DBusCallFlags.NONE, 10000, None)


def main():
    bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    rd_path = call(bus, RD, "/org/gnome/Mutter/RemoteDesktop", RD, "CreateSession",
                   reply="(o)").unpack()[0]
    session_id = call(bus, RD, rd_path, "org.freedesktop.DBus.Properties", "Get",
                      GLib.Variant("(ss)", (RD + ".Session", "SessionId")), "(v)").unpack()[0]
    sc_path = call(bus, SC, "/org/gnome/Mutter/ScreenCast", SC, "CreateSession",
                   GLib.Variant("(a{sv})", ({"remote-desktop-session-id":
                                             GLib.Variant("s", session_id)},)), "(o)").unpack()[0]
    # The pointer is left out of the frames: they are compared pixel by pixel.
    stream = call(bus, SC, sc_path, SC + ".Session", "RecordMonitor",
                  GLib.Variant("(sa{sv})", ("", {"cursor-mode": GLib.Variant("u", 0)})),
                  "(o)").unpack()[0]
    node = []
    bus.signal_subscribe(SC, SC + ".Stream", "PipeWireStreamAdded", stream, None,
                         Gio.DBusSignalFlags.NONE,
                         lambda *a: node.append(a[5].unpack()[0]))
    call(bus, RD, rd_path, RD + ".Session", "Start")
    context = GLib.MainContext.default()
    while not node:
        context.iteration(True)

    def notify(method, signature, *args):
        call(bus, RD, rd_path, RD + ".Session", method, GLib.Variant(signature, args))

    # The first key of a session is lost: a Shift that nobody needs.
    notify("NotifyKeyboardKeysym", "(ub)", 0xFFE1, True)
    notify("NotifyKeyboardKeysym", "(ub)", 0xFFE1, False)
    print("node %d" % node[0], flush=True)
    for line in sys.stdin:
        words = line.split()
        if words[0] == "motion":
            notify("NotifyPointerMotionAbsolute", "(sdd)", stream, float(words[1]), float(words[2]))
        elif words[0] == "button":
            notify("NotifyPointerButton", "(ib)", int(words[1]), words[2] == "1")
        elif words[0] == "keysym":
            notify("NotifyKeyboardKeysym", "(ub)", int(words[1]), words[2] == "1")
        print("ok", flush=True)


if __name__ == "__main__":
    main()
