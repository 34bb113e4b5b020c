"""Drives the real program on Qt's wayland platform in a private headless
compositor (DESKTOPS): sway, with wayvnc's virtual pointer and keyboard for
our input, its IPC (swaymsg) for window state and grim for pixels; GNOME's
mutter, through its remote desktop and screen cast interfaces; KDE's kwin,
through its fake-input protocol and its screenshot interface. The
compositor, its helpers and the program run as an unprivileged user, since
sway refuses root. Where the compositor does not say where the window is,
its pixels do (WindowFinder).

Standard library only, but for the D-Bus agents (mutter_agent.py,
kwin_agent.py), which run on the system's Python with its GObject bindings;
everything started is ended by its process id."""

import glob
import json
import os
import pwd
import select
import shutil
import socket
import subprocess
import tempfile
import threading

import harness  # noqa: E402
from harness import WIN_H, WIN_W, Failure, Image, _die_with_parent, _stop, wait_for  # noqa: E402
from rfb import LEFT_BUTTON, RfbClient, RfbError  # noqa: E402

SCREEN_W, SCREEN_H = 1280, 1024
APP_ID = "org.quelmira.Quelmira"
TEST_USER = "quelmira-wayland"
QT_WAYLAND_PLUGIN = "libqwayland-generic.so"

# Every window floats where sway puts it, undecorated; Xwayland stays off,
# so the program can only be a native Wayland client.
FLOATING_CONFIG = """\
xwayland disable
output HEADLESS-1 resolution {w}x{h} position 0 0
default_border none
default_floating_border none
for_window [app_id=".*"] floating enable
""".format(w=SCREEN_W, h=SCREEN_H)

# The sway configurations a run can use: ours, or the one sway ships, which
# tiles every window that does not ask for one fixed size.
SWAY_CONFIGS = {
    "floating": FLOATING_CONFIG,
    "default": None,
}
DEFAULT_SWAY_CONFIG = "/etc/sway/config"

# The view buttons' fill, grey before the first activation and in the frame
# tone after it, is what the window is first found by: the button inside
# its one-pixel edge, the same again one button lower.
_b = harness.BUTTON_EM_PE
BUTTON_FILL = (_b[0] + 1, _b[1] + 1, _b[2] - 2, _b[3] - 2)
BUTTON_STEP = harness.BUTTON_ASSENTADO[1] - _b[1]


# The system's own Python, which has the D-Bus bindings (python3-gi) that
# the agent talking to GNOME's compositor needs.
SYSTEM_PYTHON = "/usr/bin/python3"
HERE = os.path.dirname(os.path.abspath(__file__))


def missing_tools(desktop):
    tools = DESKTOPS[desktop][1]
    missing = [t for t in tools if shutil.which(t) is None]
    plugins = glob.glob("/usr/lib/*/qt6/plugins/platforms/" + QT_WAYLAND_PLUGIN)
    if not plugins:
        missing.append("qt6-wayland")
    if "python3-gi" in tools:
        missing.remove("python3-gi")
        r = subprocess.run([SYSTEM_PYTHON, "-c", "import gi"], capture_output=True)
        if r.returncode != 0:
            missing.append("python3-gi")
    return missing


def _free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class _User:
    """Whom the compositor and the program run as: the caller, or, for root,
    an unprivileged user made for the purpose."""

    def __init__(self):
        if os.geteuid() != 0:
            self.uid, self.gid = os.getuid(), os.getgid()
            self.popen_args = {}
            return
        try:
            entry = pwd.getpwnam(TEST_USER)
        except KeyError:
            r = subprocess.run(["useradd", "--system", "--user-group", "--no-create-home",
                                "--shell", "/usr/sbin/nologin", TEST_USER],
                               capture_output=True, text=True, timeout=30)
            if r.returncode != 0:
                raise Failure("cannot create the user %s: %s" % (TEST_USER, r.stderr.strip()))
            entry = pwd.getpwnam(TEST_USER)
        self.uid, self.gid = entry.pw_uid, entry.pw_gid
        self.popen_args = {"user": self.uid, "group": self.gid, "extra_groups": []}

    def own(self, path, mode):
        os.chmod(path, mode)
        if os.geteuid() == 0:
            os.chown(path, self.uid, self.gid)


class Window:
    """The program's window as sway reports it."""

    def __init__(self, node):
        r = node["rect"]
        self.rect = (r["x"], r["y"], r["width"], r["height"])
        self.app_id = node.get("app_id")
        self.shell = node.get("shell")
        self.floating = node.get("type") == "floating_con"
        self.focused = node.get("focused")


class Compositor:
    """A headless compositor in a private temporary directory, run as the
    user, with its input (pointer(x, y), press(mask), release(mask),
    key(keysym), keysym(keysym, down)) and its screen's pixels (grab)."""

    name = None
    # Whether it tells where each window is (only sway does, through its IPC).
    reports_windows = False
    # Whether the program still gets the keys while the compositor moves its
    # window (GNOME's and KDE's take them, to move it by the arrow keys).
    keys_reach_a_moving_window = False

    def __init__(self):
        self.size = (SCREEN_W, SCREEN_H)
        self.user = _User()
        self.procs = []
        self.programs = []
        self.input = None
        self.workdir = tempfile.mkdtemp(prefix="quelmira-wayland-")
        try:
            self._prepare()
            self._start()
        except BaseException:
            self.close()
            raise

    def _prepare(self):
        # The user reaches only what it is given: the directory itself, its
        # home and its runtime directory (private, as Wayland wants it).
        os.chmod(self.workdir, 0o711)
        self.home = os.path.join(self.workdir, "home")
        self.runtime = os.path.join(self.workdir, "runtime")
        os.mkdir(self.home)
        self.user.own(self.home, 0o700)
        os.mkdir(self.runtime)
        self.user.own(self.runtime, 0o700)
        self.env = {
            "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
            "HOME": self.home,
            "XDG_RUNTIME_DIR": self.runtime,
        }

    def _start(self):
        raise NotImplementedError

    def _wait_socket(self, proc, log_name, what, name=None):
        """Waits for the compositor's Wayland socket, and names it in env."""
        def ready():
            if proc.poll() is not None:
                raise Failure("%s exited at start with code %d:\n%s"
                              % (what, proc.returncode, self.log(log_name)[-2000:]))
            found = [p for p in glob.glob(os.path.join(self.runtime, name or "wayland-*"))
                     if not p.endswith(".lock")]
            return os.path.basename(found[0]) if found else None
        self.env["WAYLAND_DISPLAY"] = wait_for(ready, 30, "%s's socket" % what)

    def spawn(self, argv, log_name, env, cwd=None, pipes=False):
        """Starts argv as the user, errors (and output, without pipes) to
        log_name in the work directory."""
        log = open(os.path.join(self.workdir, log_name), "ab")
        streams = {"stdin": subprocess.PIPE, "stdout": subprocess.PIPE} if pipes else \
            {"stdin": subprocess.DEVNULL, "stdout": log}
        proc = subprocess.Popen(argv, env=env, stderr=log, cwd=cwd or self.home,
                                preexec_fn=_die_with_parent, **streams, **self.user.popen_args)
        log.close()
        self.procs.append(proc)
        return proc

    def log(self, name):
        return harness.read_log(os.path.join(self.workdir, name))

    def close(self):
        if self.input:
            self.input.close()
            self.input = None
        # Clients first, the compositor last.
        for proc in reversed(self.procs):
            _stop(proc)
        self.procs = []
        shutil.rmtree(self.workdir, ignore_errors=True)

    def _start_bus(self):
        """A private session bus for the compositor's own services."""
        bus = os.path.join(self.runtime, "bus")
        self.env["DBUS_SESSION_BUS_ADDRESS"] = "unix:path=" + bus
        self.spawn(["dbus-daemon", "--session", "--nofork", "--address=unix:path=" + bus],
                   "dbus.log", self.env)
        wait_for(lambda: os.path.exists(bus), 10, "the session bus")

    def _copy_for_user(self, path, mode=0o644):
        target = os.path.join(self.workdir, os.path.basename(path))
        shutil.copy(path, target)
        os.chmod(target, mode)
        return target

    def window_of(self, pid):
        return None

    def grab(self, box=(0, 0, SCREEN_W, SCREEN_H)):
        raise NotImplementedError

    def save_png(self, path, box=None):
        self.grab(box or (0, 0) + self.size).save_png(path)


class Sway(Compositor):
    """A headless sway with wayvnc on the loopback address and our RFB
    client connected to it: with our configuration or with sway's own."""

    reports_windows = True
    keys_reach_a_moving_window = True

    def __init__(self, config="floating"):
        self.config_name = config
        self.name = "sway" if config == "floating" else "sway, its shipped configuration"
        super().__init__()

    def _start(self):
        config = DEFAULT_SWAY_CONFIG
        if SWAY_CONFIGS[self.config_name] is not None:
            config = os.path.join(self.workdir, "sway.config")
            with open(config, "w") as f:
                f.write(SWAY_CONFIGS[self.config_name])
            os.chmod(config, 0o644)

        self.sway = self.spawn(["sway", "-c", config], "sway.log", dict(
            self.env, WLR_BACKENDS="headless", WLR_LIBINPUT_NO_DEVICES="1", WLR_RENDERER="pixman"))

        def ready():
            if self.sway.poll() is not None:
                raise Failure("sway exited at start with code %d:\n%s"
                              % (self.sway.returncode, self.log("sway.log")[-2000:]))
            sockets = glob.glob(os.path.join(self.runtime, "sway-ipc.*.sock"))
            displays = [p for p in glob.glob(os.path.join(self.runtime, "wayland-*"))
                        if not p.endswith(".lock")]
            return (sockets[0], os.path.basename(displays[0])) if sockets and displays else None
        self.ipc, display = wait_for(ready, 15, "sway's sockets")
        self.env["WAYLAND_DISPLAY"] = display
        wait_for(lambda: self._outputs_ready(), 10, "sway's headless output")
        # The shipped configuration leaves the output at its default size.
        self.command("output HEADLESS-1 resolution %dx%d position 0 0" % (SCREEN_W, SCREEN_H))

        port = _free_port()
        self.spawn(["wayvnc", "127.0.0.1", str(port)], "wayvnc.log", self.env)

        def connected():
            try:
                return RfbClient("127.0.0.1", port)
            except (OSError, RfbError):
                return None
        self.input = wait_for(connected, 15, "wayvnc on port %d" % port, interval=0.1)
        if (self.input.width, self.input.height) != (SCREEN_W, SCREEN_H):
            raise Failure("wayvnc serves %dx%d, expected %dx%d"
                          % (self.input.width, self.input.height, SCREEN_W, SCREEN_H))

    def _outputs_ready(self):
        r = self.swaymsg("get_outputs", check_rc=False)
        return r and any(o.get("active") for o in r)

    # -- state --

    def swaymsg(self, kind, check_rc=True):
        r = subprocess.run(["swaymsg", "-s", self.ipc, "-r", "-t", kind],
                           capture_output=True, text=True, timeout=10)
        if r.returncode != 0:
            if check_rc:
                raise Failure("swaymsg -t %s failed: %s" % (kind, r.stderr.strip()))
            return None
        return json.loads(r.stdout)

    def command(self, text):
        r = subprocess.run(["swaymsg", "-s", self.ipc, text], capture_output=True, text=True,
                           timeout=10)
        if r.returncode != 0:
            raise Failure("swaymsg %r failed: %s" % (text, (r.stdout + r.stderr).strip()))

    def window_of(self, pid):
        """The window of process pid, or None."""
        stack = [self.swaymsg("get_tree")]
        while stack:
            node = stack.pop()
            if node.get("pid") == pid:
                return Window(node)
            stack.extend(node.get("nodes", []) + node.get("floating_nodes", []))
        return None

    def grab(self, box=(0, 0, SCREEN_W, SCREEN_H)):
        """The screen's pixels under box, through grim (as PPM)."""
        x, y, w, h = box
        r = subprocess.run(["grim", "-t", "ppm", "-g", "%d,%d %dx%d" % (x, y, w, h), "-"],
                           env=self.env, capture_output=True, timeout=10)
        if r.returncode != 0:
            raise Failure("grim failed: %s" % r.stderr.decode(errors="replace").strip())
        return _from_ppm(r.stdout)

    def save_png(self, path, box=None):
        args = ["grim"] + (["-g", "%d,%d %dx%d" % box] if box else []) + [path]
        subprocess.run(args, env=self.env, check=True, timeout=10)


def _readline(proc, what, timeout=20):
    """A line from a helper's output; a helper that hangs fails the run
    instead of holding it until the test's time is up."""
    ready, _, _ = select.select([proc.stdout], [], [], timeout)
    if not ready:
        raise Failure("%s said nothing within %d s" % (what, timeout))
    return proc.stdout.readline()


class _Frames:
    """The latest frame of a stream of raw RGB frames on a pipe, read on a
    thread of its own."""

    def __init__(self, pipe, size):
        self.pipe, self.size = pipe, size
        self.latest = None
        self.count = 0
        self.cond = threading.Condition()
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        n = self.size[0] * self.size[1] * 3
        while True:
            data = bytearray(n)
            view, got = memoryview(data), 0
            while got < n:
                read = self.pipe.readinto(view[got:])
                if not read:
                    return
                got += read
            with self.cond:
                self.latest = bytes(data)
                self.count += 1
                self.cond.notify_all()

    def image(self, timeout=10):
        with self.cond:
            if not self.cond.wait_for(lambda: self.latest is not None, timeout):
                raise Failure("no frame from the screen cast within %d s" % timeout)
            return Image(self.size[0], self.size[1], self.latest)


class _AgentInput:
    """Pointer and keys through a line-command agent (mutter_agent.py);
    button masks as in RFB (1 left, 2 middle, 4 right)."""

    BUTTONS = {1: 272, 2: 274, 4: 273}

    def __init__(self, proc):
        self.proc = proc
        self.buttons = 0
        self.position = (0, 0)

    def _send(self, line):
        self.proc.stdin.write((line + "\n").encode())
        self.proc.stdin.flush()
        answer = _readline(self.proc, "the input agent")
        if answer.strip() != b"ok":
            raise Failure("the input agent answered %r to %r" % (answer, line))

    def pointer(self, x, y, buttons=None):
        self.position = (x, y)
        self._send("motion %d %d" % (x, y))
        if buttons is not None:
            for mask, code in self.BUTTONS.items():
                if (buttons & mask) != (self.buttons & mask):
                    self._send("button %d %d" % (code, 1 if buttons & mask else 0))
            self.buttons = buttons

    def press(self, mask=LEFT_BUTTON):
        self.pointer(*self.position, buttons=self.buttons | mask)

    def release(self, mask=LEFT_BUTTON):
        self.pointer(*self.position, buttons=self.buttons & ~mask)

    def keysym(self, sym, down):
        self._send("keysym %d %d" % (sym, 1 if down else 0))

    def key(self, sym):
        self.keysym(sym, True)
        self.keysym(sym, False)

    def close(self):
        pass


class _KeycodeInput(_AgentInput):
    """The same through our fake-input client (fake_input.c), which sends
    evdev key codes: the keysyms the scenarios use, by the key that types
    them on a US keyboard."""

    KEYCODES = {0xFF52: 103, 0xFF54: 108, 0xFF55: 104, 0xFF56: 109, 0xFFE3: 29, 0xFFE1: 42,
                0xFF08: 14, 0xFF57: 107, ord("a"): 30, ord("0"): 11}
    KEYCODES.update({ord(str(d)): 1 + d for d in range(1, 10)})

    def keysym(self, sym, down):
        if sym not in self.KEYCODES:
            raise Failure("no key code for keysym 0x%x" % sym)
        self._send("key %d %d" % (self.KEYCODES[sym], 1 if down else 0))


class KWin(Compositor):
    """KDE's compositor on a virtual framebuffer, on a private session bus;
    input through our fake-input client, pixels through its screenshot
    interface (kwin_agent.py)."""

    name = "kwin (KDE)"

    def _start(self):
        client = os.environ.get("QUELMIRA_FAKE_INPUT")
        if not client or not os.access(client, os.X_OK):
            raise Failure("the fake-input client is not built (QUELMIRA_FAKE_INPUT=%r; its build "
                          "needs libwayland-dev and plasma-wayland-protocols)" % client)
        self._start_bus()
        # The installed binary carries a file capability that a container
        # may refuse to grant ("Operation not permitted"); a copy has none.
        kwin = self._copy_for_user(shutil.which("kwin_wayland"), 0o755)
        env = dict(self.env, KWIN_SCREENSHOT_NO_PERMISSION_CHECKS="1",
                   KWIN_WAYLAND_NO_PERMISSION_CHECKS="1")
        proc = self.spawn([kwin, "--virtual", "--width", str(SCREEN_W), "--height", str(SCREEN_H),
                           "--socket", "wayland-quelmira", "--no-lockscreen"], "kwin.log", env)
        self._wait_socket(proc, "kwin.log", "kwin_wayland", "wayland-quelmira")
        fake = self.spawn([self._copy_for_user(client, 0o755)], "fake_input.log", self.env,
                          pipes=True)
        if _readline(fake, "the fake-input client").strip() != b"ready":
            raise Failure("the fake-input client did not start:\n%s" % self.log("fake_input.log"))
        self.input = _KeycodeInput(fake)
        self.shooter = self.spawn([SYSTEM_PYTHON, self._copy_for_user(
            os.path.join(HERE, "kwin_agent.py"))], "kwin_agent.log", self.env, pipes=True)
        # kwin takes its name on the bus a while after its socket.
        wait_for(self._try_grab, 20, "kwin's screenshot interface", interval=0.3)

    def _try_grab(self):
        try:
            return self.grab()
        except Failure:
            if self.shooter.poll() is None:
                raise
            log = self.log("kwin_agent.log")
            if "ServiceUnknown" not in log and "NameHasNoOwner" not in log:
                raise
            self.shooter = self.spawn([SYSTEM_PYTHON, os.path.join(self.workdir, "kwin_agent.py")],
                                      "kwin_agent.log", self.env, pipes=True)
            return None

    def grab(self, box=(0, 0, SCREEN_W, SCREEN_H)):
        try:
            self.shooter.stdin.write(b"grab\n")
            self.shooter.stdin.flush()
        except BrokenPipeError:
            raise Failure("the screenshot agent ended:\n%s" % self.log("kwin_agent.log")[-1500:])
        header = _readline(self.shooter, "the screenshot agent").split()
        if len(header) != 5:
            raise Failure("the screenshot agent ended:\n%s" % self.log("kwin_agent.log")[-1500:])
        w, h, stride, fmt, length = (int(v) for v in header)
        data = self.shooter.stdout.read(length)
        if fmt not in (4, 5, 6) or length < stride * h:
            raise Failure("kwin's screenshot is in format %d, %d bytes" % (fmt, length))
        return Image.from_bgrx(w, h, data, stride).crop(box)


class Mutter(Compositor):
    """GNOME's compositor, headless with one virtual monitor, on a private
    session bus with PipeWire; input and frames through its remote desktop
    and screen cast interfaces (mutter_agent.py and a GStreamer pipeline)."""

    name = "mutter (GNOME)"

    def _start(self):
        self._start_bus()
        self.spawn(["pipewire"], "pipewire.log", self.env)
        wait_for(lambda: os.path.exists(os.path.join(self.runtime, "pipewire-0")), 10, "PipeWire")
        self.spawn(["wireplumber"], "wireplumber.log", self.env)
        mutter = self.spawn(["mutter", "--headless", "--wayland", "--no-x11", "--virtual-monitor",
                             "%dx%d" % self.size, "--wayland-display=wayland-quelmira"],
                            "mutter.log", self.env)
        self._wait_socket(mutter, "mutter.log", "mutter", "wayland-quelmira")
        agent_path = self._copy_for_user(os.path.join(HERE, "mutter_agent.py"))

        def agent_ready():
            # Mutter takes its names on the bus a while after its socket.
            agent = self.spawn([SYSTEM_PYTHON, agent_path], "agent.log", self.env, pipes=True)
            line = _readline(agent, "mutter's remote desktop agent").decode().split()
            if line[:1] == ["node"]:
                return agent, int(line[1])
            _stop(agent)
            return None
        agent, node = wait_for(agent_ready, 20, "mutter's remote desktop session", interval=0.3)
        self.input = _AgentInput(agent)
        # A frame waiting for a busy reader is dropped for the next one: what
        # the suite reads is the screen as it is now, not a queue of old ones.
        gst = self.spawn(["gst-launch-1.0", "-q", "pipewiresrc", "path=%d" % node,
                          "always-copy=true", "!", "queue", "leaky=downstream",
                          "max-size-buffers=1", "max-size-bytes=0", "max-size-time=0",
                          "!", "videoconvert", "!",
                          "video/x-raw,format=RGB,width=%d,height=%d" % self.size,
                          "!", "fdsink", "fd=1"], "gstreamer.log", self.env, pipes=True)
        self.frames = _Frames(gst.stdout, self.size)
        self.frames.image()

    def grab(self, box=(0, 0, SCREEN_W, SCREEN_H)):
        return self.frames.image().crop(box)


# The desktops a run can start: how, and the tools it needs.
DESKTOPS = {
    "sway": (lambda: Sway("floating"), ("sway", "swaymsg", "wayvnc", "grim")),
    "sway-default": (lambda: Sway("default"), ("sway", "swaymsg", "wayvnc", "grim")),
    "mutter": (Mutter, ("mutter", "dbus-daemon", "pipewire", "wireplumber", "gst-launch-1.0",
                        "python3-gi")),
    "kwin": (KWin, ("kwin_wayland", "dbus-daemon", "python3-gi")),
}


def _from_ppm(data):
    fields, pos = [], 0
    while len(fields) < 4:
        while data[pos:pos + 1].isspace():
            pos += 1
        end = pos
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[pos:end])
        pos = end
    if fields[0] != b"P6" or fields[3] != b"255":
        raise Failure("grim wrote no 8-bit PPM: %r" % fields)
    w, h = int(fields[1]), int(fields[2])
    return Image(w, h, data[pos + 1:pos + 1 + w * h * 3])


def _row(img, x, y, w):
    start = (y * img.width + x) * 3
    return img.rgb[start:start + w * 3]


def find_by_buttons(img):
    """The window's top-left corner on the screen, from its view buttons;
    None when they are not wholly there."""
    fx, fy, fw, fh = BUTTON_FILL
    for colour in (harness.FRAME_TONE, harness.GREY):
        run = bytes(colour) * fw
        at = img.rgb.find(run)
        while at >= 0:
            x, y = (at // 3) % img.width, (at // 3) // img.width
            if (at % 3 == 0 and x + fw <= img.width and y + BUTTON_STEP + fh <= img.height
                    and (x == 0 or img.pixel(x - 1, y) != colour)
                    and (y == 0 or img.pixel(x, y - 1) != colour)
                    and all(_row(img, x, y + dy, fw) == run
                            for dy in list(range(6)) + list(range(BUTTON_STEP, BUTTON_STEP + 6)))):
                return x - fx, y - fy
            at = img.rgb.find(run, at + 1)
    return None


class WindowFinder:
    """Finds the program's window on the screen by its pixels: first by its
    view buttons, then by the frame's top rows and left columns, which no
    view, banner or roll-up changes. Its width and height are as many
    columns and rows of those as show."""

    BAND = 4

    def __init__(self):
        self.top = self.left = None

    def shows_at(self, img, x, y):
        """Whether the frame's top-left corner shows at x, y (a window of
        another run may show the same pixels elsewhere)."""
        if self.top is None:
            return self.find(img) is not None and self.shows_at(img, x, y)
        if x < 0 or y < 0 or x + self.BAND > img.width or y + WIN_H > img.height:
            return None
        return (all(_row(img, x, y + r, self.BAND) == _row(self.left, 0, r, self.BAND)
                    for r in range(WIN_H))
                and all(_row(img, x, y + r, self.BAND) == _row(self.top, 0, r, self.BAND)
                        for r in range(self.BAND)))

    def find(self, img):
        if self.top is None:
            corner = find_by_buttons(img)
            if corner is None:
                return None
            x, y = corner
            if x < 0 or y < 0 or x + WIN_W > img.width or y + WIN_H > img.height:
                return None
            self.top = img.crop((x, y, WIN_W, self.BAND))
            self.left = img.crop((x, y, self.BAND, WIN_H))
        first = _row(self.top, 0, 0, self.BAND)
        at = img.rgb.find(first)
        while at >= 0:
            x, y = (at // 3) % img.width, (at // 3) // img.width
            if (at % 3 == 0 and x + self.BAND <= img.width and y + self.BAND <= img.height
                    and all(_row(img, x, y + r, self.BAND) == _row(self.left, 0, r, self.BAND)
                            for r in range(self.BAND))):
                w = self._extent(lambda c: x + c < img.width and all(
                    img.pixel(x + c, y + r) == self.top.pixel(c, r) for r in range(self.BAND)), WIN_W)
                h = self._extent(lambda r: y + r < img.height and _row(img, x, y + r, self.BAND)
                                 == _row(self.left, 0, r, self.BAND), WIN_H)
                if h > self.BAND and w >= self.BAND:
                    return x, y, w, h
            at = img.rgb.find(first, at + 1)
        return None

    @staticmethod
    def _extent(matches, most):
        n = 0
        while n < most and matches(n):
            n += 1
        return n


def park_pointer(pointer):
    """Out of the way: on this output the cursor is drawn into the pixels
    that grim reads."""
    pointer.pointer(SCREEN_W - 1, SCREEN_H - 1)


def _sanitizer_options(workdir):
    """A sanitizer build keeps its options; files they name (leak
    suppressions) are copied where the user can read them.

    On Wayland, Qt sets up EGL, which loads Mesa's software driver; the
    driver keeps state it never frees and EGL unloads it at exit, so its
    allocations are reported from an unknown module. Mesa is built without
    frame pointers, so only the slow unwinder reaches the frames below it
    (libEGL_mesa) that tests/unit/lsan.supp names. It costs too much for every
    test, so only the programs these suites start take it."""
    out = {}
    for key, value in os.environ.items():
        if not key.endswith("SAN_OPTIONS"):
            continue
        if key == "ASAN_OPTIONS":
            value += ":fast_unwind_on_malloc=0"
        fields = []
        for field in value.split(":"):
            name, _, path = field.partition("=")
            if name == "suppressions" and os.path.isfile(path):
                copy = os.path.join(workdir, "%s.supp" % key.lower())
                shutil.copy(path, copy)
                os.chmod(copy, 0o644)
                field = "suppressions=" + copy
            fields.append(field)
        out[key] = ":".join(fields)
    return out


class Program(harness.Program):
    """One run of the program under test, as the compositor's user. Pixels,
    waits and the end of the run work as in the X11 suite; the compositor
    stands in for the X display."""

    def __init__(self, compositor, path):
        self.display = compositor
        env = dict(compositor.env, QT_QPA_PLATFORM="wayland", LC_ALL="C.UTF-8")
        env.update(_sanitizer_options(compositor.workdir))
        harness.Program.runs += 1
        log_name = "program-%d.log" % harness.Program.runs
        self.log_path = os.path.join(compositor.workdir, log_name)
        self.proc = compositor.spawn([path], log_name, env)
        self.finder = WindowFinder()

    def locate(self):
        """Where the window's pixels are: (x, y, width, height), or None."""
        return self.finder.find(self.display.grab())

    def state(self):
        w = self.display.window_of(self.proc.pid)
        if w is None:
            raise Failure("the program's window is gone")
        return w

    def wait_window(self, timeout=15):
        def found():
            if self.proc.poll() is not None:
                raise Failure("the program exited at start with code %d" % self.proc.returncode)
            if not self.display.reports_windows:
                return self.locate()
            w = self.display.window_of(self.proc.pid)
            return w if w and w.rect[2] > 0 else None
        wait_for(found, timeout, "the program's window")
        self.wait_painted(timeout)

    def gone(self):
        """Whether the window has left the screen."""
        if self.display.reports_windows:
            return self.display.window_of(self.proc.pid) is None
        return self.locate() is None

    def geometry(self):
        """Where the window is. sway's rectangle of a floating window is the
        window; of a tiled one it is the tile, in which sway centres a
        smaller window, and it misses the program's own resizes: there the
        window is found by its pixels. Where both are known they must agree,
        so that every click lands where it is meant to."""
        def agreed():
            if not self.display.reports_windows:
                return self.locate()
            rect = self.state()
            if rect.floating:
                # Off the screen, or not yet seen, the frame cannot tell.
                shown = self.finder.shows_at(self.display.grab(), *rect.rect[:2])
                return rect.rect if shown in (None, True) else None
            return self.locate()
        try:
            return wait_for(agreed, 2, "the window's place", interval=0.05)
        except Failure:
            if not self.display.reports_windows:
                raise Failure("the window is not on the screen")
            rect, pixels = self.state(), self.locate()
            raise Failure("the window is not where sway says: %s %r, pixels at %r"
                          % ("floating at" if rect.floating else "tile", rect.rect, pixels))

    def pos(self):
        return self.geometry()[:2]

    def pixels(self, box):
        """The window's pixels under box, from the compositor's screen: the
        only picture it hands out."""
        x, y, _, _ = self.geometry()
        return self.display.grab((x + box[0], y + box[1], box[2], box[3]))

    def sync(self):
        """Nothing to wait for: the compositor's screen holds only whole
        frames of the program, as it committed them."""

    # The keys the scenarios press, by their X11 names.
    KEYSYMS = {"Up": 0xFF52, "Down": 0xFF54, "Prior": 0xFF55, "Next": 0xFF56, "End": 0xFF57,
               "BackSpace": 0xFF08, "ctrl": 0xFFE3, "shift": 0xFFE1}

    def key(self, *names):
        """Keys by name, "ctrl+a" held together."""
        keys = self.display.input
        for name in names:
            *held, last = name.split("+")
            for m in held:
                keys.keysym(self.KEYSYMS[m], True)
            keys.key(self.KEYSYMS.get(last) or ord(last))
            for m in reversed(held):
                keys.keysym(self.KEYSYMS[m], False)

    def type(self, text):
        for char in text:
            self.display.input.key(ord(char))

    def click(self, wx, wy):
        x, y, _, _ = self.geometry()
        pointer = self.display.input
        pointer.pointer(x + wx, y + wy)
        pointer.press()
        pointer.release()
        park_pointer(pointer)


def copy_program(path, workdir):
    """A copy the user can run: the build tree may be closed to it."""
    target = os.path.join(workdir, os.path.basename(path))
    shutil.copy(path, target)
    os.chmod(target, 0o755)
    return target
