#!/usr/bin/env python3
"""Another program takes the clipboard and never answers a request for its
contents: voltaris must go on answering at once, through the change, a pane
switch and the Edit menu (whose Paste state is shown), as on any X desktop
where a hung program holds the selection.

Usage: clipboard_hang_check.py VOLTARIS OUT
Runs on a private X server and session bus (the monkey driver's world);
fails when a bus call takes longer than a few seconds, or on a sanitizer
report or crash.
"""

import argparse
import ctypes
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import monkey  # noqa: E402

SLOW = 3.0  # seconds; the window system's own timeout for a selection is 5


class HungOwner:
    """An X client that owns CLIPBOARD and never reads its events, so every
    request for the selection's contents waits for an answer that never comes."""

    def __init__(self, display):
        # A connection of its own (the driver's reads its replies).
        xd = monkey.XDisplay(display)
        x, self.dpy = xd.x, xd.dpy
        x.XCreateSimpleWindow.restype = ctypes.c_ulong
        x.XCreateSimpleWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong] + [ctypes.c_int] * 2 + \
            [ctypes.c_uint] * 3 + [ctypes.c_ulong] * 2
        x.XInternAtom.restype = ctypes.c_ulong
        x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
        x.XSetSelectionOwner.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_ulong]
        x.XGetSelectionOwner.restype = ctypes.c_ulong
        x.XGetSelectionOwner.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        x.XFlush.argtypes = [ctypes.c_void_p]
        self.x = x
        self.win = x.XCreateSimpleWindow(self.dpy, xd.root, 0, 0, 1, 1, 0, 0, 0)
        self.atom = x.XInternAtom(self.dpy, b"CLIPBOARD", 0)

    def take(self):
        self.x.XSetSelectionOwner(self.dpy, self.atom, self.win, 0)  # CurrentTime
        self.x.XFlush(self.dpy)
        return self.x.XGetSelectionOwner(self.dpy, self.atom) == self.win


def main():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("exe")
    p.add_argument("out")
    a = p.parse_args()
    opts = argparse.Namespace(exe=a.exe, out=a.out, seed=0, seconds=0, replay=None, until=None,
                              keep_going=False)
    run = monkey.Run(opts)
    run.t0 = time.time()
    for path in (run.log_path, run.program_log):
        open(path, "wb").close()
    failures = []
    try:
        run.start_world()
        if not run.start_program(["/1"]):
            failures.append("voltaris did not start")
        else:
            run.keys(["Return"])  # past the About box
            time.sleep(1.0)
            owner = HungOwner(run.display)
            if not owner.take():
                failures.append("the hung owner could not take the clipboard")
            steps = [("the clipboard's change", None), ("a pane switch", "SetupShow"),
                     ("the Edit menu", ["alt+e"]), ("its close", ["Escape"]), ("another pane", "ResultsShow")]
            for what, step in steps:
                if isinstance(step, list):
                    run.keys(step)
                t = time.time()
                r = run.call(step if isinstance(step, str) else "SetupShow")
                took = time.time() - t
                print(f"after {what}: answered in {took:.2f} s", flush=True)
                if r is None or took > SLOW:
                    failures.append(f"after {what} the bus waited {took:.1f} s")
        f = run.check()
        if f:
            failures.append(f"{f[0]}: {monkey.headline(f[1])}")
    finally:
        run.stop_world()
    for f in failures:
        print("FAIL: " + f, flush=True)
    if failures:
        print(f"program output: {run.program_log}", flush=True)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
