"""A private headless desktop with the Orca screen reader speaking, for
tests that check what a blind user hears.

    import sys; sys.path.insert(0, "tests/support")
    from orca import OrcaSession, Failure

    with OrcaSession(locale="pt_BR.UTF-8") as s:   # starts everything
        p = s.start_program(["./build/quelmira"])  # same display, bus, locale
        s.wait_speech(r"Quelmira")                 # polls Orca's debug log
        mark = s.mark()
        s.key("Up")                                # xdotool, on the session's display
        said = s.wait_speech(r"\\b141\\b", since=mark)
        print(s.speech(since=mark))                # the strings Orca spoke
    # closed: every process of the session ended, the folder removed

The API: OrcaSession(locale) and start() / close() (or the with block);
env, the environment a program of the session needs (DISPLAY, the bus,
HOME, LANG, LOCPATH...); start_program(argv, env) -> Program (pid, log(),
running(), stop()); wait_window(title, pid); key(*keys) and type(text),
each returning once Orca has handled the keys; mark(), a position in what
Orca said; speech(since, until, key) /
transcript(...), the "SPEECH OUTPUT" strings (with key, only those spoken
by that key's command); dispatched(since), what went to
speech-dispatcher (Say All); wait_speech(pattern, since, timeout, key);
leftovers(), processes of the session still running (none after close());
save_logs(dest), a copy of Orca's debug log and the others for a failure.

What it starts, in order: Xvfb (-displayfd, so that parallel runs never
meet), a private session bus (the accessibility bus and dconf start on it by
activation), the dconf keys that tell toolkits and Orca a screen reader is
on, openbox, speech-dispatcher with espeak-ng playing into libao's null
driver, and Orca with a line-buffered debug file. With no sound output at
all speech-dispatcher stops answering after a few messages and Orca
freezes; ALSA's null device (audio="alsa") keeps it speaking, but one run
in three of fast review keys broke it on an interrupted message, and Orca
then hung 20 s reconnecting; libao's null driver takes each sound at once.
HOME, the XDG folders and the locale (compiled with localedef into a
LOCPATH folder) are the session's own. Orca runs under another process
name and looks for no other Orca (see _ORCA_WRAPPER), and everything runs
at a raised priority where allowed (see PRIORITY).

Every wait has a deadline and fails with Failure. Whatever the session
started, also what the buses started by activation and what daemonised
itself, carries a marker in its environment; close() ends those processes
by their ids. They also die with the runner (parent-death signal) where
they are its direct children.

Standard library only; needs Xvfb, xdotool, xprop, dbus-daemon, dconf,
openbox, speech-dispatcher (with its espeak-ng module), orca and localedef
with the locales' sources."""

import ctypes
import html
import os
import re
import shutil
import signal
import subprocess
import tempfile
import time

REQUIRED_TOOLS = ("Xvfb", "xdotool", "xprop", "dbus-daemon", "dconf", "openbox",
                  "speech-dispatcher", "orca", "localedef")

# Runs Orca with its debug file opened line-buffered: Orca opens it with
# the default buffering, and a block-buffered log would hold back the last
# lines spoken until Orca writes some more. Orca also kills (with
# --replace) or refuses to start beside (without it) every other process
# of the user named "orca", whatever its desktop: this one, alone on its
# own desktop, takes another name and looks for no other. With "quiet" it
# logs at INFO, which holds what it speaks and its keys' commands, and has
# no braille display to look for at each key: less for it to do per key.
_ORCA_WRAPPER = r"""
import builtins, runpy, sys
debug_file, orca = sys.argv[1], sys.argv[2]
_open = builtins.open
def _line_buffered(file, mode="r", buffering=-1, *args, **kwargs):
    if file == debug_file and "w" in mode:
        buffering = 1
        # Orca's script has just set its most detailed level: what is
        # spoken and the keys' commands are logged at INFO.
        if quiet:
            from orca import debug
            debug.debugLevel = debug.LEVEL_INFO
    return _open(file, mode, buffering, *args, **kwargs)
builtins.open = _line_buffered
quiet = sys.argv[3] == "quiet"
if quiet:
    # No braille display to look for at each key.
    from orca import settings
    settings.enableBraille = False
script = runpy.run_path(orca, run_name="orca_script")
names = script["main"].__globals__
names["otherOrcas"] = lambda: []
names["setProcessName"] = lambda name: None
sys.argv = [orca, "--debug-file=" + debug_file]
sys.exit(names["main"]())
"""

# Orca writes the text between quotes as it is, with no escapes; what
# follows the closing quote (a voice) is left out.
_SPEECH = re.compile(r"SPEECH OUTPUT: '(?P<text>.*?)'\s*(?:[\[{].*)?$")
# Orca runs a key's command between these two lines.
_COMMAND = re.compile(r"(?P<edge>vvvvv|\^\^\^\^\^) CONSUME ATSPI_KEY_PRESSED_EVENT: '(?P<key>[^']*)'")
_DISPATCHED = re.compile(r"SPEECH DISPATCHER: Speaking '(?P<text>.*)'\s*$")


# The window suites' failure, wait and way to end a child.
from harness import Failure, _stop, read_log, wait_for  # noqa: E402,F401
import xvfb  # noqa: E402


def missing_tools():
    return [t for t in REQUIRED_TOOLS if shutil.which(t) is None]


_libc = ctypes.CDLL(None, use_errno=True)


# The desktop's processes run ahead of the machine's other work where the
# user may raise them (root): Qt hands a key on to the program when the
# reader has not claimed it within 100 ms, and on a loaded machine (a build
# on the same cores) one review key in twenty got through. What the buses
# start inherits it.
PRIORITY = -10


def _die_with_parent():
    _libc.prctl(1, signal.SIGKILL, 0, 0, 0)  # PR_SET_PDEATHSIG
    try:
        os.setpriority(os.PRIO_PROCESS, 0, PRIORITY)
    except OSError:
        pass


class Program:
    """A program started in the session; its standard output and error go
    to one log file."""

    def __init__(self, proc, log_path):
        self.proc, self.log_path = proc, log_path

    @property
    def pid(self):
        return self.proc.pid

    def running(self):
        return self.proc.poll() is None

    def log(self):
        return read_log(self.log_path)

    def stop(self):
        _stop(self.proc, grace=3.0)


class OrcaSession:
    """The desktop and Orca; start() (or a with block) starts them all."""

    def __init__(self, locale="pt_BR.UTF-8", screen=(1280, 1024), orca_start_seconds=90,
                 audio="libao", quiet=True):
        self.locale = locale
        self.quiet = quiet
        self.audio = audio
        self.screen = screen
        self.orca_start_seconds = orca_start_seconds
        self.workdir = None
        self.env = None
        self.display = None
        self.debug_path = None
        self._procs = []      # our own children, in start order
        self.programs = []
        self._offset = 0      # how far the debug file has been read
        self._partial = b""
        self._spoken = []     # every string Orca spoke, in order
        self._orca_ready = False
        self._speech_lost = False
        self._releases = 0    # key releases Orca has handled
        self._command = None  # the key whose command Orca is running
        self._orca = None
        self._marker = None

    # ---- start and stop ----

    def start(self):
        missing = missing_tools()
        if missing:
            raise Failure("missing %s (scripts/install-deps test-reader installs them)" % ", ".join(missing))
        try:
            self._start()
        except BaseException:
            self.close()
            raise
        return self

    def _start(self):
        self.workdir = tempfile.mkdtemp(prefix="quelmira-orca-")
        self._marker = self.workdir
        home = self._dir("home")
        env = {k: v for k, v in os.environ.items()
               if not k.startswith(("LC_", "XDG_", "DBUS_", "AT_SPI", "QT_", "WAYLAND", "GTK_"))
               and k not in ("LANG", "LANGUAGE", "DISPLAY", "XAUTHORITY", "SPEECHD_ADDRESS")}
        env.update(
            HOME=home,
            XDG_CONFIG_HOME=self._dir("home/.config"),
            XDG_DATA_HOME=self._dir("home/.local/share"),
            XDG_CACHE_HOME=self._dir("home/.cache"),
            XDG_STATE_HOME=self._dir("home/.local/state"),
            XDG_RUNTIME_DIR=self._dir("runtime"),
            LANG=self.locale,
            LOCPATH=self._dir("locale"),
            # What close() looks for in the processes' environment.
            QUELMIRA_ORCA_SESSION=self.workdir,
        )
        self.env = env
        self._make_locale()
        self._start_display()
        self._start_bus()
        # Orca turns accessibility on as it starts; a program started
        # before it finds it on too.
        for key in ("/org/gnome/desktop/interface/toolkit-accessibility",
                    "/org/gnome/desktop/a11y/applications/screen-reader-enabled"):
            self.run("dconf", "write", key, "true")
        self._start_wm()
        self._start_speech()
        self._start_orca()

    def _dir(self, rel):
        path = os.path.join(self.workdir, rel)
        os.makedirs(path, mode=0o700, exist_ok=True)
        return path

    def _spawn(self, argv, log_name, env=None, **kwargs):
        log = open(os.path.join(self.workdir, log_name), "ab")
        try:
            proc = subprocess.Popen(argv, env=env or self.env, stdin=subprocess.DEVNULL,
                                    stdout=log, stderr=log, preexec_fn=_die_with_parent,
                                    cwd=self.workdir, **kwargs)
        finally:
            log.close()
        self._procs.append(proc)
        return proc

    def run(self, *args, timeout=30, check=True):
        """Runs a tool in the session's environment; its standard output."""
        r = subprocess.run([str(a) for a in args], env=self.env, capture_output=True, text=True,
                           timeout=timeout, stdin=subprocess.DEVNULL)
        if check and r.returncode != 0:
            raise Failure("%s failed (%d): %s" % (" ".join(map(str, args)), r.returncode,
                                                   r.stderr.strip()))
        return r.stdout

    def _make_locale(self):
        if self.locale in ("C", "C.UTF-8", "POSIX"):
            return
        name, _, charset = self.locale.partition(".")
        self.run("localedef", "-i", name, "-f", charset or "UTF-8",
                 os.path.join(self.env["LOCPATH"], self.locale), timeout=120)

    def _start_display(self):
        with open(os.path.join(self.workdir, "xvfb.log"), "ab") as log:
            try:
                proc, self.display = xvfb.start(self.screen, log, env=self.env,
                                                preexec_fn=_die_with_parent)
            except xvfb.XvfbError as e:
                raise Failure("%s (xvfb.log: %s)" % (e, self._log_tail("xvfb.log")))
        self._procs.append(proc)
        self.env["DISPLAY"] = self.display

    def _start_bus(self):
        proc = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address=1"],
                                env=self.env, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                stderr=subprocess.DEVNULL, preexec_fn=_die_with_parent,
                                text=True, cwd=self.workdir)
        self._procs.append(proc)
        address = proc.stdout.readline().strip()
        if not address:
            raise Failure("the session bus did not start")
        self.env["DBUS_SESSION_BUS_ADDRESS"] = address

    def _start_wm(self):
        wm = self._spawn(["openbox", "--sm-disable"], "openbox.log")

        def managing():
            if wm.poll() is not None:
                raise Failure("openbox exited at start: %s" % self._log_tail("openbox.log"))
            return "window id #" in self.run("xprop", "-root", "_NET_SUPPORTING_WM_CHECK",
                                             check=False)
        wait_for(managing, 30, "openbox to manage the screen")

    def _start_speech(self):
        conf_dir = self._dir("home/.config/speech-dispatcher")
        with open("/etc/speech-dispatcher/speechd.conf") as f:
            system = [l for l in f if not l.lstrip().startswith(("AudioOutputMethod", "Include"))]
        with open(os.path.join(conf_dir, "speechd.conf"), "w") as f:
            f.writelines(system)
            f.write('\nAudioOutputMethod "%s"\nDefaultModule espeak-ng\n'
                    'Include "/etc/speech-dispatcher/modules/espeak-ng.conf"\n' % self.audio)
        with open(os.path.join(self.env["HOME"], ".asoundrc"), "w") as f:
            f.write("pcm.!default { type null }\n")
        with open(os.path.join(self.env["HOME"], ".libao"), "w") as f:
            f.write("default_driver=null\nquiet\n")
        proc = self._spawn(["speech-dispatcher", "--run-single", "--timeout", "0",
                            "--communication-method", "unix_socket",
                            "--socket-path", "default"], "speech-dispatcher.log")
        sock = os.path.join(self.env["XDG_RUNTIME_DIR"], "speech-dispatcher", "speechd.sock")

        def listening():
            if proc.poll() is not None:
                raise Failure("speech-dispatcher exited at start: %s"
                              % self._log_tail("speech-dispatcher.log"))
            return os.path.exists(sock)
        wait_for(listening, 30, "speech-dispatcher's socket")

    def _start_orca(self):
        self.debug_path = os.path.join(self.workdir, "orca-debug.log")
        orca = shutil.which("orca")
        # Orca's own interpreter, the one its modules are installed for.
        with open(orca) as f:
            first = f.readline()
        interpreter = first[2:].split() if first.startswith("#!") else ["python3"]
        proc = self._spawn(interpreter + ["-c", _ORCA_WRAPPER, self.debug_path, orca,
                                          "quiet" if self.quiet else "all"], "orca.log")
        self._orca = proc

        def ready():
            if proc.poll() is not None:
                raise Failure("Orca exited at start: %s" % self._log_tail("orca.log"))
            self._read_log()
            return self._orca_ready
        wait_for(ready, self.orca_start_seconds, "Orca to start")

    def _log_tail(self, name, lines=5):
        try:
            with open(os.path.join(self.workdir, name), errors="replace") as f:
                return " | ".join(f.read().strip().splitlines()[-lines:])
        except OSError:
            return "(no log)"

    def save_failure_logs(self, folder="reader-failures"):
        """After a failure: the session's logs into folder, under the current one."""
        dest = os.path.abspath(folder)
        shutil.rmtree(dest, ignore_errors=True)
        self.save_logs(dest)
        print("      Orca's debug log and the others saved in %s" % dest)

    def save_logs(self, dest):
        """Copies the session's logs (Orca's debug log, the daemons', the
        programs') into the folder dest."""
        os.makedirs(dest, exist_ok=True)
        for name in os.listdir(self.workdir or "."):
            if self.workdir and name.endswith(".log"):
                shutil.copy(os.path.join(self.workdir, name), dest)

    def close(self):
        """Ends the programs, Orca and the desktop, then every process left
        with the session's marker, and removes the session's folder."""
        for p in self.programs:
            p.stop()
        self.programs = []
        for proc in reversed(self._procs):
            _stop(proc, grace=3.0)
        self._procs = []
        if self.workdir:
            self._end_marked()
            shutil.rmtree(self.workdir, ignore_errors=True)
            self.workdir = None

    def _marked(self):
        """Pids of processes whose environment carries the session's marker."""
        if not self._marker:
            return []
        marker = ("QUELMIRA_ORCA_SESSION=%s" % self._marker).encode()
        found = []
        for entry in os.listdir("/proc"):
            if not entry.isdigit() or int(entry) == os.getpid():
                continue
            try:
                with open("/proc/%s/environ" % entry, "rb") as f:
                    if marker in f.read().split(b"\0"):
                        found.append(int(entry))
            except OSError:
                pass
        return found

    def _end_marked(self):
        for sig, wait in ((signal.SIGTERM, 3), (signal.SIGKILL, 10)):
            pids = self._marked()
            if not pids:
                return
            for pid in pids:
                try:
                    os.kill(pid, sig)
                except ProcessLookupError:
                    pass
            deadline = time.monotonic() + wait
            while time.monotonic() < deadline and self._marked():
                time.sleep(0.05)

    def __enter__(self):
        return self.start()

    def __exit__(self, *exc):
        self.close()
        return False

    def leftovers(self):
        """Pids still carrying the session's marker (none after close())."""
        return self._marked()

    # ---- programs and input ----

    def start_program(self, argv, env=None, name=None):
        """Starts a program on the session's display, bus and locale; extra
        environment in env. Returns a Program; its log holds its standard
        output and error."""
        full = dict(self.env)
        full.update(env or {})
        name = name or "%s-%d" % (os.path.basename(argv[0]), len(self.programs) + 1)
        log_path = os.path.join(self.workdir, name + ".log")
        log = open(log_path, "ab")
        try:
            proc = subprocess.Popen([str(a) for a in argv], env=full, stdin=subprocess.DEVNULL,
                                    stdout=log, stderr=log, preexec_fn=_die_with_parent,
                                    cwd=self.workdir)
        finally:
            log.close()
        p = Program(proc, log_path)
        self.programs.append(p)
        return p

    def xdotool(self, *args):
        return self.run("xdotool", *args)

    def key(self, *keys, delay=60, timeout=30):
        """Presses each key or chord in turn ("Up", "Insert+KP_Home"), then
        waits until Orca has handled the release of each key pressed.

        A toolkit asks the reader whether it takes a key, and Qt hands the
        key on to the program when no answer comes within 100 ms: a reader
        still busy with the key before would let its command through to
        the program ("Page Up" for KP_Page_Up). Hence one key at a time."""
        self._read_log()
        before = self._releases
        self.xdotool("key", "--delay", delay, *keys)
        count = sum(len(k.split("+")) for k in keys)
        self._wait_releases(before + count, timeout, "Orca to handle %s" % " ".join(keys))

    def type(self, text, delay=60, timeout=30):
        """Types text, one key a character, waiting as key() does."""
        self._read_log()
        before = self._releases
        self.xdotool("type", "--delay", delay, text)
        self._wait_releases(before + len(text), timeout, "Orca to handle %r" % text)

    def _wait_releases(self, count, timeout, what):
        def handled():
            self._read_log()
            return self._releases >= count
        wait_for(handled, timeout, what)

    def wait_window(self, title, pid=None, timeout=30):
        """The id of the visible window named title (a regular expression,
        anchored), of process pid when given."""
        by_pid = ["--all", "--pid", pid] if pid else []

        def found():
            out = self.run("xdotool", "search", "--onlyvisible", *by_pid, "--name",
                           "^%s$" % title, check=False)
            ids = out.split()
            return int(ids[0]) if ids else None
        return wait_for(found, timeout, "a window named %r" % title)

    # ---- what Orca says ----

    def _read_log(self):
        try:
            with open(self.debug_path, "rb") as f:
                f.seek(self._offset)
                data = f.read()
        except OSError:
            return
        self._offset += len(data)
        lines = (self._partial + data).split(b"\n")
        self._partial = lines.pop()
        for raw in lines:
            line = raw.decode("utf-8", errors="replace")
            if "ORCA: Starting registry" in line:
                self._orca_ready = True
            if "SPEECH DISPATCHER: Connection lost" in line:
                self._speech_lost = True
            if line.startswith("^^^^^ PROCESS ATSPI_KEY_RELEASED_EVENT"):
                self._releases += 1
                continue
            m = _COMMAND.match(line)
            if m:
                self._command = m.group("key") if m.group("edge") == "vvvvv" else None
                continue
            m = _SPEECH.search(line)
            if m:
                self._spoken.append(("output", m.group("text"), self._command))
                continue
            m = _DISPATCHED.search(line)
            if m:
                text = re.sub(r"<[^>]*>", "", m.group("text"))
                self._spoken.append(("dispatcher", html.unescape(text), self._command))

    def mark(self):
        """A position in the transcript: what Orca says after it."""
        self._read_log()
        return len(self._spoken)

    def speech(self, since=0, until=None, key=None):
        """The strings Orca spoke from mark since to mark until (all by
        default), as its log has them: "SPEECH OUTPUT" lines. With key
        ("KP_Page_Up"; "KP_Home" for Insert+KP_Home), only those it spoke
        as it ran its command for that key: not a key's echo, nor what an
        event from a program made it say meanwhile. Orca names the key by
        its keysym or, where it has one, its text ("-" for KP_Subtract)."""
        self._read_log()
        return [text for kind, text, command in self._spoken[since:until]
                if kind == "output" and key in (None, command)]

    transcript = speech

    def dispatched(self, since=0, until=None):
        """The strings Orca handed to speech-dispatcher from mark since to
        mark until, markup left out: what Say All speaks shows only here."""
        self._read_log()
        return [text for kind, text, _ in self._spoken[since:until] if kind == "dispatcher"]

    def wait_speech(self, pattern, since=0, timeout=30, dispatched=False, key=None):
        """Waits until Orca, after mark since, speaks a string matching the
        regular expression pattern (re.search); returns it. The timeout is
        a failure, not the synchronisation. With key, only what it said for
        that key's command (see speech()); with dispatched, what went to
        speech-dispatcher instead (Say All)."""
        rx = re.compile(pattern)
        if dispatched:
            heard = self.dispatched
        else:
            def heard(since):
                return self.speech(since, key=key)

        def said():
            if self._orca.poll() is not None:
                raise Failure("Orca exited (%d): %s" % (self._orca.returncode,
                                                       self._log_tail("orca.log")))
            for text in heard(since):
                if rx.search(text):
                    return text
            return None
        try:
            return wait_for(said, timeout, "Orca to say /%s/" % pattern)
        except Failure as e:
            lost = self._speech_lost and " (Orca lost speech-dispatcher)" or ""
            raise Failure("%s; it said %r%s" % (e, heard(since), lost)) from None
