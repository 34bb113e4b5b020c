"""The desktop scenarios written once, for every window system that runs
the program's real window (tests/x11/run, tests/wayland/run, and Wine's
tests/wine/e2e), against a small driver (harness.Driver for X11, Wayland
in tests/wayland/run):

    driver.start()              a fresh run, painted, activated, the standing
                                input with the keys; returns its program
    driver.pointer_to(x, y)     the pointer to a screen point (clamped to the
                                screen); returns where it is
    driver.press(button)        1 left, 2 middle, 3 right
    driver.release(button)
    driver.far_jump             how far a drag may jump and still find the
                                window where the pointer leaves it
    driver.move_begun(p)        after a left press on the grip: returns once
                                the window system has begun the move
    driver.barrier(p)           on the standing page: returns once all input
                                sent so far has been handled and what it
                                did painted (it may show the banner and
                                take it away again)
    driver.size_hints(p)        the window's (minimum, maximum) size, or
                                raises Skip where the window system does
                                not tell
    driver.watch_shrink(p)      before the close glyph: a function that
                                checks the exit animation's sizes once the
                                window is gone; or raises Skip saying why
                                it cannot
    driver.raise_window(p, others, at)
                                raises p above the others, as its taskbar
                                button or a click at the window point at does
    driver.screen               the screen's size

and a program as harness.Program has it: geometry(), shot(box, masks),
click(x, y), key(*names), type(text), quiet(), wait_exit(seconds),
stacks(), gone(), check_running(). A step the driver cannot run is named
in the scenario's line ("not checked: ..."); a scenario it cannot run at
all says "SKIP ..." with the reason (runner.Skip)."""

import time

from harness import (
    BANNER, BUTTON_ASSENTADO, BUTTON_EM_PE, CLOSE_GLYPH, GRIP, HELP_GLYPH, HINT_LINE,
    INFO_GLYPH, INPUTS, MIN_GLYPH, PAGE, PANEL_EM_PE, STANDING_LABELS, TITLE_LINE, WIN_H, WIN_W,
    center, check, settle, wait_for, wait_shot_change, wait_shot_equal)
from runner import Skip

# The exit takes longer in an instrumented build on a busy machine.
EXIT_SECONDS = 15


def page(p):
    return settle(p, PAGE, masks=INPUTS)


def title(p):
    return settle(p, TITLE_LINE)


def window_pos(p):
    x, y, _, _ = p.geometry()
    return x, y


def optional(step):
    """Runs step; a step the driver cannot run gives its reason instead."""
    try:
        return step(), None
    except Skip as e:
        return None, str(e)


def standing_labels(p):
    """The pictures of the standing labels checked, as one tuple."""
    boxes = [(PANEL_EM_PE[0] + b[0], PANEL_EM_PE[1] + b[1], b[2], b[3])
             for b in STANDING_LABELS.values()]
    # The box around all the labels is grabbed; each label is cut from it.
    left = min(b[0] for b in boxes)
    top = min(b[1] for b in boxes)
    around = (left, top, max(b[0] + b[2] for b in boxes) - left,
              max(b[1] + b[3] for b in boxes) - top)
    shot = settle(p, around, masks=INPUTS)
    return tuple(shot.crop((b[0] - left, b[1] - top, b[2], b[3])) for b in boxes)


# ---- stature ----

class StandingLabels:
    """Follows the standing labels one key at a time. Each key has a known
    effect: the labels of a stature seen before, those of one not seen yet
    (then unlike all seen), or nothing to see (None), which the next key's
    effect then shows to have held."""

    def __init__(self, p, stature=140):
        self.p = p
        self.seen = {stature: standing_labels(p)}
        self.current = stature

    def after(self, what, stature):
        p = self.p
        if stature is None or stature == self.current:
            return
        if stature in self.seen:
            wait_for(lambda: standing_labels(p) == self.seen[stature], 5,
                     "the labels of %d cm after %s" % (stature, what))
        else:
            before = self.seen[self.current]

            def changed():
                shown = standing_labels(p)
                return shown if shown != before else None
            # One key, one change: the first picture that holds still after
            # it is the one it gives.
            now = wait_for(changed, 5, "the labels to change after %s (%d -> %d)"
                           % (what, self.current, stature))
            for other, shown in self.seen.items():
                check(now != shown, "after %s the labels of %d cm look like those of %d cm"
                      % (what, stature, other))
            self.seen[stature] = now
        self.current = stature

    def typed(self, text, *statures):
        """Types text a character at a time; statures gives the labels each
        character leads to."""
        for char, stature in zip(text, statures):
            self.p.type(char)
            self.after("typing %r of %r" % (char, text), stature)


def scenario_stature(driver):
    p = driver.start()
    labels = StandingLabels(p)

    def key(what, name, stature):
        return lambda: (p.key(name), labels.after(what, stature))

    def typed(text, *statures):
        return lambda: labels.typed(text, *statures)

    # What the user does, and the statures of the labels then. A typed
    # number stays as typed in its input while the other input takes it,
    # clamped to 140-210: where that changes the other input's number, the
    # labels show the clamped stature; where not, the typed one (so "1"
    # over "141" shows 140, then "17" shows 17 cm).
    steps = [
        key("Up", "Up", 141),
        key("select all", "ctrl+a", None),
        typed("175", 140, 17, 175),
        key("Up", "Up", 176),
        key("Page Up", "Prior", 186),
        key("Down", "Down", 185),
        key("Page Down", "Next", 175),
        key("Page Down", "Next", 165),
        key("Page Down", "Next", 155),
        key("Page Down", "Next", 145),
        key("Page Down, clamped", "Next", 140),
        key("Down at the lower bound", "Down", 140),
        key("Up", "Up", 141),
        key("select all", "ctrl+a", None),
        typed("210", 140, 21, 210),
        key("Up at the upper bound", "Up", 210),
        key("Page Up at the upper bound", "Prior", 210),
        key("Down", "Down", 209),
        key("Up", "Up", 210),
        # "9" stays as typed; the other input clamps it to 140.
        key("select all", "ctrl+a", None),
        typed("9", 140),
        key("BackSpace", "BackSpace", 140),
        typed("160", 1, 16, 160),
        key("End", "End", None),
        key("BackSpace", "BackSpace", 140),
        key("BackSpace", "BackSpace", 1),
        key("BackSpace", "BackSpace", 140),
        typed("182", 1, 18, 182),
        key("Up", "Up", 183),
        key("Down", "Down", 182),
    ]
    for step in steps:
        step()
    p.check_running()
    return "%d steps, %d statures told apart, repeats identical" % (len(steps), len(labels.seen))


# ---- views ----

def scenario_views(driver):
    p = driver.start()
    standing_page, standing_title, hint = page(p), title(p), settle(p, HINT_LINE)
    refs = {"standing": standing_page}
    titles = {"standing": standing_title}

    def info_click():
        p.click(*center(INFO_GLYPH))

    def em_pe():
        p.click(*center(BUTTON_EM_PE))

    def assentado():
        p.click(*center(BUTTON_ASSENTADO))

    # (action, what the page shows, which title), through the banner's states.
    steps = [
        ("Assentado", assentado, "seated", "seated"),
        ("Em Pé", em_pe, "standing", "standing"),
        ("information glyph", info_click, "banner", "standing"),
        ("information glyph", info_click, "standing", "standing"),
        ("Assentado", assentado, "seated", "seated"),
        ("information glyph", info_click, "banner", "seated"),
        ("information glyph", info_click, "standing", "seated"),
        ("information glyph", info_click, "banner", "seated"),
        ("Assentado", assentado, "seated", "seated"),
        ("information glyph", info_click, "standing", "seated"),
        ("information glyph", info_click, "banner", "seated"),
        ("Em Pé", em_pe, "standing", "standing"),
        ("information glyph", info_click, "standing", "standing"),
        ("Em Pé", em_pe, "standing", "standing"),
        ("help glyph", lambda: p.click(*center(HELP_GLYPH)), "standing", "standing"),
    ]
    shown_page, shown_title = "standing", "standing"
    for n, (what, act, want_page, want_title) in enumerate(steps, 1):
        act()
        where = "step %d (%s)" % (n, what)
        if want_page in refs:
            if want_page == shown_page:
                # Nothing should change: let the program show anything it would.
                p.quiet()
            wait_shot_equal(p, PAGE, refs[want_page], masks=INPUTS,
                            what="the %s page at %s" % (want_page, where))
        else:
            refs[want_page] = wait_shot_change(p, PAGE, refs[shown_page], masks=INPUTS)
            for other, ref in refs.items():
                check(other == want_page or ref != refs[want_page],
                      "at %s the %s page looks like the %s page" % (where, want_page, other))
        if want_title in titles:
            if want_title == shown_title:
                p.quiet()
            wait_shot_equal(p, TITLE_LINE, titles[want_title],
                            what="the %s title at %s" % (want_title, where))
        else:
            titles[want_title] = wait_shot_change(p, TITLE_LINE, titles[shown_title])
        shown_page, shown_title = want_page, want_title

    # The banner shows in its own box, on the blank page field.
    info_click()
    banner = wait_shot_change(p, PAGE, refs["standing"], masks=INPUTS)
    check(banner == refs["banner"], "the banner page differs from its first showing")
    inside = p.shot(BANNER)
    check(len(inside.colours()) > 1, "the banner's box is blank")
    # Around it the white field is blank (kept clear of the field's outline
    # and of the JPEG ringing beside it).
    inset = 8
    field = (inset, inset, PAGE[2] - 2 * inset, PAGE[3] - 2 * inset)
    bx, by = BANNER[0] - PAGE[0], BANNER[1] - PAGE[1]
    # Both inputs are hidden with their panels: no caret to leave out.
    outside = p.shot(PAGE).crop(field, masks=[(bx - inset, by - inset, BANNER[2] + 2 * inset,
                                         BANNER[3] + 2 * inset)], fill=(255, 255, 255))
    marks = outside.count(lambda r, g, b: min(r, g, b) < 235)
    check(marks == 0, "with the banner showing, %d pixels of the page field outside the banner "
          "are not white" % marks)
    info_click()
    wait_shot_equal(p, PAGE, refs["standing"], masks=INPUTS, what="the standing page")

    # The hint line stays blank, also with the pointer over the standing figure.
    x, y = window_pos(p)
    driver.pointer_to(x + PANEL_EM_PE[0] + 360, y + PANEL_EM_PE[1] + 215)
    p.quiet()
    check(settle(p, HINT_LINE) == hint, "the hint line changed")
    p.check_running()
    return "%d view and banner steps, titles and pages as expected" % len(steps)


# ---- roll-up ----

def scenario_rollup(driver):
    p = driver.start()
    x0, y0 = window_pos(p)
    before_page, before_title = page(p), title(p)
    strip = settle(p, (0, 0, 29, WIN_H))
    unchecked = None
    for n, (want_w, what) in enumerate(((29, "rolled up"), (WIN_W, "unrolled"),
                                        (29, "rolled up again"), (WIN_W, "unrolled again")), 1):
        p.click(*center(MIN_GLYPH))
        wait_for(lambda: p.geometry() == (x0, y0, want_w, WIN_H), 5,
                 "click %d: the window %s to %dx%d at %d,%d (now %r)"
                 % (n, what, want_w, WIN_H, x0, y0, p.geometry()))
        hints, unchecked = optional(lambda: driver.size_hints(p))
        if hints is not None:
            check(hints == ((want_w, WIN_H),) * 2, "click %d: minimum and maximum size %r, "
                  "expected both %dx%d" % (n, hints, want_w, WIN_H))
        if want_w == 29:
            wait_shot_equal(p, (0, 0, 29, WIN_H), strip, what="the left strip while rolled up")
    wait_shot_equal(p, PAGE, before_page, masks=INPUTS, what="the page after unrolling")
    wait_shot_equal(p, TITLE_LINE, before_title, what="the title after unrolling")
    p.check_running()
    return "750 -> 29 -> 750 twice at %d,%d, height and top-left kept, %s" % (
        x0, y0, "size hints not checked: %s" % unchecked if unchecked else "each size the only one")


# ---- drag ----

def scenario_drag(driver):
    p = driver.start()
    press = (14, 300)
    check(GRIP[0] <= press[0] < GRIP[0] + GRIP[2] and GRIP[1] <= press[1] < GRIP[1] + GRIP[3],
          "press point outside the grip strip")
    x0, y0 = window_pos(p)
    sx, sy = x0 + press[0], y0 + press[1]

    # The left button drags: the press point follows the pointer, also
    # after one jump far away and back (as far as the window system keeps
    # the window where the pointer leaves it).
    far, back = driver.far_jump
    steps = [(6, -2), (12, -4), (19, -6), (25, -8), far, back, (30, -10)]
    driver.pointer_to(sx, sy)
    driver.press(1)
    try:
        driver.move_begun(p)
        for dx, dy in steps:
            px, py = driver.pointer_to(sx + dx, sy + dy)
            wait_for(lambda: window_pos(p) == (px - press[0], py - press[1]), 5,
                     "the press point to follow the pointer to %d,%d" % (px, py))
    finally:
        driver.release(1)
    moved = window_pos(p)
    check(moved == (x0 + 30, y0 - 10), "the window moved to %r, expected %r"
          % (moved, (x0 + 30, y0 - 10)))

    # After the release the pointer moves alone.
    driver.pointer_to(sx + 100, sy + 50)
    driver.barrier(p)
    check(window_pos(p) == moved, "the window moved after the release")

    # Other presses move nothing: the right button on the strip, and the
    # left button pressed beside the strip and dragged across it.
    mx, my = moved
    for button, (ax, ay) in ((3, press), (1, (34, 300))):
        driver.pointer_to(mx + ax, my + ay)
        driver.press(button)
        try:
            for dx, dy in ((-20, 0), (10, -30), (60, 40)):
                driver.pointer_to(mx + ax + dx, my + ay + dy)
        finally:
            driver.release(button)
        driver.barrier(p)
        check(window_pos(p) == moved, "a drag with button %d from %r moved the window to %r"
              % (button, (ax, ay), window_pos(p)))

    # Only a left press captures the pointer: with the right or the middle
    # button held down on the strip, a left click on "Assentado" (moving a
    # little while down) switches the view and moves nothing.
    standing = page(p)
    bx, by = center(BUTTON_ASSENTADO)
    for button in (3, 2):
        driver.pointer_to(mx + press[0], my + press[1])
        driver.press(button)
        try:
            driver.pointer_to(mx + bx, my + by)
            driver.press(1)
            try:
                driver.pointer_to(mx + bx + 3, my + by + 2)
            finally:
                driver.release(1)
        finally:
            driver.release(button)
        # The view switched: the click was handled, and all before it.
        wait_shot_change(p, PAGE, standing, masks=INPUTS)
        check(window_pos(p) == moved, "a left click on Assentado with button %d held on the "
              "strip moved the window to %r" % (button, window_pos(p)))
        p.click(*center(BUTTON_EM_PE))
        wait_shot_equal(p, PAGE, standing, masks=INPUTS, what="the standing page")

    # The program takes clicks again after the move: a roll-up.
    p.click(*center(MIN_GLYPH))
    wait_for(lambda: p.geometry() == moved + (29, WIN_H), 5, "a roll-up after the drag")
    p.check_running()
    return "moved by (+30, -10) exactly, press point kept under the pointer, %d,%d away and " \
        "back; right or middle held on the strip left a click on Assentado alone; rolls up " \
        "after" % far


# ---- close glyph ----

def closes_and_exits(p, t0, what, gone_seconds=1.0):
    """The window is gone within a second, and the program then ends with
    status 0. An instrumented build checks its memory on the way out, which
    may take a while on a busy machine: the exit itself gets longer."""
    wait_for(p.gone, gone_seconds, "the window to be gone within %.0f s %s" % (gone_seconds, what))
    elapsed = time.monotonic() - t0
    rc = p.wait_exit(EXIT_SECONDS)
    check(rc is not None, "%s the program still runs %d s later; its threads:\n%s"
          % (what, EXIT_SECONDS, p.stacks()))
    check(rc == 0, "%s the program exited with code %d" % (what, rc))
    return elapsed


def scenario_close(driver):
    results = []
    unchecked = None
    for rolled in (False, True):
        p = driver.start()
        if rolled:
            p.click(*center(MIN_GLYPH))
            wait_for(lambda: p.geometry()[2] == 29, 5, "the window to roll up")
        w0, h0 = p.geometry()[2:]
        shrinking, unchecked = optional(lambda: driver.watch_shrink(p))
        t0 = time.monotonic()
        p.click(*center(CLOSE_GLYPH))
        where = "from %dx%d" % (w0, h0)
        elapsed = closes_and_exits(p, t0, "%s: after the close glyph" % where)
        steps = shrinking(where) if shrinking else None
        results.append("%s%s, %.2f s" % (where, " in %d steps" % steps if steps else "", elapsed))
    if unchecked:
        results.append("the shrinking not checked: %s" % unchecked)
    return "; ".join(results)


# ---- two windows ----

def drag_by_grip(driver, p, dx, dy):
    """Drags the window by its grip strip and waits until it has moved."""
    x0, y0 = window_pos(p)
    gx, gy = x0 + center(GRIP)[0], y0 + center(GRIP)[1]
    driver.pointer_to(gx, gy)
    driver.press(1)
    try:
        driver.move_begun(p)
        driver.pointer_to(gx + dx // 2, gy + dy // 2)
        driver.pointer_to(gx + dx, gy + dy)
        wait_for(lambda: window_pos(p) == (x0 + dx, y0 + dy), 5,
                 "the window to follow its grip by %d,%d" % (dx, dy))
    finally:
        driver.release(1)


def scenario_two_windows(driver):
    windows = [driver.start(), driver.start()]
    # Side by side, the first at the screen's left edge, the second at its
    # right; the second, above the first, goes first. Each is raised at a
    # part of it that shows then (its left side for the first, its right
    # side for the second) and that does nothing.
    places = ((0, (35, 300)), (driver.screen[0] - WIN_W, (720, 300)))
    for p, (left, at) in reversed(list(zip(windows, places))):
        driver.raise_window(p, [o for o in windows if o is not p], at)
        drag_by_grip(driver, p, left - window_pos(p)[0], 0)
    for n, (p, (_, at)) in enumerate(zip(windows, places), 1):
        # Raised, the whole window shows: "Assentado" at its bottom right answers.
        driver.raise_window(p, [o for o in windows if o is not p], at)
        check(p.geometry()[2:] == (WIN_W, WIN_H), "window %d is %dx%d, expected %dx%d"
              % ((n,) + p.geometry()[2:] + (WIN_W, WIN_H)))
        standing = page(p)
        p.click(*center(BUTTON_ASSENTADO))
        wait_shot_change(p, PAGE, standing, masks=INPUTS)
        p.check_running()
    return "two %dx%d windows side by side, \"Assentado\" clicked in each" % (WIN_W, WIN_H)
