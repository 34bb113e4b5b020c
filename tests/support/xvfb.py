"""The one way the window suites start an Xvfb: -displayfd, so that the
server picks a free display number itself and says it once it accepts
clients. Runs side by side never race for a number, and nothing polls.

Standard library only: it also runs on the Python of the Wine root."""

import os
import select
import subprocess
import time


class XvfbError(Exception):
    """The server did not start."""


def start(size=(1280, 1024), log=None, env=None, timeout=30, **popen_args):
    """Starts Xvfb with one screen of size (24-bit); returns (process,
    display name such as ":93"). log is an open file for its output, or
    None; further arguments go to Popen (preexec_fn, start_new_session)."""
    read_end, write_end = os.pipe()
    try:
        out = log if log is not None else subprocess.DEVNULL
        proc = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "%dx%dx24" % tuple(size),
             "-nolisten", "tcp", "-noreset"],
            stdin=subprocess.DEVNULL, stdout=out, stderr=out, pass_fds=(write_end,), env=env,
            **popen_args)
    except BaseException:
        os.close(read_end)
        raise
    finally:
        os.close(write_end)
    number = b""
    deadline = time.monotonic() + timeout
    try:
        while not number.endswith(b"\n"):
            if not select.select([read_end], [], [], max(0, deadline - time.monotonic()))[0]:
                stop(proc)
                raise XvfbError("Xvfb gave no display number in %d s" % timeout)
            chunk = os.read(read_end, 16)
            if not chunk:
                proc.wait()
                raise XvfbError("Xvfb ended with code %s before giving its display number"
                                % proc.returncode)
            number += chunk
    finally:
        os.close(read_end)
    return proc, ":" + number.decode().strip()


def stop(proc, grace=2.0):
    """Ends the server by its pid: TERM, then KILL."""
    if proc.poll() is not None:
        return
    proc.terminate()
    try:
        proc.wait(timeout=grace)
    except subprocess.TimeoutExpired:
        proc.kill()
        proc.wait()
