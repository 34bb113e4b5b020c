"""The one scenario loop of the window suites: each scenario under an
alarm, one line each (PASS, FAIL, or SKIP with the reason), on a failure
the screen saved and the programs' output shown, and a summary line
"N passed, M failed" (", K skipped" when any was)."""

import os
import signal
import time
import traceback

from harness import Failure, TimedOut

SCENARIO_SECONDS = 90


class Skip(Exception):
    """What this platform cannot do: the scenario stops there, passing
    nothing, and says why."""


def needs(reason):
    """Raises Skip with the reason when reason is set: a driver's answer to
    whether it can run a step."""
    if reason:
        raise Skip(reason)


def summary(passed, failed, skipped=0):
    print("%d passed, %d failed%s" % (passed, failed, ", %d skipped" % skipped if skipped else ""),
          flush=True)
    return 1 if failed else 0


def cannot_run(reason, count):
    print("FAIL  cannot run: %s" % reason)
    return summary(0, count)


def cannot_start(missing, path, count, purpose):
    """Fails the run before it starts where tools are missing or path is no
    program: returns the exit status, or None where it can start."""
    if missing:
        return cannot_run("missing %s (scripts/install-deps %s installs them)"
                          % (", ".join(missing), purpose), count)
    if not os.access(path, os.X_OK):
        return cannot_run("%s is not an executable program" % path, count)
    return None


def chosen(table, numbers):
    """The scenarios of table by number (from 1), all of them without numbers:
    (number, *entry)."""
    return [(n,) + tuple(table[n - 1]) for n in ([int(a) for a in numbers]
                                                 or range(1, len(table) + 1))]


def _alarm(signum, frame):
    raise TimedOut("scenario ran past its %d s" % _alarm.seconds)


def run(chosen, call, failures, save_screen, programs, after=None, seconds=SCENARIO_SECONDS):
    """Runs chosen, a list of (number, name, scenario): call(scenario)
    returns its one-line detail. On a failure save_screen(path) saves the
    screen into the folder failures (under the current one; none without
    save_screen) and the output of programs() is shown; after() runs after
    each scenario. Returns (passed, failed, skipped)."""
    passed = failed = skipped = 0
    _alarm.seconds = seconds
    signal.signal(signal.SIGALRM, _alarm)
    for n, name, scenario in chosen:
        t0 = time.monotonic()
        outcome = "FAIL"
        signal.alarm(seconds)
        try:
            detail = call(scenario)
            outcome = "PASS"
        except Skip as e:
            detail, outcome = str(e), "SKIP"
        except (Failure, TimedOut) as e:
            detail = str(e)
        except Exception:
            detail = "harness error\n" + traceback.format_exc()
        finally:
            signal.alarm(0)
        if outcome == "PASS":
            passed += 1
            print("PASS  %d %s: %s (%.1f s)" % (n, name, detail, time.monotonic() - t0), flush=True)
        elif outcome == "SKIP":
            skipped += 1
            print("SKIP  %d %s: %s" % (n, name, detail), flush=True)
        else:
            failed += 1
            print("FAIL  %d %s: %s" % (n, name, detail), flush=True)
            try:
                if save_screen is None:
                    raise LookupError("nothing to save the screen")
                os.makedirs(failures, exist_ok=True)
                shot = os.path.abspath(os.path.join(failures, name.replace(" ", "-") + ".png"))
                save_screen(shot)
                print("      screen saved to %s" % shot)
            except Exception:  # the screen may be gone with the failure
                pass
            for prog in programs():
                log = prog.log().strip()
                if log:
                    print("      program output:\n"
                          + "\n".join("        " + l for l in log.splitlines()[-20:]))
        if after:
            after()
    return passed, failed, skipped
