#!/usr/bin/env python3
"""A random driver for voltaris: clicks, drags, keys, bus calls and model
switches from a seed, on a private X server and session bus.

Every action goes to a log (one JSON object a line, with what it met), so a
run can be replayed action by action (--replay LOG), also after lines were
deleted from the log; --reduce LOG does that deleting on its own, keeping the
shortest sequence that still ends in the same finding. Action i is drawn from its own generator seeded with
"SEED:i": it does not depend on what came before, so a run with the same
seed draws the same actions. Where an action lands (which window is on top)
is decided when it runs, the same way in a replay.

The run fails on a sanitizer report or any other fault text in the
program's output, on a crash (an exit by a signal or with a non-zero status),
and on a hang: the program leaves the bus unanswered for 15 s (the watchdog
asks for the introspection of /Document, which the program's own thread
answers), or a bus call of ours stays unanswered that long.

Only the standard library, libX11 (through ctypes), Xvfb, dbus-daemon,
gdbus and xdotool are used; gdb, when present, records the stacks of a hang.
"""

import argparse
import ctypes
import json
import os
import random
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time

SERVICE = "org.voltaris.Voltaris"
OBJECT = "/Document"
INTERFACE = "org.voltaris.Document"
HANG_SECONDS = 15
MAIN = re.compile(r"^Voltaris .*model")
# The main window's title names the model so; /1 to /6 start in this order.
MODEL_TITLES = ["Hodgkin-Huxley", "Goldman", "Membrane patch", "Cable", "Network", "Nerve-cell/Synapse"]
# The sanitizer build starts slowly; a loaded machine makes it slower.
START_SECONDS = 90

FAULT = re.compile(
    rb"ERROR: AddressSanitizer|ERROR: LeakSanitizer|AddressSanitizer:DEADLYSIGNAL|"
    rb"runtime error:|UndefinedBehaviorSanitizer|terminate called|double free|"
    rb"malloc\(\): |free\(\): |corrupted size|stack smashing|Segmentation fault|QFatal|"
    rb"ASSERT failure"
)

MNEMONICS = "fevomwhgr"  # File Edit View Options Model Window Help Go F&ormat
KEYS = (
    ["Escape"] * 6
    + ["Return"] * 6
    + ["Left", "Right", "Up", "Down"] * 3
    + [str(d) for d in range(10)]
    + ["minus", "period", "Tab", "space", "BackSpace"]
    + [chr(c) for c in range(ord("a"), ord("z") + 1)]
)
BUS_METHODS = ["ResultsRun"] * 3 + ["ResultsClear"] * 2 + ["ResultsShow"] * 3 + ["SetupShow"] * 3
# Weights of the kinds of action.
KINDS = [
    ("click", 24),
    ("rightclick", 5),
    ("drag", 8),
    ("key", 22),
    ("mnemonic", 10),
    ("bus", 14),
    ("fileload", 6),
    ("model", 5),
    ("close", 6),
]
# Common file dialogs: no mouse there, so that nothing outside the private
# folder is renamed, moved or deleted. Keys only type names into the field.
FILE_DIALOGS = {"Open", "Save As", "Save", "Find Directory"}


def documents(repo):
    """Names (relative to the private documents folder) of every file
    FileLoad may be given: the default documents and the fuzz seeds."""
    names = []
    golden = os.path.join(repo, "tests", "app", "golden")
    for f in sorted(os.listdir(golden)):
        if f.endswith(".vtx"):
            names.append("golden/" + f)
    corpus = os.path.join(repo, "fuzz", "corpus")
    for sub in sorted(os.listdir(corpus)):
        d = os.path.join(corpus, sub)
        if not os.path.isdir(d):
            continue
        files = sorted(os.listdir(d))
        # The document seeds all, a few of every other reader's.
        if sub != "document":
            files = files[:3]
        names += [f"corpus/{sub}/{f}" for f in files]
    return names


def draw(seed, i, documents):
    """Action i of a run with this seed, before it meets the screen."""
    r = random.Random(f"{seed}:{i}")
    total = sum(w for _, w in KINDS)
    pick = r.uniform(0, total)
    for kind, w in KINDS:
        pick -= w
        if pick <= 0:
            break
    a = {"act": kind}
    if kind in ("click", "rightclick", "drag"):
        a["rx"], a["ry"] = round(r.random(), 4), round(r.random(), 4)
        # Now and then the main window although a dialog or menu is on top.
        a["main"] = r.random() < 0.12
    if kind == "drag":
        a["rx2"], a["ry2"] = round(r.random(), 4), round(r.random(), 4)
    if kind == "key":
        a["keys"] = [r.choice(KEYS) for _ in range(1 if r.random() < 0.7 else r.randint(2, 5))]
    if kind == "mnemonic":
        letter = r.choice(MNEMONICS) if r.random() < 0.8 else chr(r.randint(ord("a"), ord("z")))
        a["keys"] = ["alt+" + letter] + [r.choice(["Down", "Up", "Left", "Right", "Return", "Escape"])
                                          for _ in range(r.randint(0, 3))]
    if kind == "bus":
        a["method"] = r.choice(BUS_METHODS)
    if kind == "fileload":
        # The default documents as often as all the seeds, most of which are refused.
        golden = [d for d in documents if d.startswith("golden/")]
        a["file"] = r.choice(golden if r.random() < 0.5 else documents)
    if kind == "model":
        a["model"] = r.randint(0, 5)
    if kind == "close":
        a["keys"] = [r.choice(["Escape", "Escape", "Return"])]
    # Mostly quick, as a script and an impatient user are; sometimes a rest
    # lets a run go on.
    a["pause"] = round(r.uniform(1.0, 3.0) if r.random() < 0.05 else r.uniform(0.05, 0.35), 3)
    return a


def draw_start(seed, i):
    r = random.Random(f"{seed}:{i}:start")
    # No argument: the model chooser; /N: that model, behind the About box.
    args = [] if r.random() < 0.6 else [f"/{r.randint(1, 6)}"]
    return {"act": "start", "args": args, "pause": 1.0}


class XDisplay:
    """The few Xlib calls the driver needs: the viewable top-level windows
    in stacking order, their titles and geometry, and the focus."""

    class Attributes(ctypes.Structure):
        _fields_ = [
            ("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int), ("height", ctypes.c_int),
            ("border_width", ctypes.c_int), ("depth", ctypes.c_int), ("visual", ctypes.c_void_p),
            ("root", ctypes.c_ulong), ("c_class", ctypes.c_int), ("bit_gravity", ctypes.c_int),
            ("win_gravity", ctypes.c_int), ("backing_store", ctypes.c_int),
            ("backing_planes", ctypes.c_ulong), ("backing_pixel", ctypes.c_ulong),
            ("save_under", ctypes.c_int), ("colormap", ctypes.c_ulong), ("map_installed", ctypes.c_int),
            ("map_state", ctypes.c_int), ("all_event_masks", ctypes.c_long),
            ("your_event_mask", ctypes.c_long), ("do_not_propagate_mask", ctypes.c_long),
            ("override_redirect", ctypes.c_int), ("screen", ctypes.c_void_p),
        ]

    def __init__(self, name):
        x = ctypes.cdll.LoadLibrary("libX11.so.6")
        x.XOpenDisplay.restype = ctypes.c_void_p
        x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x.XDefaultRootWindow.restype = ctypes.c_ulong
        x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        x.XQueryTree.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
                                 ctypes.POINTER(ctypes.c_ulong),
                                 ctypes.POINTER(ctypes.POINTER(ctypes.c_ulong)),
                                 ctypes.POINTER(ctypes.c_uint)]
        x.XGetWindowAttributes.argtypes = [ctypes.c_void_p, ctypes.c_ulong,
                                           ctypes.POINTER(XDisplay.Attributes)]
        x.XFetchName.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_char_p)]
        x.XFree.argtypes = [ctypes.c_void_p]
        x.XGetInputFocus.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_ulong),
                                     ctypes.POINTER(ctypes.c_int)]
        # Windows vanish between two requests: Xlib's default handler would end us.
        handler = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)
        self._on_error = handler(lambda d, e: 0)
        x.XSetErrorHandler(self._on_error)
        self.x = x
        self.dpy = x.XOpenDisplay(name.encode())
        if not self.dpy:
            raise RuntimeError(f"cannot open display {name}")
        self.root = x.XDefaultRootWindow(self.dpy)

    def windows(self):
        """Viewable top-level windows, topmost first."""
        x = self.x
        root, parent = ctypes.c_ulong(), ctypes.c_ulong()
        children, n = ctypes.POINTER(ctypes.c_ulong)(), ctypes.c_uint()
        if not x.XQueryTree(self.dpy, self.root, ctypes.byref(root), ctypes.byref(parent),
                            ctypes.byref(children), ctypes.byref(n)):
            return []
        ids = [children[k] for k in range(n.value)]
        if children:
            x.XFree(children)
        out = []
        for w in reversed(ids):
            a = XDisplay.Attributes()
            if not x.XGetWindowAttributes(self.dpy, w, ctypes.byref(a)) or a.map_state != 2:
                continue
            if a.width < 4 or a.height < 4:
                continue
            name = ctypes.c_char_p()
            title = ""
            if x.XFetchName(self.dpy, w, ctypes.byref(name)) and name.value is not None:
                title = name.value.decode("utf-8", "replace")
                x.XFree(name)
            out.append({"id": w, "x": a.x, "y": a.y, "w": a.width, "h": a.height,
                        "popup": bool(a.override_redirect), "title": title})
        return out

    def focus(self):
        w, revert = ctypes.c_ulong(), ctypes.c_int()
        self.x.XGetInputFocus(self.dpy, ctypes.byref(w), ctypes.byref(revert))
        return w.value


class Run:
    def __init__(self, opts):
        self.o = opts
        self.exe = os.path.realpath(opts.exe)
        self.repo = os.path.realpath(os.path.join(os.path.dirname(__file__), ".."))
        os.makedirs(opts.out, exist_ok=True)
        self.out = opts.out
        self.log_path = os.path.join(self.out, "actions.log")
        self.program_log = os.path.join(self.out, "program.log")
        self.tmp = tempfile.mkdtemp(prefix="voltaris-monkey-")
        self.home = os.path.join(self.tmp, "home")
        self.docs = os.path.join(self.tmp, "docs")
        self.proc = None
        self.scan_offset = 0
        self.scan_tail = b""
        self.findings = []
        self.lives = 0
        self.done = 0
        self.current = -1
        self.hang = None  # set by the watchdog
        self.hang_lock = threading.Lock()
        self.stop = threading.Event()
        self.xvfb = self.bus = None

    # ---- the private world ----

    def fresh_documents(self):
        # Copies: a Save from the program writes over them, never over ours.
        shutil.rmtree(self.docs, ignore_errors=True)
        shutil.copytree(os.path.join(self.repo, "tests", "app", "golden"), os.path.join(self.docs, "golden"))
        shutil.copytree(os.path.join(self.repo, "fuzz", "corpus"), os.path.join(self.docs, "corpus"))

    def start_world(self):
        os.makedirs(self.home, exist_ok=True)
        for d in (".config", ".local/share", ".cache", "runtime"):
            os.makedirs(os.path.join(self.home, d), mode=0o700, exist_ok=True)
        self.fresh_documents()
        r, w = os.pipe()
        self.xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(w), "-screen", "0", "1280x1024x24", "-nolisten", "tcp", "-noreset"],
            pass_fds=(w,), stdout=subprocess.DEVNULL, stderr=open(os.path.join(self.out, "xvfb.log"), "wb"))
        os.close(w)
        with os.fdopen(r) as f:
            number = f.readline().strip()
        if not number:
            raise RuntimeError("Xvfb did not start")
        self.display = ":" + number
        self.bus = subprocess.Popen(
            ["dbus-daemon", "--session", "--nofork", "--nopidfile",
             f"--address=unix:path={self.tmp}/bus", "--print-address=1"],
            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        address = self.bus.stdout.readline().decode().strip()
        if not address:
            raise RuntimeError("dbus-daemon did not start")
        self.env = {
            "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
            "HOME": self.home,
            "XDG_CONFIG_HOME": os.path.join(self.home, ".config"),
            "XDG_DATA_HOME": os.path.join(self.home, ".local/share"),
            "XDG_CACHE_HOME": os.path.join(self.home, ".cache"),
            "XDG_RUNTIME_DIR": os.path.join(self.home, "runtime"),
            "DISPLAY": self.display,
            "DBUS_SESSION_BUS_ADDRESS": address,
            "QT_QPA_PLATFORM": "xcb",
            "QT_ACCESSIBILITY": "0",
            "NO_AT_BRIDGE": "1",
            "LANG": "C.UTF-8",
            "ASAN_OPTIONS": "detect_leaks=0:halt_on_error=1:abort_on_error=0:handle_abort=1:"
                            "print_summary=1:symbolize=1",
            "UBSAN_OPTIONS": "halt_on_error=1:print_stacktrace=1:print_summary=1",
        }
        sym = shutil.which("llvm-symbolizer")
        if sym:
            self.env["ASAN_SYMBOLIZER_PATH"] = sym
        self.xd = XDisplay(self.display)

    def stop_world(self):
        self.stop.set()
        self.kill_program()
        for p in (self.bus, self.xvfb):
            if p and p.poll() is None:
                p.terminate()
                try:
                    p.wait(5)
                except subprocess.TimeoutExpired:
                    p.kill()
        shutil.rmtree(self.tmp, ignore_errors=True)

    # ---- the log ----

    def write(self, record):
        with open(self.log_path, "a") as f:
            f.write(json.dumps(record, sort_keys=False) + "\n")

    def say(self, text):
        print(f"[seed {self.o.seed}] {text}", flush=True)

    # ---- the program ----

    def running(self):
        return self.proc is not None and self.proc.poll() is None

    def start_program(self, args):
        self.kill_program()
        with self.hang_lock:
            self.hang = None
        self.lives += 1
        with open(self.program_log, "ab") as f:
            f.write(f"\n==== start {self.lives} (action {self.current}): voltaris {' '.join(args)}\n".encode())
        out = open(self.program_log, "ab")
        self.proc = subprocess.Popen([self.exe] + args, cwd=self.home, env=self.env, stdout=out,
                                     stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL)
        out.close()
        # Wait for the bus name: the program answers from then on.
        deadline = time.time() + START_SECONDS
        while time.time() < deadline and self.running():
            r = self.gdbus(["call", "--dest", "org.freedesktop.DBus", "--object-path", "/org/freedesktop/DBus",
                            "--method", "org.freedesktop.DBus.NameHasOwner", SERVICE], 5)
            if r and r[0] == 0 and b"true" in r[1]:
                break
            time.sleep(0.2)
        # And for the first window (the model chooser or the About box), so
        # that what follows meets the same screen in a replay.
        while time.time() < deadline and self.running():
            if self.xd.windows():
                return True
            time.sleep(0.1)
        return False

    def kill_program(self):
        if self.proc is None:
            return
        if self.proc.poll() is None:
            self.proc.terminate()
            try:
                self.proc.wait(10)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()
        self.proc = None

    def gdbus(self, args, timeout):
        try:
            p = subprocess.run(["gdbus"] + args[:1] + ["--session", "--timeout", str(timeout)] + args[1:],
                               env=self.env, capture_output=True, timeout=timeout + 10)
            return p.returncode, p.stdout + p.stderr
        except subprocess.TimeoutExpired:
            return None

    def call(self, method, *params):
        """A method of the document; None when it stays unanswered."""
        t = time.time()
        r = self.gdbus(["call", "--dest", SERVICE, "--object-path", OBJECT,
                        "--method", f"{INTERFACE}.{method}", *params], HANG_SECONDS)
        if r is None or (r[0] != 0 and b"Timeout" in r[1]) or time.time() - t >= HANG_SECONDS:
            return None
        return r

    def watchdog(self):
        """Asks the program every second whether it still answers."""
        while not self.stop.is_set():
            proc = self.proc
            if proc is not None and proc.poll() is None and self.lives and not self.hang:
                t = time.time()
                r = self.gdbus(["call", "--dest", SERVICE, "--object-path", OBJECT,
                                "--method", "org.freedesktop.DBus.Introspectable.Introspect"], HANG_SECONDS)
                slow = time.time() - t >= HANG_SECONDS or r is None or (r[0] != 0 and b"Timeout" in r[1])
                if slow and proc is self.proc and proc.poll() is None:
                    with self.hang_lock:
                        self.hang = f"the program left the bus unanswered for {HANG_SECONDS} s"
            self.stop.wait(1.0)

    # ---- faults ----

    def new_output(self):
        try:
            with open(self.program_log, "rb") as f:
                f.seek(self.scan_offset)
                data = f.read()
        except FileNotFoundError:
            return b""
        self.scan_offset += len(data)
        return data

    def check(self):
        """A finding (kind, text) or None."""
        # A report may straddle two reads: the end of the last one is read again.
        data = self.scan_tail + self.new_output()
        self.scan_tail = data[-300:]
        m = FAULT.search(data)
        if m:
            # Let the report finish.
            for _ in range(100):
                if not self.running():
                    break
                time.sleep(0.1)
            time.sleep(0.5)
            data = data[m.start():] + self.new_output()
            self.scan_tail = b""
            kind = "sanitizer" if b"Sanitizer" in data[:400] or b"runtime error" in data[:400] else "fault"
            return kind, report_excerpt(data)
        if self.proc is not None and self.proc.poll() is not None:
            rc = self.proc.returncode
            self.proc = None
            if rc != 0:
                return "crash", f"the program ended with {describe_status(rc)}\n" + \
                       report_excerpt(self.tail_output())
            self.write({"event": "exit", "after": self.current, "status": 0})
            self.say(f"the program exited normally after action {self.current}")
            return None
        with self.hang_lock:
            hang, self.hang = self.hang, None
        if hang:
            return "hang", hang + "\n" + self.stacks()
        return None

    def tail_output(self):
        with open(self.program_log, "rb") as f:
            f.seek(max(0, os.path.getsize(self.program_log) - 6000))
            return f.read()

    def stacks(self):
        if not self.running():
            return ""
        if not shutil.which("gdb"):
            return "(no gdb: no stacks)"
        try:
            p = subprocess.run(["gdb", "-p", str(self.proc.pid), "-batch", "-nx", "-ex", "set pagination off",
                                "-ex", "thread apply all bt 30"], capture_output=True, timeout=120)
            text = p.stdout.decode("utf-8", "replace")
            path = os.path.join(self.out, f"hang-{self.current}.stacks")
            with open(path, "w") as f:
                f.write(text)
            main = [t for t in text.split("\nThread ") if t.startswith("1 (")]
            return f"stacks in {path}\nThread " + (main[0][:12000] if main else text[:12000])
        except (subprocess.TimeoutExpired, OSError) as e:
            return f"(gdb failed: {e})"

    def found(self, kind, text):
        try:
            shown = [(w["title"] or "(popup)") for w in self.xd.windows()]
        except Exception:  # the X server may be gone with the program
            shown = []
        text += "\nwindows on screen, topmost first: " + json.dumps(shown)
        record = {"event": "finding", "kind": kind, "action": self.current, "seed": self.o.seed,
                  "summary": headline(text) or kind}
        self.findings.append((kind, self.current, text))
        self.write(record)
        with open(os.path.join(self.out, f"finding-{len(self.findings)}-{kind}-{self.current}.txt"), "w") as f:
            f.write(f"seed {self.o.seed}, action {self.current}, {kind}\n{text}\n")
        self.say(f"FINDING {kind} at action {self.current}: {record['summary']}")
        self.kill_program()

    # ---- actions ----

    def top(self, main=False):
        wins = self.xd.windows()
        if not wins:
            return None
        if main:
            frames = [w for w in wins if MAIN.match(w["title"]) and not w["popup"]]
            if frames:
                return frames[0]
        return wins[0]

    def xdo(self, *args):
        try:
            subprocess.run(["xdotool", *args], env=self.env, timeout=10,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        except subprocess.TimeoutExpired:
            pass

    def focus_top(self):
        """The keyboard goes to the topmost window, as a user's does; an open
        menu keeps its grab (focusing another window would close it)."""
        wins = self.xd.windows()
        if not wins or wins[0]["popup"]:
            return wins[0] if wins else None
        if self.xd.focus() != wins[0]["id"]:
            self.xdo("windowfocus", "--sync", str(wins[0]["id"]))
        return wins[0]

    def point(self, w, rx, ry):
        return str(w["x"] + int(rx * (w["w"] - 1))), str(w["y"] + int(ry * (w["h"] - 1)))

    def keys(self, keys):
        w = self.focus_top()
        self.xdo("key", "--delay", "40", *keys)
        return w

    def perform(self, a):
        """Runs one action; returns what it met (for the log)."""
        kind = a["act"]
        if kind == "start":
            ok = self.start_program(a["args"])
            return {"started": ok}
        if kind in ("click", "rightclick", "drag"):
            w = self.top(a.get("main", False))
            if w is None:
                return {"target": None}
            if w["title"] in FILE_DIALOGS and not w["popup"]:
                keys = [random.Random(json.dumps(a)).choice(KEYS)]
                self.keys(keys)
                return {"target": w["title"], "instead": keys}
            x, y = self.point(w, a["rx"], a["ry"])
            if kind == "drag":
                x2, y2 = self.point(w, a["rx2"], a["ry2"])
                mx, my = str((int(x) + int(x2)) // 2), str((int(y) + int(y2)) // 2)
                self.xdo("mousemove", x, y, "sleep", "0.05", "mousedown", "1", "sleep", "0.05",
                         "mousemove", mx, my, "sleep", "0.05", "mousemove", x2, y2, "sleep", "0.05",
                         "mouseup", "1")
                return {"target": w["title"] or "(popup)", "from": [int(x), int(y)], "to": [int(x2), int(y2)]}
            self.xdo("mousemove", x, y, "sleep", "0.03", "click", "3" if kind == "rightclick" else "1")
            return {"target": w["title"] or "(popup)", "at": [int(x), int(y)]}
        if kind in ("key", "mnemonic", "close"):
            if kind == "close":
                wins = self.xd.windows()
                # Only a dialog or a menu is closed; the main window is left be.
                if not wins or (MAIN.match(wins[0]["title"]) and not wins[0]["popup"]):
                    return {"target": wins[0]["title"] if wins else None, "skipped": True}
            w = self.keys(a["keys"])
            return {"target": (w["title"] or "(popup)") if w else None}
        if kind == "model":
            w = self.keys(["alt+m"] + ["Down"] * a["model"] + ["Return"])
            return {"target": (w["title"] or "(popup)") if w else None}
        if kind in ("bus", "fileload"):
            if kind == "bus":
                method, params = a["method"], []
            else:
                method, params = "FileLoad", [json.dumps(os.path.join(self.docs, a["file"]))]
            t = time.time()
            r = self.call(method, *params)
            if r is None:
                if self.running():
                    return {"unanswered": method}
                return {"answer": "no program"}
            return {"answer": r[1].decode("utf-8", "replace").strip()[:200], "ms": int((time.time() - t) * 1000)}
        raise ValueError(f"unknown action {kind}")

    def step(self, i, a):
        self.current = i
        record = {"i": i, "seed": self.o.seed, "t": round(time.time() - self.t0, 2), **a}
        met = self.perform(a)
        record["met"] = met
        self.write(record)
        self.done += 1
        if met.get("unanswered"):
            return "hang", f"bus call {met['unanswered']} unanswered for {HANG_SECONDS} s\n" + self.stacks()
        time.sleep(a.get("pause", 0.1))
        return self.check()

    # ---- the two modes ----

    def actions(self):
        if self.o.replay:
            with open(self.o.replay) as f:
                n = 0
                for line in f:
                    line = line.strip()
                    if not line or line.startswith("#"):
                        continue
                    rec = json.loads(line)
                    if "act" not in rec:
                        continue
                    i = rec.get("i", n)
                    n = i + 1
                    if self.o.until is not None and i > self.o.until:
                        return
                    yield i, {k: v for k, v in rec.items() if k not in ("i", "seed", "t", "met")}
            return
        docs = documents(self.repo)
        i = 0
        while time.time() - self.t0 < self.o.seconds:
            if not self.running():
                yield i, draw_start(self.o.seed, i)
            else:
                yield i, draw(self.o.seed, i, docs)
            i += 1

    def main(self):
        self.t0 = time.time()
        for path in (self.log_path, self.program_log):
            open(path, "wb").close()
        self.write({"header": True, "seed": self.o.seed, "seconds": self.o.seconds, "exe": self.exe,
                    "replay": self.o.replay, "started": time.strftime("%Y-%m-%d %H:%M:%S")})
        self.start_world()
        dog = threading.Thread(target=self.watchdog, daemon=True)
        dog.start()
        try:
            for i, a in self.actions():
                f = self.step(i, a)
                if f:
                    self.found(*f)
                    if not self.o.keep_going:
                        break
            else:
                # The end: once more for faults, then the program is ended.
                f = self.check()
                if f:
                    self.found(*f)
        finally:
            self.stop_world()
        self.summary()
        return 1 if self.findings else 0

    def summary(self):
        lines = [f"seed {self.o.seed}: {self.done} actions in {int(time.time() - self.t0)} s, "
                 f"{self.lives} starts, {len(self.findings)} findings; log {self.log_path}"]
        for kind, i, text in self.findings:
            first = headline(text)
            lines.append(f"  FAIL seed {self.o.seed} action {i}: {kind}: {first}")
        text = "\n".join(lines)
        with open(os.path.join(self.out, "summary.txt"), "w") as f:
            f.write(text + "\n")
        print(text, flush=True)


def describe_status(rc):
    if rc < 0:
        try:
            return f"signal {signal.Signals(-rc).name}"
        except ValueError:
            return f"signal {-rc}"
    return f"status {rc}"


def first_own_frame(text):
    """The first frame of a stack in our own sources (main excepted), as
    "function (file:line)", or None."""
    for f in re.finditer(r"^\s*#\d+\s+0x[0-9a-f]+ in (\S+?)(?:\(.*?\))?(?: \(.*\) at)? \.\./\.\./((?:app|platform|framework|scope|channels|models|resources)/\S+)$", text, re.M):
        if not f.group(2).startswith("app/main.cpp"):
            return f"{f.group(1)} ({f.group(2)})"
    return None


def headline(text):
    """One line for a finding: the sanitizer's summary or runtime error, or
    the first line, and the first frame in our own sources."""
    ub = re.search(r"runtime error: (.*)$", text, re.M)
    m = re.search(r"^SUMMARY: (.*)$", text, re.M)
    if ub:
        line = "UndefinedBehaviorSanitizer: " + ub.group(1)
    elif m:
        line = re.sub(r"\(/[^)]*\)\s*", "", m.group(1))
    else:
        line = (text.splitlines() or [""])[0]
    own = first_own_frame(text)
    if own:
        line += f"; first own frame {own}"
    return line


def report_excerpt(data, lines=200):
    text = data.decode("utf-8", "replace").splitlines()
    return "\n".join(text[:lines])


def finding_signature(folder, action=None):
    """What the first finding in a run's folder (or the one at this action)
    was: its kind and the sanitizer's summary line (or its first line)."""
    names = sorted(n for n in os.listdir(folder) if n.startswith("finding-")) if os.path.isdir(folder) else []
    if action is not None:
        names = [n for n in names if n.endswith(f"-{action}.txt")]
    if not names:
        return None
    with open(os.path.join(folder, names[0])) as f:
        text = f.read()
    kind = text.splitlines()[0].rsplit(", ", 1)[-1]
    # The kind of fault and where in our code, without what differs from
    # run to run (addresses, process numbers, line numbers of a stack).
    lines = text.splitlines()
    ub = re.search(r"runtime error: (.*)$", text, re.M)
    san = re.search(r"(?:ERROR|SUMMARY): (\w+Sanitizer: [\w-]+)", text)
    what = ub.group(1) if ub else san.group(1) if san else (lines[1] if len(lines) > 1 else "")
    own = first_own_frame(text)
    return f"{kind}: {what}" + (f" in {own.split(' ')[0]}" if own else "")


def reduce(o):
    """Shortens a logged sequence that ends in a finding to one that still
    ends in the same finding: first the shortest tail behind a fresh start,
    then single actions and runs of actions dropped while the finding stays."""
    recs, target, seed, met = [], None, 1, {}
    with open(o.reduce) as f:
        for line in f:
            if not line.strip() or line.startswith("#"):
                continue
            r = json.loads(line)
            seed = r.get("seed", seed)
            if r.get("event") == "finding" and target is None:
                target = r["action"]
            if "act" in r:
                recs.append({k: v for k, v in r.items() if k not in ("t", "met")})
                met[r["i"]] = r.get("met") or {}
    if o.until is not None:
        target = o.until
    if target is None:
        sys.exit("no finding in the log: name the action with --until")
    recs = [r for r in recs if r["i"] <= target]
    want = finding_signature(os.path.dirname(os.path.realpath(o.reduce)), target)
    os.makedirs(o.out, exist_ok=True)
    trials = [0]
    deadline = time.time() + o.seconds

    def attempt(seq):
        trials[0] += 1
        folder = os.path.join(o.out, f"trial-{trials[0]}")
        log = os.path.join(o.out, f"trial-{trials[0]}.log")
        with open(log, "w") as f:
            f.write(json.dumps({"header": True, "seed": seed}) + "\n")
            for r in seq:
                f.write(json.dumps(r) + "\n")
        p = subprocess.Popen([sys.executable, os.path.realpath(__file__), "--exe", o.exe, "--out", folder,
                              "--replay", log], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            p.wait()
        except BaseException:
            p.terminate()  # it takes its X server and bus along
            p.wait()
            raise
        got = finding_signature(folder)
        ok = got is not None and (want is None or got == want)
        print(f"trial {trials[0]}: {len(seq)} actions: {'same finding' if ok else got or 'nothing'}", flush=True)
        shutil.rmtree(folder, ignore_errors=True)
        if not ok:
            os.remove(log)
        return ok

    docs = documents(os.path.join(os.path.dirname(os.path.realpath(__file__)), ".."))

    def head_before(k):
        """A fresh start in the model and document that the main window's
        title showed before action k; Return passes the About box."""
        i = recs[k]["i"]
        title = next((m["target"] for j, m in sorted(met.items(), reverse=True)
                      if j < i and isinstance(m.get("target"), str) and MAIN.match(m["target"])), "")
        model = next((n for n, name in enumerate(MODEL_TITLES, 1) if f" {name} model" in title), 1)
        head = [{"i": i, "act": "start", "args": [f"/{model}"], "pause": 1.0},
                {"i": i, "act": "key", "keys": ["Return"], "pause": 1.0}]
        name = title.rsplit(" - ", 1)[-1] if " - " in title else "default"
        match = [d for d in docs if os.path.basename(d) == name]
        if match:
            head.append({"i": i, "act": "fileload", "file": match[0], "pause": 1.0})
        return head

    # The shortest tail behind a fresh start.
    best = recs
    n = len(recs)
    k = 4
    while k < n and time.time() < deadline:
        seq = head_before(n - k) + [r for r in recs[n - k:] if r["act"] != "start"]
        if attempt(seq):
            best = seq
            break
        k *= 2
    # Then drop runs of actions, halving their length.
    chunk = max(1, (len(best) - 1) // 2)
    while chunk >= 1 and time.time() < deadline:
        j = 1
        while j < len(best) and time.time() < deadline:
            seq = best[:j] + best[j + chunk:]
            if len(seq) < len(best) and attempt(seq):
                best = seq
            else:
                j += chunk
        chunk //= 2
    path = os.path.join(o.out, "reduced.log")
    with open(path, "w") as f:
        f.write(json.dumps({"header": True, "seed": seed, "finding": want}) + "\n")
        for r in best:
            f.write(json.dumps(r) + "\n")
    print(f"{len(best)} actions ({len(recs)} before), {trials[0]} trials: {path}")
    for r in best:
        print("  " + json.dumps(r))


def main():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("--exe", required=True, help="the voltaris program (the sanitizer build)")
    p.add_argument("--seed", type=int, default=1)
    p.add_argument("--seconds", type=float, default=600)
    p.add_argument("--out", required=True, help="folder for the log, the program's output and findings")
    p.add_argument("--replay", help="an actions.log to run again, action by action")
    p.add_argument("--until", type=int, help="with --replay: stop after this action index")
    p.add_argument("--keep-going", action="store_true",
                   help="after a finding, start the program again and go on")
    p.add_argument("--reduce", help="an actions.log ending in a finding: shorten it (for --seconds at most)")
    o = p.parse_args()
    if o.reduce:
        reduce(o)
        return
    if o.replay:
        with open(o.replay) as f:
            for line in f:
                rec = json.loads(line) if line.strip() and not line.startswith("#") else {}
                if "seed" in rec:
                    o.seed = rec["seed"]
                    break
    # Ended from outside: the X server, the bus and the program go with us.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(2))
    signal.signal(signal.SIGINT, lambda *_: sys.exit(2))
    sys.exit(Run(o).main())


if __name__ == "__main__":
    main()
