"""Scenarios of the real-window suite (tests/x11/run) for what real
desktops throw at the program: stray command-line arguments, small and
scaled screens, a screen that does not exist. The small screen is a second
Xvfb, 640x480."""

import subprocess

from harness import (
    CLOSE_GLYPH, GRIP, INPUTS, MIN_GLYPH, WIN_H, WIN_W, WIN_X, WIN_Y, check, center, settle,
    wait_for)

NO_DISPLAY = "quelmira: cannot open the display; run it inside a graphical session.\n"

# Qt's own options, and a few that are no options at all.
STRAY_ARGUMENTS = ["-qwindowgeometry", "300x200+10+10", "-reverse", "-style", "windows",
                   "-platform", "offscreen", "-geometry", "200x100+0+0", "--help", "extra"]


def started(session, path, args=(), env=None, display=None):
    p = session.start_program(path, args=args, env=env, display=display)
    p.wait_window()
    return p


def reachable(p, scale):
    """The roll-up glyph and the grip strip answer: a click rolls the window
    up, a drag by the strip moves it (both in window coordinates at scale 1)."""
    d = p.display
    x0, y0, w0, h0 = p.geometry()
    p.click(*(c * scale for c in center(MIN_GLYPH)))
    wait_for(lambda: p.geometry() == (x0, y0, 29 * scale, h0), 5,
             "the roll-up glyph to roll the window up to %d px" % (29 * scale))
    p.click(*(c * scale for c in center(MIN_GLYPH)))
    wait_for(lambda: p.geometry() == (x0, y0, w0, h0), 5, "the window to unroll")
    gx, gy = (x0 + (GRIP[0] + 10) * scale, y0 + 200 * scale)
    d.move_pointer(gx, gy)
    d.xdotool("mousedown", 1)
    try:
        d.move_pointer(gx + 40, gy + 30)
        wait_for(lambda: p.geometry()[:2] == (x0 + 40, y0 + 30), 5,
                 "the grip strip to drag the window by (40, 30)")
    finally:
        d.xdotool("mouseup", 1)


# ---- 1. stray arguments ----

def scenario_arguments(session, path):
    plain = started(session, path)
    plain.focus()
    reference = settle(plain, (0, 0, WIN_W, WIN_H), masks=INPUTS)
    plain.stop()

    p = started(session, path, args=STRAY_ARGUMENTS)
    check(p.geometry() == (WIN_X, WIN_Y, WIN_W, WIN_H),
          "with arguments the window is %r, expected %dx%d at %d,%d"
          % (p.geometry(), WIN_W, WIN_H, WIN_X, WIN_Y))
    p.focus()
    # Same pixels: same style, left to right, nothing of the arguments.
    shown = settle(p, (0, 0, WIN_W, WIN_H), masks=INPUTS)
    check(shown == reference, "with arguments the window looks different")
    p.check_running()
    return "%s ignored: %dx%d at %d,%d, same pixels" % (" ".join(STRAY_ARGUMENTS[:4]), WIN_W, WIN_H,
                                                        WIN_X, WIN_Y)


# ---- 2. small screen ----

def scenario_small_screen(session, path):
    small = session.start_extra_display((640, 480))
    p = started(session, path, display=small)
    check(p.geometry() == (0, 0, WIN_W, WIN_H),
          "on 640x480 the window is %r, expected %dx%d at 0,0" % (p.geometry(), WIN_W, WIN_H))
    reachable(p, 1)
    p.check_running()
    return "placed at 0,0; roll-up glyph and grip strip work"


# ---- 3. scaled screen ----

def scenario_scaled(session, path):
    p = started(session, path, env={"QT_SCALE_FACTOR": "2"})
    check(p.geometry() == (0, 0, 2 * WIN_W, 2 * WIN_H),
          "at scale 2 the window is %r, expected %dx%d at 0,0" % (p.geometry(), 2 * WIN_W, 2 * WIN_H))
    # The close glyph is on the screen too; clicking it ends the program.
    reachable(p, 2)
    p.click(*(c * 2 for c in center(CLOSE_GLYPH)))
    check(p.wait_exit(3.0) == 0, "the close glyph did not end the program at scale 2")
    return "placed at 0,0; roll-up glyph, grip strip and close glyph work"


# ---- 4. a screen that does not exist ----

def scenario_missing_screen(session, path):
    # The server is there, its screen 1 is not: only a real server tells.
    # The cases without any server are tests/no_display.cmake's.
    d = session.display
    env = dict(d.env, DISPLAY=d.name + ".1", QT_QPA_PLATFORM="xcb")
    r = subprocess.run([path], env=env, capture_output=True, text=True, timeout=30,
                       stdin=subprocess.DEVNULL, cwd=session.workdir)
    check(r.returncode == 1 and r.stderr == NO_DISPLAY and r.stdout == "",
          "DISPLAY=%s.1: exit %d, stderr %r, stdout %r" % (d.name, r.returncode, r.stderr, r.stdout))
    return "DISPLAY=%s.1: one line, exit status 1" % d.name


ROBUSTNESS_SCENARIOS = [
    ("stray arguments", scenario_arguments),
    ("small screen", scenario_small_screen),
    ("scaled screen", scenario_scaled),
    ("screen that does not exist", scenario_missing_screen),
]
