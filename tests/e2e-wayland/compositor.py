"""Drives the real program on Qt's wayland platform in a private headless
sway: the compositor, wayvnc (whose virtual pointer and keyboard carry our
input) and the program run as an unprivileged user, since sway refuses root.
Window state comes from sway's IPC (swaymsg), pixels from grim.

Standard library only; everything started is ended by its process id."""

import glob
import json
import os
import pwd
import shutil
import socket
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))

import harness  # noqa: E402
from harness import WIN_H, WIN_W, Failure, Image, _die_with_parent, _stop, wait_for  # noqa: E402
from rfb import RfbClient, RfbError  # noqa: E402

SCREEN_W, SCREEN_H = 1280, 1024
APP_ID = "org.quelmira.Quelmira"
TEST_USER = "quelmira-wayland"
REQUIRED_TOOLS = ("sway", "swaymsg", "wayvnc", "grim")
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
# tone after it, is what the window is first found by: 65 x 20 pixels of one
# colour at (681, 521) in the window, the same again 24 pixels lower.
BUTTON_FILL = (681, 521, 65, 20)
BUTTON_STEP = 24


def missing_tools():
    missing = [t for t in REQUIRED_TOOLS if shutil.which(t) is None]
    plugins = glob.glob("/usr/lib/*/qt6/plugins/platforms/" + QT_WAYLAND_PLUGIN)
    if not plugins:
        missing.append("qt6-wayland")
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
    """A headless sway with wayvnc on the loopback address and our RFB
    client connected to it, in a private temporary directory."""

    def __init__(self, config="floating"):
        self.config_name = config
        self.size = (SCREEN_W, SCREEN_H)
        self.user = _User()
        self.procs = []
        self.programs = []
        self.input = None
        self.workdir = tempfile.mkdtemp(prefix="quelmira-wayland-")
        try:
            self._start()
        except BaseException:
            self.close()
            raise

    def _start(self):
        # The user reaches only what it is given: the directory itself, its
        # home and its runtime directory (private, as Wayland wants it).
        os.chmod(self.workdir, 0o711)
        self.home = os.path.join(self.workdir, "home")
        self.runtime = os.path.join(self.workdir, "runtime")
        os.mkdir(self.home)
        self.user.own(self.home, 0o700)
        os.mkdir(self.runtime)
        self.user.own(self.runtime, 0o700)
        config = DEFAULT_SWAY_CONFIG
        if SWAY_CONFIGS[self.config_name] is not None:
            config = os.path.join(self.workdir, "sway.config")
            with open(config, "w") as f:
                f.write(SWAY_CONFIGS[self.config_name])
            os.chmod(config, 0o644)

        self.env = {
            "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
            "HOME": self.home,
            "XDG_RUNTIME_DIR": self.runtime,
        }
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

    def spawn(self, argv, log_name, env, cwd=None):
        """Starts argv as the user, output to log_name in the work directory."""
        log = open(os.path.join(self.workdir, log_name), "ab")
        proc = subprocess.Popen(argv, env=env, stdin=subprocess.DEVNULL, stdout=log, stderr=log,
                                cwd=cwd or self.home, preexec_fn=_die_with_parent,
                                **self.user.popen_args)
        log.close()
        self.procs.append(proc)
        return proc

    def log(self, name):
        try:
            with open(os.path.join(self.workdir, name), "r", errors="replace") as f:
                return f.read()
        except OSError:
            return ""

    def close(self):
        if self.input:
            self.input.close()
            self.input = None
        # Clients first, the compositor last.
        for proc in reversed(self.procs):
            _stop(proc)
        self.procs = []
        shutil.rmtree(self.workdir, ignore_errors=True)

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
    suppressions) are copied where the user can read them."""
    out = {}
    for key, value in os.environ.items():
        if not key.endswith("SAN_OPTIONS"):
            continue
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
            w = self.display.window_of(self.proc.pid)
            return w if w and w.rect[2] > 0 else None
        wait_for(found, timeout, "the program's window")
        self.wait_painted(timeout)

    def geometry(self):
        """Where the window is. sway's rectangle of a floating window is the
        window; of a tiled one it is the tile, in which sway centres a
        smaller window, and it misses the program's own resizes: there the
        window is found by its pixels. Where both are known they must agree,
        so that every click lands where it is meant to."""
        def agreed():
            rect = self.state()
            if rect.floating:
                # Off the screen, or not yet seen, the frame cannot tell.
                shown = self.finder.shows_at(self.display.grab(), *rect.rect[:2])
                return rect.rect if shown in (None, True) else None
            return self.locate()
        deadline = time.monotonic() + 2
        while True:
            found = agreed()
            if found:
                return found
            if time.monotonic() > deadline:
                rect, pixels = self.state(), self.locate()
                raise Failure("the window is not where sway says: %s %r, pixels at %r"
                              % ("floating at" if rect.floating else "tile", rect.rect, pixels))
            time.sleep(0.05)

    def pos(self):
        return self.geometry()[:2]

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
