"""Drives the real program in a private Xvfb: starts the server (bare, or
with a window manager) and the program, sends input through xdotool, reads
window state through xdotool, xwininfo and xprop, and reads the screen's
pixels through libX11.

Standard library only. Every wait has a deadline; everything started is
ended by its process id, also when the runner itself dies (parent-death
signal)."""

import ctypes
import ctypes.util
import json
import os
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time
import zlib

import xvfb

SCREEN_W, SCREEN_H = 1280, 1024
TITLE = "Quelmira"


def _boxes():
    with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "boxes.json")) as f:
        return json.load(f)


# Boxes in window coordinates (left, top, width, height), from the layout
# (boxes.json, which the browser suite reads too).
_B = _boxes()
WIN_W, WIN_H = _B["window"]
WIN_X, WIN_Y = (SCREEN_W - WIN_W) // 2, (SCREEN_H - WIN_H) // 2
CLOSE_GLYPH, MIN_GLYPH, HELP_GLYPH, INFO_GLYPH, GRIP, TITLE_LINE, HINT_LINE = (
    tuple(_B[k]) for k in ("close_glyph", "min_glyph", "help_glyph", "info_glyph", "grip",
                           "title_line", "hint_line"))
BUTTON_EM_PE, BUTTON_ASSENTADO = tuple(_B["button_em_pe"]), tuple(_B["button_assentado"])
BANNER = tuple(_B["banner"])
PANEL_EM_PE, PANEL_SENTADO = tuple(_B["panel_em_pe"]), tuple(_B["panel_sentado"])
# The white page field that either panel or the banner fills.
PAGE = tuple(_B["page"])
# The stature inputs; their caret blinks, so page comparisons leave them out.
INPUT_EM_PE, INPUT_SENTADO = tuple(_B["input_em_pe"]), tuple(_B["input_sentado"])
INPUTS = (INPUT_EM_PE, INPUT_SENTADO)
# A few estimate labels of the standing panel, in panel coordinates.
STANDING_LABELS = {k: tuple(v) for k, v in _B["standing_labels"].items()}

FRAME_TONE = (50, 128, 151)
GREY = (128, 128, 128)

REQUIRED_TOOLS = ("Xvfb", "xdotool", "xwininfo", "xprop", "dbus-daemon")


class WindowManager:
    """A desktop's window manager as a run starts it on the server: its
    command ("{workdir}" stands for the run's directory), the helpers started
    before it, whether it iconifies and
    whether it keeps the place the program asks for (a tiling one floats the
    window where it likes), whether it keeps a moved window on the screen and
    whether it applies only the latest of the sizes asked for since its last
    frame, and the smallest size it gives a floating window."""

    def __init__(self, command, helpers=(), minimises=True, keeps_place=True,
                 keeps_on_screen=False, skips_sizes=False, floating_minimum=(0, 0), config=None,
                 env=None, start_seconds=15):
        self.command, self.helpers = command, helpers
        self.skips_sizes, self.floating_minimum = skips_sizes, floating_minimum
        self.env = env or {}
        self.minimises, self.keeps_place = minimises, keeps_place
        self.keeps_on_screen = keeps_on_screen
        self.config, self.start_seconds = config, start_seconds


def _i3_config():
    # Its default configuration, without the wizard that grabs the keyboard
    # on a first start.
    with open("/etc/i3/config") as f:
        return "".join(l for l in f if not l.startswith("exec i3-config-wizard"))


# What a bare server does: no window manager moves, keeps or iconifies.
BARE_SERVER = WindowManager((), minimises=False)

# The desktops a run can start on the server, by name.
WINDOW_MANAGERS = {
    "openbox": WindowManager(("openbox", "--sm-disable")),
    "i3": WindowManager(("i3", "-c", "{workdir}/i3.config"), minimises=False, keeps_place=False,
                        floating_minimum=(75, 50), config=("i3.config", _i3_config)),
    "xfwm4": WindowManager(("xfwm4", "--compositor=off", "--sm-client-disable")),
    "mutter": WindowManager(("mutter", "--x11", "--replace", "--sm-disable"),
                            keeps_on_screen=True, skips_sizes=True),
    # Without its global shortcuts daemon it ignores Alt+Tab and Alt+F4; it
    # takes a while to start. With its compositing on Xvfb's software
    # OpenGL the server went down once mid-run: left off, as without 3D.
    "kwin": WindowManager(("kwin_x11", "--replace"), helpers=(("kglobalaccel5",),),
                          keeps_on_screen=True, env={"KWIN_COMPOSE": "N"}, start_seconds=60),
}


class Failure(Exception):
    """A check that did not hold."""


class TimedOut(Exception):
    """A scenario ran past its time bound."""


def center(box):
    return box[0] + box[2] // 2, box[1] + box[3] // 2


def check(cond, message):
    if not cond:
        raise Failure(message)


def wait_for(predicate, timeout, what, interval=0.03):
    """Polls predicate until it returns a true value; fails after timeout."""
    deadline = time.monotonic() + timeout
    while True:
        value = predicate()
        if value:
            return value
        if time.monotonic() >= deadline:
            raise Failure("timed out after %.1f s waiting for %s" % (timeout, what))
        time.sleep(interval)


def read_log(path):
    """A child's log as text so far; empty when it has written none."""
    try:
        with open(path, "r", errors="replace") as f:
            return f.read()
    except OSError:
        return ""


def missing_tools(wm=None):
    tools = REQUIRED_TOOLS
    if wm:
        desktop = WINDOW_MANAGERS[wm]
        tools += (desktop.command[0],) + tuple(h[0] for h in desktop.helpers)
    return [t for t in tools if shutil.which(t) is None]


# ---- Children that die with us ----

_libc = ctypes.CDLL(None, use_errno=True)
_PR_SET_PDEATHSIG = 1


def _die_with_parent():
    _libc.prctl(_PR_SET_PDEATHSIG, signal.SIGKILL, 0, 0, 0)


def _stop(proc, grace=2.0):
    """Ends one child by its pid: TERM, then KILL after the grace time."""
    if proc is None or proc.poll() is not None:
        return
    try:
        os.kill(proc.pid, signal.SIGTERM)
        proc.wait(timeout=grace)
    except subprocess.TimeoutExpired:
        try:
            os.kill(proc.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
        # A killed process is gone once the kernel lets go of it: a machine
        # busy writing to its disk can hold it for a while. The wait only
        # guards against a hang.
        try:
            proc.wait(timeout=120)
        except subprocess.TimeoutExpired:
            pass
    except ProcessLookupError:
        pass


# ---- libX11 through ctypes ----

class _XImage(ctypes.Structure):
    _fields_ = [
        ("width", ctypes.c_int), ("height", ctypes.c_int),
        ("xoffset", ctypes.c_int), ("format", ctypes.c_int),
        ("data", ctypes.POINTER(ctypes.c_ubyte)),
        ("byte_order", ctypes.c_int), ("bitmap_unit", ctypes.c_int),
        ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
        ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int),
        ("bits_per_pixel", ctypes.c_int),
        ("red_mask", ctypes.c_ulong), ("green_mask", ctypes.c_ulong),
        ("blue_mask", ctypes.c_ulong),
    ]


class _XConfigureEvent(ctypes.Structure):
    _fields_ = [
        ("type", ctypes.c_int), ("serial", ctypes.c_ulong),
        ("send_event", ctypes.c_int), ("display", ctypes.c_void_p),
        ("event", ctypes.c_ulong), ("window", ctypes.c_ulong),
        ("x", ctypes.c_int), ("y", ctypes.c_int),
        ("width", ctypes.c_int), ("height", ctypes.c_int),
        ("border_width", ctypes.c_int), ("above", ctypes.c_ulong),
        ("override_redirect", ctypes.c_int),
    ]


class _XClientMessageEvent(ctypes.Structure):
    _fields_ = [
        ("type", ctypes.c_int), ("serial", ctypes.c_ulong),
        ("send_event", ctypes.c_int), ("display", ctypes.c_void_p),
        ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
        ("format", ctypes.c_int), ("l", ctypes.c_long * 5),
    ]


class _XEvent(ctypes.Union):
    _fields_ = [
        ("type", ctypes.c_int),
        ("xconfigure", _XConfigureEvent),
        ("xclient", _XClientMessageEvent),
        ("pad", ctypes.c_long * 24),
    ]


_X_ERROR_HANDLER = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)
DESTROY_NOTIFY, UNMAP_NOTIFY, MAP_NOTIFY, CONFIGURE_NOTIFY, CLIENT_MESSAGE = 17, 18, 19, 22, 33
_STRUCTURE_NOTIFY_MASK = 1 << 17
_SUBSTRUCTURE_NOTIFY_MASK = 1 << 19
_Z_PIXMAP = 2
_ALL_PLANES = ctypes.c_ulong(0xFFFFFFFF)


def _load_xlib():
    name = ctypes.util.find_library("X11") or "libX11.so.6"
    x = ctypes.CDLL(name)
    x.XOpenDisplay.restype = ctypes.c_void_p
    x.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x.XCloseDisplay.argtypes = [ctypes.c_void_p]
    x.XDefaultRootWindow.restype = ctypes.c_ulong
    x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    x.XGetImage.restype = ctypes.POINTER(_XImage)
    x.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                            ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
    x.XDestroyImage.argtypes = [ctypes.POINTER(_XImage)]
    x.XInternAtom.restype = ctypes.c_ulong
    x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                             ctypes.POINTER(_XEvent)]
    x.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
    x.XPending.argtypes = [ctypes.c_void_p]
    x.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.POINTER(_XEvent)]
    x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
    x.XFlush.argtypes = [ctypes.c_void_p]
    x.XSetErrorHandler.argtypes = [_X_ERROR_HANDLER]
    x.XSetErrorHandler.restype = ctypes.c_void_p
    x.XQueryTree.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
                             ctypes.POINTER(ctypes.c_ulong),
                             ctypes.POINTER(ctypes.POINTER(ctypes.c_ulong)),
                             ctypes.POINTER(ctypes.c_uint)]
    x.XFree.argtypes = [ctypes.c_void_p]
    return x


_xlib = None
# Kept referenced: a window that vanishes between two requests must not end us.
_ignore_x_errors = _X_ERROR_HANDLER(lambda display, error: 0)


class Image:
    """An RGB picture: rows of width * 3 bytes."""

    def __init__(self, width, height, rgb):
        self.width, self.height, self.rgb = width, height, bytes(rgb)

    @classmethod
    def from_bgrx(cls, width, height, raw, stride):
        """From 32-bit little-endian pixels (blue, green, red, pad), stride
        bytes a row, as X servers and compositors hand them out."""
        out = bytearray(width * height * 3)
        for y in range(height):
            row = raw[y * stride:y * stride + width * 4]
            o = y * width * 3
            out[o:o + width * 3:3] = row[2::4]
            out[o + 1:o + width * 3:3] = row[1::4]
            out[o + 2:o + width * 3:3] = row[0::4]
        return cls(width, height, out)

    def pixel(self, x, y):
        i = (y * self.width + x) * 3
        return tuple(self.rgb[i:i + 3])

    def crop(self, box, masks=(), fill=(0, 0, 0)):
        """The part of the picture under box; parts under masks (same
        coordinates as box) are painted over with fill."""
        left, top, w, h = box
        rows = []
        for y in range(top, top + h):
            start = (y * self.width + left) * 3
            rows.append(bytearray(self.rgb[start:start + w * 3]))
        for mx, my, mw, mh in masks:
            for y in range(max(my, top), min(my + mh, top + h)):
                x0, x1 = max(mx, left), min(mx + mw, left + w)
                if x0 < x1:
                    row = rows[y - top]
                    row[(x0 - left) * 3:(x1 - left) * 3] = bytes(fill) * (x1 - x0)
        return Image(w, h, b"".join(bytes(r) for r in rows))

    def colours(self):
        return {self.rgb[i:i + 3] for i in range(0, len(self.rgb), 3)}

    def count(self, predicate):
        n = 0
        for i in range(0, len(self.rgb), 3):
            if predicate(self.rgb[i], self.rgb[i + 1], self.rgb[i + 2]):
                n += 1
        return n

    def __eq__(self, other):
        return (isinstance(other, Image) and (self.width, self.height) == (other.width, other.height)
                and self.rgb == other.rgb)

    def __ne__(self, other):
        return not self == other

    __hash__ = None

    def save_png(self, path):
        def chunk(kind, data):
            body = kind + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))
        stride = self.width * 3
        raw = b"".join(b"\0" + self.rgb[y * stride:(y + 1) * stride] for y in range(self.height))
        png = (b"\x89PNG\r\n\x1a\n"
               + chunk(b"IHDR", struct.pack(">IIBBBBB", self.width, self.height, 8, 2, 0, 0, 0))
               + chunk(b"IDAT", zlib.compress(raw, 9))
               + chunk(b"IEND", b""))
        with open(path, "wb") as f:
            f.write(png)


class XConnection:
    """Our own client connection: screen pixels, structure events of a
    window, and the window system's close request."""

    def __init__(self, display):
        global _xlib
        if _xlib is None:
            _xlib = _load_xlib()
            _xlib.XSetErrorHandler(_ignore_x_errors)
        self.x = _xlib
        self.dpy = self.x.XOpenDisplay(display.encode())
        if not self.dpy:
            raise Failure("cannot open display %s through libX11" % display)
        self.root = self.x.XDefaultRootWindow(self.dpy)
        self.watched = None
        self.display_name = display
        self.pinger = None
        self.pings = 0

    def close(self):
        if self.pinger:
            self.x.XCloseDisplay(self.pinger)
            self.pinger = None
        if self.dpy:
            self.x.XCloseDisplay(self.dpy)
            self.dpy = None

    def ping(self, window, timeout=10):
        """Sends the window's client a window manager's ping and waits for
        its answer. The client answers from its event loop, so when the
        answer comes it has finished whatever it was doing when the ping
        came in, a paint half put on the screen included."""
        if self.pinger is None:
            # A connection of its own, that only listens to the root
            # window, where the answer goes: Qt sends it to the root's
            # structure listeners, Wine to its substructure listeners.
            self.pinger = self.x.XOpenDisplay(self.display_name.encode())
            if not self.pinger:
                raise Failure("cannot open display %s through libX11" % self.display_name)
            self.x.XSelectInput(self.pinger, self.root,
                                _STRUCTURE_NOTIFY_MASK | _SUBSTRUCTURE_NOTIFY_MASK)
        dpy = self.pinger
        protocols = self.x.XInternAtom(dpy, b"WM_PROTOCOLS", 0)
        ping = self.x.XInternAtom(dpy, b"_NET_WM_PING", 0)
        self.pings += 1
        token = 0x51000000 + self.pings
        ev = _XEvent()
        cm = ev.xclient
        cm.type = CLIENT_MESSAGE
        cm.window = window
        cm.message_type = protocols
        cm.format = 32
        cm.l[0], cm.l[1], cm.l[2] = ping, token, window
        self.x.XSendEvent(dpy, window, 0, 0, ctypes.byref(ev))
        self.x.XFlush(dpy)
        deadline = time.monotonic() + timeout
        answer = _XEvent()
        while time.monotonic() < deadline:
            while self.x.XPending(dpy):
                self.x.XNextEvent(dpy, ctypes.byref(answer))
                a = answer.xclient
                if (answer.type == CLIENT_MESSAGE and a.message_type == protocols
                        and a.l[0] == ping and a.l[1] == token):
                    return
            time.sleep(0.005)
        raise Failure("the program did not answer a ping within %.0f s" % timeout)

    def grab(self, box=(0, 0, SCREEN_W, SCREEN_H), window=None):
        """The screen's pixels under box (screen coordinates), as RGB; or,
        given a window, that window's own pixels (box in its coordinates)."""
        left, top, w, h = box
        img = self.x.XGetImage(self.dpy, window or self.root, left, top, w, h, _ALL_PLANES,
                               _Z_PIXMAP)
        if not img:
            raise Failure("XGetImage failed")
        try:
            im = img.contents
            if im.bits_per_pixel != 32 or im.red_mask != 0xFF0000 or im.blue_mask != 0xFF:
                raise Failure("unexpected screen format: %d bpp" % im.bits_per_pixel)
            stride = im.bytes_per_line
            raw = ctypes.string_at(im.data, stride * h)
        finally:
            self.x.XDestroyImage(img)
        return Image.from_bgrx(w, h, raw, stride)

    def watch(self, window):
        """Starts collecting the window's map, size, position and destroy
        events; whatever an earlier window left queued is dropped."""
        self.watched = window
        self.x.XSelectInput(self.dpy, window, _STRUCTURE_NOTIFY_MASK)
        self.events()

    def events(self):
        """Structure events of the watched window since the last call: tuples
        ("configure", x, y, w, h), ("unmap",), ("map",), ("destroy",)."""
        self.x.XSync(self.dpy, 0)
        out = []
        ev = _XEvent()
        while self.x.XPending(self.dpy):
            self.x.XNextEvent(self.dpy, ctypes.byref(ev))
            # Every structure event carries the window it is about where
            # XConfigureEvent has it.
            if ev.xconfigure.window != self.watched:
                continue
            if ev.type == CONFIGURE_NOTIFY:
                c = ev.xconfigure
                # A window manager's own notice (send_event) gives the place
                # on the screen; the server's gives it in the parent, which
                # a window manager makes its frame.
                out.append(("configure", c.x, c.y, c.width, c.height, bool(c.send_event)))
            elif ev.type == UNMAP_NOTIFY:
                out.append(("unmap",))
            elif ev.type == MAP_NOTIFY:
                out.append(("map",))
            elif ev.type == DESTROY_NOTIFY:
                out.append(("destroy",))
        return out

    def _tree(self, window):
        """(parent, children bottom to top) of window."""
        root, parent = ctypes.c_ulong(), ctypes.c_ulong()
        children, n = ctypes.POINTER(ctypes.c_ulong)(), ctypes.c_uint()
        if not self.x.XQueryTree(self.dpy, window, ctypes.byref(root), ctypes.byref(parent),
                                 ctypes.byref(children), ctypes.byref(n)):
            raise Failure("window %d is gone" % window)
        stack = [children[i] for i in range(n.value)]
        if children:
            self.x.XFree(children)
        return parent.value, stack

    def toplevel(self, window):
        """The child of the root that holds window: a window manager's frame
        around it, or the window itself."""
        while True:
            parent, _ = self._tree(window)
            if parent == self.root:
                return window
            window = parent

    def above(self, window, other):
        """Whether window shows above other."""
        _, stack = self._tree(self.root)
        return stack.index(self.toplevel(window)) > stack.index(self.toplevel(other))

    def request_close(self, window):
        """What a taskbar's close command sends: WM_DELETE_WINDOW."""
        ev = _XEvent()
        cm = ev.xclient
        cm.type = CLIENT_MESSAGE
        cm.window = window
        cm.message_type = self.x.XInternAtom(self.dpy, b"WM_PROTOCOLS", 0)
        cm.format = 32
        cm.l[0] = self.x.XInternAtom(self.dpy, b"WM_DELETE_WINDOW", 0)
        cm.l[1] = 0  # CurrentTime
        self.x.XSendEvent(self.dpy, window, 0, 0, ctypes.byref(ev))
        self.x.XFlush(self.dpy)


# ---- The X server ----

class Display:
    """A private Xvfb, 1280x1024x24 unless told another size; bare, or with
    the window manager wm."""

    def __init__(self, workdir, wm=None, size=(SCREEN_W, SCREEN_H)):
        self.size = size
        self.proc = None
        self.wm = wm
        # What the server's window manager does, or the bare server.
        self.desktop = WINDOW_MANAGERS[wm] if wm else BARE_SERVER
        self.wm_proc = None
        self.helper_procs = []
        self.conn = None
        with open(os.path.join(workdir, "xvfb.log"), "ab") as log:
            try:
                self.proc, self.name = xvfb.start(size, log, preexec_fn=_die_with_parent)
            except (xvfb.XvfbError, OSError) as e:
                raise Failure("could not start Xvfb: %s" % e)
        self.env = dict(os.environ, DISPLAY=self.name)
        self.env.pop("XAUTHORITY", None)
        # A session has its bus, shared by the desktop and the program.
        # Without one, D-Bus would start a bus of its own for the display
        # from inside the program's start (X11 autolaunch), which has held a
        # start for over 15 s.
        self._start_bus(self.env)
        self.conn = XConnection(self.name)
        if wm:
            self._start_wm(workdir)

    def _spawn(self, argv, env, workdir, log_name, **kwargs):
        log = open(os.path.join(workdir, log_name), "ab")
        proc = subprocess.Popen(argv, env=env, stdin=subprocess.DEVNULL, stdout=log, stderr=log,
                                preexec_fn=_die_with_parent, **kwargs)
        log.close()
        return proc

    def _start_bus(self, env):
        """A private session bus."""
        proc = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address=1"],
                                env=env, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                stderr=subprocess.DEVNULL, preexec_fn=_die_with_parent, text=True)
        self.helper_procs.append(proc)
        address = proc.stdout.readline().strip()
        if not address:
            raise Failure("dbus-daemon gave no address")
        env["DBUS_SESSION_BUS_ADDRESS"] = address

    def _start_wm(self, workdir):
        desktop = self.desktop
        env = dict(self.env)
        # Its settings and cache stay in the run's own directory.
        for var in ("XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME"):
            env[var] = os.path.join(workdir, var.lower())
        if desktop.config:
            name, text = desktop.config
            with open(os.path.join(workdir, name), "w") as f:
                f.write(text())
        env.update(desktop.env)
        for helper in desktop.helpers:
            self.helper_procs.append(self._spawn(list(helper), env, workdir, "%s.log" % helper[0]))
        command = [a.replace("{workdir}", workdir) for a in desktop.command]
        self.wm_proc = self._spawn(command, env, workdir, "%s.log" % self.wm)

        def running():
            if self.wm_proc.poll() is not None:
                raise Failure("%s exited at start with code %d" % (self.wm, self.wm_proc.returncode))
            out = self.run("xprop", "-root", "_NET_SUPPORTING_WM_CHECK", check_rc=False)
            return "window id #" in out
        wait_for(running, desktop.start_seconds, "%s to manage the screen" % self.wm, interval=0.05)

    def close(self):
        if self.conn:
            self.conn.close()
            self.conn = None
        _stop(self.wm_proc)
        self.wm_proc = None
        for proc in reversed(self.helper_procs):
            _stop(proc)
        self.helper_procs = []
        _stop(self.proc)
        self.proc = None

    # -- tools --

    def run(self, *args, timeout=10, check_rc=True):
        r = subprocess.run(list(args), env=self.env, capture_output=True, text=True,
                           timeout=timeout)
        if check_rc and r.returncode != 0:
            raise Failure("%s failed (%d): %s" % (" ".join(args), r.returncode, r.stderr.strip()))
        return r.stdout

    def xdotool(self, *args, timeout=10):
        return self.run("xdotool", *[str(a) for a in args], timeout=timeout)

    def visible_windows(self, name_regex, pid=None):
        """Visible windows by name; of one process only when pid is given."""
        by_pid = ["--all", "--pid", str(pid)] if pid else []
        out = self.run("xdotool", "search", "--onlyvisible", *by_pid, "--name", name_regex,
                       check_rc=False)
        return [int(w) for w in out.split()]

    def move_pointer(self, x, y, timeout=5):
        """Moves the pointer and waits until it is there (clamped to the
        screen). xdotool's own --sync waits forever when nothing moves."""
        want = (min(max(x, 0), self.size[0] - 1), min(max(y, 0), self.size[1] - 1))
        if self.pointer() == want:
            return want
        self.xdotool("mousemove", x, y)
        wait_for(lambda: self.pointer() == want, timeout, "the pointer to reach %d,%d" % want)
        return want

    def pointer(self):
        out = self.xdotool("getmouselocation", "--shell")
        vals = dict(line.split("=", 1) for line in out.split() if "=" in line)
        return int(vals["X"]), int(vals["Y"])

    def grab(self, box=None):
        return self.conn.grab(box or (0, 0) + self.size)


def window_info(display, window):
    """(x, y, width, height, mapped) from xwininfo; None once the window is
    gone."""
    r = subprocess.run(["xwininfo", "-id", str(window)], env=display.env,
                       capture_output=True, text=True, timeout=10)
    if r.returncode != 0:
        return None
    vals = {}
    for line in r.stdout.splitlines():
        if ":" in line:
            k, v = line.split(":", 1)
            vals[k.strip()] = v.strip()
    return (int(vals["Absolute upper-left X"]), int(vals["Absolute upper-left Y"]),
            int(vals["Width"]), int(vals["Height"]), vals.get("Map State") == "IsViewable")


def size_hints(display, window):
    """The window's (minimum, maximum) size from WM_NORMAL_HINTS; None for
    one it does not give."""
    out = display.run("xprop", "-id", str(window), "WM_NORMAL_HINTS")
    found = {}
    for line in out.splitlines():
        for kind in ("minimum", "maximum"):
            key = "program specified %s size:" % kind
            if key in line:
                w, _, h = line.split(key, 1)[1].strip().partition(" by ")
                found[kind] = (int(w), int(h))
    return found.get("minimum"), found.get("maximum")


# ---- The program ----

class Program:
    """One run of the program under test on the given display."""

    runs = 0

    def __init__(self, display, path, workdir, args=(), extra_env=None):
        self.display = display
        self.window = None
        env = dict(display.env)
        # CTest runs the unit tests offscreen; this is the real window.
        env["QT_QPA_PLATFORM"] = "xcb"
        # Screenshots read the same numbers on every machine.
        env["LC_ALL"] = "C.UTF-8"
        runtime = os.path.join(workdir, "runtime")
        os.makedirs(runtime, mode=0o700, exist_ok=True)
        env["XDG_RUNTIME_DIR"] = runtime
        env.update(extra_env or {})
        Program.runs += 1
        self.log_path = os.path.join(workdir, "program-%d.log" % Program.runs)
        log = open(self.log_path, "ab")
        self.proc = subprocess.Popen([path, *args], env=env, stdin=subprocess.DEVNULL, stdout=log,
                                     stderr=log, cwd=workdir, preexec_fn=_die_with_parent)
        log.close()

    def wait_window(self, timeout=15):
        """Waits for the program's one visible window and its first full paint."""
        def found():
            if self.proc.poll() is not None:
                raise Failure("the program exited at start with code %d" % self.proc.returncode)
            ws = self.display.visible_windows("^%s$" % TITLE, self.proc.pid)
            return ws[0] if len(ws) == 1 else None
        self.window = wait_for(found, timeout, "the program's window")
        self.wait_painted(timeout)
        return self.window

    def wait_painted(self, timeout=10):
        """Waits until the window shows more than one colour and holds still
        over a round trip through the program's event loop (the blinking
        caret of the inputs left out)."""
        state = {"last": None}

        def settled():
            x, y, w, h = self.geometry()
            # Only what lies on the screen can be read (the Wayland suite's
            # compositor has the one default size).
            sw, sh = getattr(self.display, "size", (SCREEN_W, SCREEN_H))
            w, h = min(w, sw - x), min(h, sh - y)
            shot = self.shot((0, 0, w, h), masks=INPUTS)
            same = shot == state["last"] and len(shot.colours()) > 1
            state["last"] = shot
            if not same:
                self.sync()
            return same
        wait_for(settled, timeout, "the window to be painted", interval=0.1)

    def sync(self):
        """Returns once the program has been through its event loop since
        this call: what it was painting then is whole on the window."""
        self.display.conn.ping(self.window)

    def quiet(self):
        """Returns once whatever the input sent so far does has been painted:
        the input is handled in the turn of the event loop that reads it,
        and the paint it asks for is done in the turn after, or at the
        latest the one after that."""
        for _ in range(3):
            self.sync()

    def geometry(self):
        info = window_info(self.display, self.window)
        if info is None:
            raise Failure("the window is gone")
        return info[:4]

    def focus(self):
        """Activates the window: through the window manager when there is
        one; a bare X server gives a new window no focus, so it gets the
        keyboard focus as a window manager would give it."""
        if self.display.wm:
            self.display.xdotool("windowactivate", "--sync", self.window)
        else:
            self.display.xdotool("windowfocus", "--sync", self.window)

    def gone(self):
        return window_info(self.display, self.window) is None

    def mapped(self):
        info = window_info(self.display, self.window)
        return info is not None and info[4]

    def iconic(self):
        """Whether the window manager has iconified the window. A compositing
        one may keep an iconified window mapped, for its thumbnails."""
        out = self.display.run("xprop", "-id", str(self.window), "WM_STATE", check_rc=False)
        return "Iconic" in out or not self.mapped()

    def minimise(self):
        """Asks the window manager to iconify the window, and waits until it has."""
        self.display.xdotool("windowminimize", self.window)
        wait_for(self.iconic, 5, "the window to be minimised")

    def restore(self):
        """Activates the minimised window again, as its taskbar button does."""
        self.focus()
        wait_for(lambda: not self.iconic(), 5, "the window to be restored")
        self.wait_painted()

    def shot(self, box, masks=()):
        """The window's pixels under box (window coordinates)."""
        return self.pixels(box).crop(
            (0, 0, box[2], box[3]), masks=[(m[0] - box[0], m[1] - box[1], m[2], m[3]) for m in masks])

    def pixels(self, box):
        """The window's own pixels under box: what the program painted,
        also where a compositing window manager has yet to show it."""
        return self.display.conn.grab(box, window=self.window)

    def click(self, wx, wy, button=1):
        x, y, _, _ = self.geometry()
        self.display.move_pointer(x + wx, y + wy)
        self.display.xdotool("click", button)

    def key(self, *keys):
        self.display.xdotool("key", "--delay", "30", *keys)

    def type(self, text):
        self.display.xdotool("type", "--delay", "30", text)

    def check_running(self):
        code = self.proc.poll()
        check(code is None, "the program exited by itself with code %s" % code)

    def wait_exit(self, timeout):
        try:
            return self.proc.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            return None

    def stacks(self):
        """Where the program's threads are, from gdb: told with a run that
        does not end when it should."""
        if self.proc.poll() is not None or shutil.which("gdb") is None:
            return "(no stacks: %s)" % ("it has ended" if self.proc.poll() is not None
                                        else "gdb is missing")
        try:
            r = subprocess.run(["gdb", "-p", str(self.proc.pid), "-batch", "-nx",
                                "-ex", "thread apply all bt 25"],
                               stdin=subprocess.DEVNULL, capture_output=True, text=True,
                               timeout=120)
        except subprocess.TimeoutExpired:
            return "(no stacks: gdb took over 120 s)"
        return "\n".join(l for l in r.stdout.splitlines() if l.startswith(("#", "Thread")))

    def stop(self):
        _stop(self.proc)

    def log(self):
        return read_log(self.log_path)


def wait_shot_change(program, box, before, timeout=5, masks=()):
    """Waits until the pixels under box differ from before and then hold
    still over a round trip through the program's event loop."""
    state = {"last": None}

    def changed():
        s = program.shot(box, masks)
        ok = s != before and s == state["last"]
        state["last"] = s if s != before else None
        if s != before and not ok:
            program.sync()
        return s if ok else None
    return wait_for(changed, timeout, "the picture to change", interval=0.05)


def wait_shot_equal(program, box, expected, timeout=5, masks=(), what="the picture"):
    """Waits until the pixels under box equal expected."""
    return wait_for(lambda: program.shot(box, masks) == expected, timeout,
                    "%s to come back" % what, interval=0.05)


def settle(program, box, timeout=5, masks=()):
    """Waits until the pixels under box hold still over a round trip through
    the program's event loop."""
    state = {"last": None}

    def still():
        s = program.shot(box, masks)
        ok = s == state["last"]
        state["last"] = s
        if not ok:
            program.sync()
        return s if ok else None
    return wait_for(still, timeout, "the picture to settle", interval=0.05)


class Driver:
    """The driver of the desktop scenarios (scenarios.py) on an X server:
    input through xdotool, the window's state from the server and its
    window manager."""

    def __init__(self, session, path, args=(), env=None, start_seconds=15, activation_seconds=5):
        self.session, self.path, self.args, self.env = session, path, args, env
        self.start_seconds, self.activation_seconds = start_seconds, activation_seconds
        self.display = session.display
        self.screen = self.display.size
        desktop = self.display.desktop
        # Where the window manager keeps a moved window on the screen, a
        # jump far beyond it would leave the pointer off the press point.
        self.far_jump = ((200, 150) if desktop.keeps_on_screen else (700, 600)), (-200, -150)

    def start(self, focus=True):
        p = self.session.start_program(self.path, self.args, self.env)
        p.wait_window(self.start_seconds)
        if focus:
            p.focus()
            wait_for(lambda: p.shot((BUTTON_EM_PE[0] + 3, BUTTON_EM_PE[1] + 3, 1, 1)).pixel(0, 0)
                     == FRAME_TONE, self.activation_seconds,
                     "the first activation to recolour the view buttons")
        return p

    def pointer_to(self, x, y):
        return self.display.move_pointer(x, y)

    def press(self, button):
        self.display.xdotool("mousedown", button)

    def release(self, button):
        self.display.xdotool("mouseup", button)

    def move_begun(self, p):
        """The program moves the window (or asks its window manager to) at
        each motion from the press point on."""

    def barrier(self, p):
        p.quiet()

    def size_hints(self, p):
        return size_hints(self.display, p.window)

    def raise_window(self, p, others, at):
        """Activates the window as its taskbar button does, and waits until
        the window manager has raised it above the others."""
        p.focus()
        wait_for(lambda: all(self.display.conn.above(p.window, o.window) for o in others), 5,
                 "the window manager to raise the activated window")

    def watch_shrink(self, p):
        """The exit animation's sizes, from the window's structure events."""
        d = self.display
        x0, y0, w0, h0 = p.geometry()
        allowed, ends = tick_sizes(w0, h0)
        # A window manager may keep a floating window above a size of its own.
        mw, mh = d.desktop.floating_minimum
        allowed |= {(max(w, mw), max(h, mh)) for w, h in allowed}
        d.conn.watch(p.window)

        def shrank(where):
            events = d.conn.events()
            sizes = [(e[3], e[4]) for e in events if e[0] == "configure"]
            # Under a window manager only its notices give the place on the screen.
            places = {(e[1], e[2]) for e in events if e[0] == "configure" and (e[5] or not d.wm)}
            # A tiling window manager places its floating windows itself, and
            # its notices may give the place of its own frame.
            check(places <= {(x0, y0)} or not d.desktop.keeps_place,
                  "%s: the window moved while shrinking: %r" % (where, places))
            # A window manager applies each size a while after the program
            # asked for it: the last steps, asked for just before the close,
            # may be gone with the window before they are applied. The steps
            # it did apply come in order and without gaps, but where it
            # applies only the latest of the sizes asked for since its last
            # frame.
            shown = ends
            if d.wm:
                seen = [n for n, e in enumerate(ends) if e in sizes]
                shown = ends[:seen[-1] + 1] if seen else []
                if d.desktop.skips_sizes:
                    shown = [e for e in shown if e in sizes]
            check((sizes or not shown) and set(sizes) <= allowed,
                  "%s: sizes %r are not steps of the shrinking" % (where, sizes))
            it = iter(sizes)
            check(all(any(s == e for s in it) for e in shown),
                  "%s: the sizes %r skip steps of %r" % (where, sizes, shown))
            check(("destroy",) in events, "%s: the window was not destroyed" % where)
            return len(ends)
        return shrank


def tick_sizes(w, h):
    """The sizes the exit animation passes through: after each width step
    and after each height step, down to the final 10-pixel width."""
    steps, ends = set(), []
    while True:
        w = max(0, w - 125)
        steps.add((w, h))
        h = max(0, h - 75)
        steps.add((w, h))
        if w <= 10:
            ends.append((10, h))
            steps.add((10, h))
            return steps, ends
        ends.append((w, h))




class Session:
    """The temporary directory and Xvfb that a runner uses; ends both on
    exit, also on SIGTERM or SIGINT."""

    def __init__(self):
        self.workdir = tempfile.mkdtemp(prefix="quelmira-e2e-")
        self.display = None
        self.extra_displays = []
        self.programs = []
        signal.signal(signal.SIGTERM, self._on_signal)
        signal.signal(signal.SIGINT, self._on_signal)

    def _on_signal(self, signum, frame):
        self.close()
        sys.exit(128 + signum)

    def start_display(self, wm=None):
        self.display = Display(self.workdir, wm)
        return self.display

    def start_extra_display(self, size):
        """A second Xvfb of another size, ended with the session."""
        d = Display(self.workdir, size=size)
        self.extra_displays.append(d)
        return d

    def start_program(self, path, args=(), env=None, display=None):
        """Runs the program with extra arguments and environment, on the
        session's display unless told another."""
        p = Program(display or self.display, path, self.workdir, args, env)
        self.programs.append(p)
        return p

    def close(self):
        for p in self.programs:
            p.stop()
        self.programs = []
        for d in self.extra_displays:
            d.close()
        self.extra_displays = []
        if self.display:
            self.display.close()
            self.display = None
        shutil.rmtree(self.workdir, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()
        return False
