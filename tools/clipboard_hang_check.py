#!/usr/bin/env python3
"""Another program takes the clipboard and never answers a request for its
contents: voltaris must go on answering at once, through the change, a pane
switch, the Edit menu (whose Paste state is shown), a field's and the notes'
context menus (right click and Menu key) and Ctrl+V in both, as on any X
desktop where a hung program holds the selection. Then the hung owner goes
and one that answers takes the clipboard: its menus still ask it nothing,
and Ctrl+V in the notes pastes its text.

Then an owner that answers only after a few seconds: a paste in a Setup
field or the notes whose document is replaced before the answer (a bus
FileLoad of the same document, a new document from the Model menu) leaves
the new document as it came. A middle click with a hung owner of PRIMARY
leaves the bus answering; with a late one its text lands once, where the
click was. Last, File > Exit with a paste still waiting on a hung owner:
the program ends with no reader left behind and no warning about one.

Usage: clipboard_hang_check.py VOLTARIS OUT
Runs on a private X server and session bus (the monkey driver's world);
fails when a bus call takes longer than a few seconds, or on a sanitizer
report or crash.
"""

import argparse
import ctypes
import json
import os
import subprocess
import sys
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import monkey  # noqa: E402

SLOW = 3.0  # seconds; the window system's own timeout for a selection is 5
SELECTION_CLEAR, SELECTION_REQUEST, SELECTION_NOTIFY = 29, 30, 31
XA_ATOM, XA_STRING = 4, 31


class SelectionRequest(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("owner", ctypes.c_ulong), ("requestor", ctypes.c_ulong),
                ("selection", ctypes.c_ulong), ("target", ctypes.c_ulong), ("property", ctypes.c_ulong),
                ("time", ctypes.c_ulong)]


class SelectionNotify(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("requestor", ctypes.c_ulong), ("selection", ctypes.c_ulong),
                ("target", ctypes.c_ulong), ("property", ctypes.c_ulong), ("time", ctypes.c_ulong)]


class XEvent(ctypes.Union):
    _fields_ = [("type", ctypes.c_int), ("request", SelectionRequest), ("notify", SelectionNotify),
                ("pad", ctypes.c_long * 24)]


class HungOwner:
    """An X client that owns CLIPBOARD and never reads its events, so every
    request for the selection's contents waits for an answer that never comes."""

    def __init__(self, display, selection=b"CLIPBOARD"):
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
        x.XPending.argtypes = [ctypes.c_void_p]
        x.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.POINTER(XEvent)]
        x.XChangeProperty.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_ulong,
                                      ctypes.c_int, ctypes.c_int, ctypes.c_void_p, ctypes.c_int]
        x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                                 ctypes.POINTER(XEvent)]
        x.XConvertSelection.argtypes = [ctypes.c_void_p] + [ctypes.c_ulong] * 5
        x.XCheckTypedWindowEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int,
                                             ctypes.POINTER(XEvent)]
        x.XGetWindowProperty.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_long,
                                         ctypes.c_long, ctypes.c_int, ctypes.c_ulong,
                                         ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_int),
                                         ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_ulong),
                                         ctypes.POINTER(ctypes.c_void_p)]
        x.XFree.argtypes = [ctypes.c_void_p]
        x.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self.x = x
        self.win = x.XCreateSimpleWindow(self.dpy, xd.root, 0, 0, 1, 1, 0, 0, 0)
        self.atom = x.XInternAtom(self.dpy, selection, 0)

    def take(self):
        self.x.XSetSelectionOwner(self.dpy, self.atom, self.win, 0)  # CurrentTime
        self.x.XFlush(self.dpy)
        return self.x.XGetSelectionOwner(self.dpy, self.atom) == self.win

    def close(self):
        """Gone, as a program that is killed: the clipboard has no owner."""
        self.x.XCloseDisplay(self.dpy)
        self.dpy = None


class AnsweringOwner(HungOwner):
    """Owns CLIPBOARD with a text and answers every request for it at once,
    counting the requests."""

    def __init__(self, display, text, selection=b"CLIPBOARD"):
        super().__init__(display, selection)
        self.text = text.encode()
        self.requests = 0
        self.targets = self.x.XInternAtom(self.dpy, b"TARGETS", 0)
        self.utf8 = self.x.XInternAtom(self.dpy, b"UTF8_STRING", 0)
        self.stop = threading.Event()
        self.thread = threading.Thread(target=self.serve, daemon=True)

    def take(self):
        ok = super().take()
        self.thread.start()  # from here on the thread alone uses the connection
        return ok

    def serve(self):
        x, ev = self.x, XEvent()
        while not self.stop.is_set():
            while x.XPending(self.dpy):
                x.XNextEvent(self.dpy, ctypes.byref(ev))
                if ev.type == SELECTION_REQUEST:
                    self.requests += 1
                    self.answer(ev.request)
            time.sleep(0.01)

    def answer(self, r):
        x, prop = self.x, r.property or r.target
        if r.target == self.targets:
            atoms = (ctypes.c_ulong * 3)(self.targets, self.utf8, XA_STRING)
            x.XChangeProperty(self.dpy, r.requestor, prop, XA_ATOM, 32, 0, atoms, 3)
        elif r.target in (self.utf8, XA_STRING):
            x.XChangeProperty(self.dpy, r.requestor, prop, r.target, 8, 0, self.text, len(self.text))
        else:
            prop = 0
        n = XEvent()
        n.notify.type, n.notify.display, n.notify.requestor = SELECTION_NOTIFY, self.dpy, r.requestor
        n.notify.selection, n.notify.target, n.notify.property, n.notify.time = \
            r.selection, r.target, prop, r.time
        x.XSendEvent(self.dpy, r.requestor, 0, 0, ctypes.byref(n))
        x.XFlush(self.dpy)

    def close(self):
        self.stop.set()
        self.thread.join()
        super().close()


class LateOwner(AnsweringOwner):
    """Answers as AnsweringOwner, but the list of formats only DELAY seconds
    after it was asked for: each paste waits that long."""

    DELAY = 3.0

    def serve(self):
        x, ev, due = self.x, XEvent(), []
        while not self.stop.is_set():
            while x.XPending(self.dpy):
                x.XNextEvent(self.dpy, ctypes.byref(ev))
                if ev.type == SELECTION_REQUEST:
                    self.requests += 1
                    r = SelectionRequest.from_buffer_copy(ev.request)
                    due.append((time.time() + (self.DELAY if r.target == self.targets else 0), r))
            now = time.time()
            for d in [d for d in due if d[0] <= now]:
                due.remove(d)
                self.answer(d[1])
            time.sleep(0.01)


def readers(exe):
    """The clipboard readers of EXE still running, by process id."""
    found = []
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open(f"/proc/{pid}/cmdline", "rb") as f:
                cmd = f.read().split(b"\0")
        except OSError:
            continue
        if len(cmd) > 1 and cmd[1] == b"--read-clipboard" and os.path.realpath(cmd[0]) == exe.encode():
            found.append(int(pid))
    return found


def wait_for_readers(run, seconds=40):
    deadline = time.time() + seconds
    while readers(run.exe) and time.time() < deadline:
        time.sleep(0.2)
    return not readers(run.exe)


def clipboard_text(display):
    """The clipboard's text as its owner gives it, or None."""
    c = HungOwner(display)  # a window of its own to receive the text
    x = c.x
    utf8 = x.XInternAtom(c.dpy, b"UTF8_STRING", 0)
    prop = x.XInternAtom(c.dpy, b"VOLTARIS_CHECK", 0)
    x.XConvertSelection(c.dpy, c.atom, utf8, prop, c.win, 0)
    x.XFlush(c.dpy)
    ev, text = XEvent(), None
    deadline = time.time() + 5
    while time.time() < deadline:
        if x.XCheckTypedWindowEvent(c.dpy, c.win, SELECTION_NOTIFY, ctypes.byref(ev)):
            if ev.notify.property:
                kind, fmt, n, after = ctypes.c_ulong(), ctypes.c_int(), ctypes.c_ulong(), ctypes.c_ulong()
                data = ctypes.c_void_p()
                x.XGetWindowProperty(c.dpy, c.win, prop, 0, 65536, 0, 0, ctypes.byref(kind), ctypes.byref(fmt),
                                     ctypes.byref(n), ctypes.byref(after), ctypes.byref(data))
                if data:
                    text = ctypes.string_at(data, n.value).decode("utf-8", "replace")
                    x.XFree(data)
            break
        time.sleep(0.02)
    c.close()
    return text


def menus(run):
    """The open menus (popups taller than a tool tip), topmost first."""
    return [w for w in run.xd.windows() if w["popup"] and w["h"] > 30]


def find_notes_button(run):
    """Where the toolbar's Notes button is: the one after which the Format
    menu (the notes' own, the tallest Alt+O menu) opens."""
    main = run.top(main=True)
    for dx in range(150, 320, 10):
        x, y = str(main["x"] + dx), str(main["y"] + 30)
        run.xdo("mousemove", x, y, "click", "1")
        time.sleep(0.4)
        run.keys(["alt+o"])
        time.sleep(0.4)
        tall = [m for m in menus(run) if m["h"] > 150]
        run.xdo("key", "Escape")
        time.sleep(0.2)
        if tall:
            run.call("SetupShow")
            return x, y
    return None


class Bus:
    """Times calls over the bus; a pane-neutral one while a pane's menus are
    tried (a queued pane switch would leave the pane)."""

    def __init__(self, run, failures):
        self.run, self.failures = run, failures

    def answers(self, what, method=None, settle=0.5):
        # The input just sent reaches the program first, as a user's would.
        time.sleep(settle)
        t = time.time()
        if method:
            r = self.run.call(method)
        else:
            r = self.run.gdbus(["call", "--dest", monkey.SERVICE, "--object-path", monkey.OBJECT,
                                "--method", "org.freedesktop.DBus.Introspectable.Introspect"], monkey.HANG_SECONDS)
            r = r if r and r[0] == 0 else None
        took = time.time() - t
        print(f"after {what}: answered in {took:.2f} s", flush=True)
        if r is None or took > SLOW:
            self.failures.append(f"after {what} the bus waited {took:.1f} s")


def menus_and_pastes(run, bus, owner, notes, failures):
    main = run.top(main=True)
    centre = (str(main["x"] + main["w"] // 2), str(main["y"] + main["h"] // 2))
    # A Setup field: Tab to it and the Menu key; the menu opens at its cursor,
    # which gives a point inside it for a right click.
    bus.answers("the Setup pane", "SetupShow")
    run.keys(["Tab", "Menu"])
    bus.answers("a field's menu from the Menu key")
    opened = menus(run)
    run.keys(["Escape"])
    if not opened:
        failures.append("the Menu key opened no menu on a Setup field")
        return
    field = (str(opened[0]["x"] - 3), str(opened[0]["y"] - 3))
    run.xdo("mousemove", *field, "click", "3")
    bus.answers("a field's menu from a right click")
    if not menus(run):
        failures.append("a right click opened no menu on a Setup field")
    run.keys(["Escape"])
    run.keys(["ctrl+v"])
    bus.answers("Ctrl+V in a field")
    run.keys(["shift+Insert"])
    bus.answers("Shift+Insert in a field")
    # The notes: their button, a right click inside them, the Menu key, Ctrl+V.
    run.xdo("mousemove", *notes, "click", "1")
    bus.answers("the notes pane")
    run.xdo("mousemove", *centre, "click", "3")
    bus.answers("the notes' menu from a right click")
    if not menus(run):
        shown = [(w["title"] or "(popup)", w["w"], w["h"]) for w in run.xd.windows()]
        failures.append(f"a right click opened no menu in the notes; on screen: {shown}")
    run.keys(["Escape"])
    run.xdo("mousemove", *centre, "click", "1")
    run.keys(["Menu"])
    bus.answers("the notes' menu from the Menu key")
    run.keys(["Escape"])
    run.keys(["ctrl+v"])
    bus.answers("Ctrl+V in the notes")
    # The hung owner goes: a paste finds nothing and changes nothing.
    owner.close()
    time.sleep(0.5)
    run.keys(["ctrl+v"])
    bus.answers("Ctrl+V in the notes with no owner")
    # One that answers: the menus still ask it nothing; a paste asks it.
    text = "pasted from another program"
    answering = AnsweringOwner(run.display, text)
    if not answering.take():
        failures.append("the answering owner could not take the clipboard")
        return
    time.sleep(1.0)
    answering.requests = 0  # the change itself may be looked at, once
    run.xdo("mousemove", *centre, "click", "3")
    bus.answers("the notes' menu, the owner answering")
    run.keys(["Escape"])
    run.xdo("mousemove", *field, "click", "3")
    bus.answers("a field's menu, the owner answering")
    run.keys(["Escape"])
    if answering.requests:
        failures.append(f"the menus asked the clipboard {answering.requests} times")
    run.xdo("mousemove", *notes, "click", "1")
    run.xdo("mousemove", *centre, "click", "1")
    run.keys(["ctrl+a", "ctrl+v"])
    bus.answers("Ctrl+V in the notes, the owner answering")
    deadline = time.time() + 20
    while not answering.requests and time.time() < deadline:
        time.sleep(0.1)
    if not answering.requests:
        failures.append("Ctrl+V in the notes never asked the clipboard")
    time.sleep(2.0)  # the reader's answer reaches the notes
    # What the notes now hold, copied: the other program's text.
    run.keys(["ctrl+a", "ctrl+c"])
    time.sleep(1.0)
    answering.close()
    got = clipboard_text(run.display)
    print(f"the notes hold {got!r}", flush=True)
    if got is None or got.strip() != text:
        failures.append(f"the notes hold {got!r} after the paste, not {text!r}")


def late_pastes(run, bus, notes, failures):
    """Pastes whose answer comes late: into the document they were asked in,
    or nowhere."""
    main = run.top(main=True)
    centre = (str(main["x"] + main["w"] // 2), str(main["y"] + main["h"] // 2))
    path = os.path.join(run.docs, "golden", "default_hh.vtx")
    if run.call("FileLoad", json.dumps(path)) is None:
        failures.append("FileLoad went unanswered")
        return
    # The first field's start: the Menu key opens the menu at its cursor,
    # which stands there after Home.
    bus.answers("the Setup pane", "SetupShow")
    run.keys(["Tab", "Home", "Menu"])
    time.sleep(0.5)
    opened = menus(run)
    run.keys(["Escape"])
    if not opened:
        failures.append("the Menu key opened no menu on a Setup field")
        return
    start = (str(opened[0]["x"]), str(opened[0]["y"] - 2))

    def in_field(keys):
        run.call("SetupShow")
        time.sleep(0.3)
        run.xdo("mousemove", *start, "click", "1")
        run.keys(keys)

    def in_notes(keys):
        run.xdo("mousemove", *notes, "click", "1")
        time.sleep(0.3)
        run.xdo("mousemove", *centre, "click", "1")
        run.keys(keys)

    def copied(place, keys):
        place(keys + ["ctrl+a", "ctrl+c"])
        time.sleep(0.5)
        return clipboard_text(run.display)

    held = copied(in_field, [])
    print(f"the field holds {held!r}", flush=True)
    text = "7.71"
    replacements = [("a FileLoad of the same document", lambda: run.call("FileLoad", json.dumps(path))),
                    ("a new document from the Model menu", lambda: run.keys(["alt+m", "Return"]))]
    for where, place in (("a field", in_field), ("the notes", in_notes)):
        for what, replace in replacements:
            owner = LateOwner(run.display, text)
            if not owner.take():
                failures.append("the late owner could not take the clipboard")
                return
            place(["ctrl+v"])
            time.sleep(0.3)
            if not readers(run.exe):
                failures.append(f"Ctrl+V in {where} left no paste waiting")
            replace()
            bus.answers(f"a late paste in {where} and {what}")
            if not wait_for_readers(run):
                failures.append(f"a reader of a paste in {where} never ended")
            owner.close()
            if place is in_field:
                got = copied(in_field, [])
                bad = got != held
            else:
                # The notes end with a mark, for there to be something to copy.
                got = copied(in_notes, ["ctrl+End", "z", "z"])
                bad = got is None or text in got
            print(f"after {what}, {where} holds {got!r}", flush=True)
            if bad:
                failures.append(f"a late paste in {where} reached the document after {what}: {got!r}")

    # A middle click pastes the selection, which a hung owner holds: the bus
    # goes on answering.
    in_field(["End"])
    hung = HungOwner(run.display, b"PRIMARY")
    if not hung.take():
        failures.append("the hung owner could not take PRIMARY")
        return
    run.xdo("mousemove", *start, "click", "2")
    bus.answers("a middle click, a hung owner holding PRIMARY")
    hung.close()
    if not wait_for_readers(run):
        failures.append("the reader of a middle click never ended")
    # A late owner's text lands at the click, not where the cursor went since.
    late = LateOwner(run.display, "42", b"PRIMARY")
    if not late.take():
        failures.append("the late owner could not take PRIMARY")
        return
    run.xdo("mousemove", *start, "click", "2")
    run.keys(["End"])
    bus.answers("a middle click, a late owner holding PRIMARY")
    wait_for_readers(run)
    late.close()
    got = copied(in_field, [])
    print(f"after the middle click the field holds {got!r}", flush=True)
    if held is None or got != "42" + held:
        failures.append(f"a middle click's late text landed as {got!r}, not once at the field's start")

    # The field back to what it held: the exit checks the field being
    # edited, and the middle clicks' value is out of its range.
    if held is not None:
        in_field(["ctrl+a"] + [{".": "period", "-": "minus"}.get(c, c) for c in held] + ["Tab"])

    # File > Exit while a paste waits on a hung owner.
    hung = HungOwner(run.display)
    if not hung.take():
        failures.append("the hung owner could not take the clipboard")
        return
    in_field(["ctrl+v"])
    time.sleep(0.5)
    if not readers(run.exe):
        failures.append("no reader was waiting at the exit")
    run.keys(["alt+f", "x"])
    try:
        run.proc.wait(30)
    except subprocess.TimeoutExpired:
        failures.append("File > Exit did not end the program")
    hung.close()
    left = readers(run.exe)
    if left:
        failures.append(f"readers left after the exit: {left}")
    with open(run.program_log, "rb") as f:
        warned = [line for line in f.read().splitlines() if b"QProcess" in line]
    if warned:
        failures.append(f"the exit warned: {warned[0].decode('utf-8', 'replace')}")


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
            # Found before the clipboard is taken: a click on Paste then is harmless.
            notes = find_notes_button(run)
            owner = HungOwner(run.display)
            if not owner.take():
                failures.append("the hung owner could not take the clipboard")
            bus = Bus(run, failures)
            steps = [("the clipboard's change", None), ("a pane switch", "SetupShow"),
                     ("the Edit menu", ["alt+e"]), ("its close", ["Escape"]), ("another pane", "ResultsShow")]
            for what, step in steps:
                if isinstance(step, list):
                    run.keys(step)
                bus.answers(what, step if isinstance(step, str) else "SetupShow", settle=0)
            if notes is None:
                failures.append("the toolbar's Notes button was not found")
            else:
                menus_and_pastes(run, bus, owner, notes, failures)
                if not failures:
                    late_pastes(run, bus, notes, failures)
        f = run.check()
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
