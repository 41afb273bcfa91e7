"""The end-to-end harness: the real program from dist/ under Wine and Xvfb.

run-tier.sh e2e gives the whole tier one Wine prefix and one Xvfb display
(WINEPREFIX, DISPLAY); ctest passes where the program folder and the test
programs are (QL_DIST_DIR, QL_E2E_BIN). A test derives from QuilloTestCase:

    class Typing(QuilloTestCase):
        def test_keys_reach_the_target(self):
            self.start_quillo()                  # config.dat fixture, then Quillo.exe
            target = self.start_target()         # the edit-control window
            target.type("hello")
            target.wait_for_text("hello")

Every wait polls with a generous bound and fails at once, with the window's
title, when a fatal message box appears ("Fatal", "Fatal Error", ...).
Whatever a test starts is ended in tearDown.
"""

import os
import shutil
import struct
import subprocess
import tempfile
import time
import unittest

PATIENCE = 30.0
# Longer than the double-click time (500 ms by default).
DOUBLE_CLICK_GAP_S = 0.8
POLL = 0.2
FATAL_TITLES = ["Fatal", "Fatal Error", "Fatal Error!", "Invalid Format", "Error"]
MAIN_WINDOW_CLASS = "_BVK_ONDREL_20071210"

# Settings that would open a dialog at start-up; every fixture silences them.
QUIET_SETTINGS = {"FirstTimeRun": 0, "RequiredLayoutNotInstalled": 0, "UnsupportedLayoutWarning": 0}

PROPERTIES_VERSION = 258
KEY_UNITS = 100
TEXT_UNITS = 400


def _field(text, units):
    data = text.encode("utf-16-le")
    if len(data) >= units * 2:
        raise ValueError("%r does not fit in %d units" % (text, units))
    return data + b"\0" * (units * 2 - len(data))


def properties_bytes(ints=None, texts=None):
    """A properties file: version, counts, text records, integer records."""
    ints = dict(ints or {})
    texts = dict(texts or {})
    out = struct.pack("<Iii", PROPERTIES_VERSION, len(texts), len(ints))
    for key, value in texts.items():
        out += _field(key, KEY_UNITS) + _field(value, TEXT_UNITS)
    for key, value in ints.items():
        out += _field(key, KEY_UNITS) + struct.pack("<i", value)
    return out


def write_config(path, ints=None, texts=None):
    """Writes a config.dat fixture: the quiet settings plus the given ones."""
    merged = dict(QUIET_SETTINGS)
    merged.update(ints or {})
    with open(path, "wb") as f:
        f.write(properties_bytes(merged, texts))


def _text_at(data, offset, units):
    raw = data[offset:offset + units * 2].decode("utf-16-le", errors="replace")
    return raw.split("\0", 1)[0]


def read_properties(path):
    """Parses a properties file strictly; returns (ints, texts) as ordered dicts."""
    with open(path, "rb") as f:
        data = f.read()
    if len(data) < 12:
        raise AssertionError("%s is %d bytes, shorter than the 12-byte header" % (path, len(data)))
    version, n, m = struct.unpack_from("<Iii", data, 0)
    if version != PROPERTIES_VERSION:
        raise AssertionError("%s has version %d" % (path, version))
    if n < 0 or m < 0 or len(data) != 12 + 1000 * n + 204 * m:
        raise AssertionError("%s: %d bytes do not match %d text and %d integer records" % (path, len(data), n, m))
    texts, ints = {}, {}
    for i in range(n):
        base = 12 + 1000 * i
        texts[_text_at(data, base, KEY_UNITS)] = _text_at(data, base + 200, TEXT_UNITS)
    for i in range(m):
        base = 12 + 1000 * n + 204 * i
        ints[_text_at(data, base, KEY_UNITS)] = struct.unpack_from("<i", data, base + 200)[0]
    return ints, texts


def windows_path(path):
    """The Wine path of a Unix path (drive Z: is the Unix root)."""
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def _require_env(name):
    value = os.environ.get(name)
    if not value:
        raise unittest.SkipTest("%s is not set: run this through tests/wine/run-tier.sh e2e" % name)
    return value


# On a loaded machine Wine now and then fails to start a process at all: it
# ends with status 1 and prints nothing, and the program never ran. Such a
# start is made again, up to this many times in all.
WINE_START_ATTEMPTS = 3


def wine_never_started(returncode, log_path):
    """Whether a Windows program that ended with returncode, its output in
    log_path, is one Wine failed to start."""
    if returncode != 1:
        return False
    try:
        return os.path.getsize(log_path) == 0
    except OSError:
        return True


class Timeout(AssertionError):
    pass


class Program:
    """A Windows program started through e2e_control's launcher, so that its
    full exit code is known (Wine hands only its low 8 bits to Unix)."""

    def __init__(self, harness, start, log_path, pid_path, exit_path):
        self.harness = harness
        self.start = start
        self.log_path = log_path
        self.launcher = start()
        self.starts = 1
        self.pid_path = pid_path
        self.exit_path = exit_path
        self.returncode = None

    def _read(self, path):
        try:
            with open(path, "r") as f:
                text = f.read().strip()
            return int(text) if text else None
        except (FileNotFoundError, ValueError):
            return None

    def _never_started(self):
        return (not os.path.exists(self.pid_path) and not os.path.exists(self.exit_path)
                and wine_never_started(self.launcher.returncode, self.log_path))

    def poll(self):
        while (self.returncode is None and self.launcher.poll() is not None and self._never_started()
               and self.starts < WINE_START_ATTEMPTS):
            self.starts += 1
            self.launcher = self.start()
        if self.returncode is None and self.launcher.poll() is not None:
            code = self._read(self.exit_path)
            self.returncode = code if code is not None else -1000 - self.launcher.returncode
        return self.returncode

    def kill(self):
        if self.poll() is None:
            pid = self._read(self.pid_path)
            if pid is not None:
                self.harness.control("kill", pid)
            try:
                self.launcher.wait(timeout=15)
            except subprocess.TimeoutExpired:
                self.launcher.kill()

    def wait(self, timeout=None):
        self.launcher.wait(timeout=timeout)
        return self.poll()


class Harness:
    """Processes, windows and files of one test."""

    def __init__(self, workdir):
        self.workdir = workdir
        self.dist = _require_env("QL_DIST_DIR")
        self.bin = _require_env("QL_E2E_BIN")
        _require_env("WINEPREFIX")
        _require_env("DISPLAY")
        self.processes = []
        self.logs = []

    # --- processes ---------------------------------------------------------

    def wine(self, exe, args=(), cwd=None, name=None):
        """Starts a Windows program; the Popen's pid and exit code are the program's own."""
        log_path = os.path.join(self.workdir, "%s-%d.log" % (name or os.path.basename(exe), len(self.logs)))
        self.logs.append(log_path)
        p = self._popen_wine(exe, args, cwd, log_path)
        self.processes.append(p)
        return p

    def _popen_wine(self, exe, args, cwd, log_path):
        with open(log_path, "wb") as log:
            return subprocess.Popen(["wine", exe] + list(args), stdin=subprocess.DEVNULL, stdout=log,
                                    stderr=subprocess.STDOUT, cwd=cwd or self.workdir)

    def launch(self, exe, args=(), name=None):
        """Starts a Windows program through the launcher; returns a Program."""
        n = len(self.logs)
        pid_path = os.path.join(self.workdir, "%s-%d.pid" % (name or "program", n))
        exit_path = os.path.join(self.workdir, "%s-%d.exit" % (name or "program", n))
        log_path = os.path.join(self.workdir, "%s-%d.log" % (name or "program", n))
        self.logs.append(log_path)
        control = os.path.join(self.bin, "e2e_control.exe")
        target = windows_path(exe) if exe.startswith("/") else exe
        command = ["run", windows_path(pid_path), windows_path(exit_path), target] + list(args)
        program = Program(self, lambda: self._popen_wine(control, command, None, log_path), log_path, pid_path,
                          exit_path)
        self.processes.append(program)
        return program

    def control(self, *args, check=False):
        """Runs e2e_control.exe; returns (exit status, output)."""
        out_path = os.path.join(self.workdir, "control.out")
        # e2e_control never ends with status 1 itself: 1 with nothing printed
        # is Wine failing to start it, and then nothing was done.
        for _ in range(WINE_START_ATTEMPTS):
            with open(out_path, "wb") as out:
                rc = subprocess.call(["wine", os.path.join(self.bin, "e2e_control.exe")] + [str(a) for a in args],
                                     stdin=subprocess.DEVNULL, stdout=out, stderr=subprocess.STDOUT, timeout=60)
            with open(out_path, "rb") as f:
                output = f.read().decode("utf-8", errors="replace")
            if rc != 1 or output:
                break
        if check and rc != 0:
            raise AssertionError("e2e_control %s failed with %d: %s" % (" ".join(map(str, args)), rc, output))
        return rc, output

    def stop_all(self):
        for p in self.processes:
            if p.poll() is None:
                p.kill()
        for p in self.processes:
            try:
                p.wait(timeout=15)
            except subprocess.TimeoutExpired:
                pass

    # --- X windows ---------------------------------------------------------

    def x_search(self, name_regex, visible=True):
        args = ["xdotool", "search"] + (["--onlyvisible"] if visible else []) + ["--name", name_regex]
        r = subprocess.run(args, stdin=subprocess.DEVNULL, capture_output=True, text=True, timeout=30)
        return [w for w in r.stdout.split() if w]

    def x_name(self, window):
        r = subprocess.run(["xdotool", "getwindowname", window], stdin=subprocess.DEVNULL, capture_output=True,
                           text=True, timeout=30)
        return r.stdout.strip()

    def check_no_fatal_window(self):
        regex = "^(%s)$" % "|".join(t.replace("!", "\\!") for t in FATAL_TITLES)
        for w in self.x_search(regex):
            raise AssertionError("a window titled %r appeared: the program reported a failure" % self.x_name(w))

    def wait_until(self, predicate, what, timeout=PATIENCE):
        """Polls predicate until it returns a true value, which is returned.
        what names the awaited state; a callable gives it at the moment of failure."""
        deadline = time.monotonic() + timeout
        while True:
            self.check_no_fatal_window()
            value = predicate()
            if value:
                return value
            if time.monotonic() > deadline:
                raise Timeout("gave up after %.0f s waiting for %s" % (timeout, what() if callable(what) else what))
            time.sleep(POLL)

    def wait_for_exit(self, process, what, timeout=PATIENCE):
        self.wait_until(lambda: process.poll() is not None, what, timeout)
        return process.returncode


class ProgramFolder:
    """A temporary program folder holding a copy of dist/."""

    def __init__(self, parent, dist, name="Quillo"):
        self.path = os.path.join(parent, name)
        shutil.copytree(dist, self.path)

    def file(self, name):
        return os.path.join(self.path, name)

    @property
    def exe(self):
        return self.file("Quillo.exe")

    @property
    def config(self):
        return self.file("config.dat")


class Target:
    """The e2e_target.exe window: an edit control that reports what it got."""

    def __init__(self, harness, process, window, text_path, log_path, password_path=None):
        self.harness = harness
        self.process = process
        self.window = window
        self.text_path = text_path
        self.log_path = log_path
        self._last_click = -DOUBLE_CLICK_GAP_S
        self.password_path = password_path

    def text(self):
        try:
            with open(self.text_path, "rb") as f:
                return f.read().decode("utf-8").replace("\r\n", "\n")
        except FileNotFoundError:
            return None

    def password_text(self):
        """The text of the password edit (started with password=True)."""
        try:
            with open(self.password_path, "rb") as f:
                return f.read().decode("utf-8")
        except FileNotFoundError:
            return None

    def focus_password(self):
        """Gives the keyboard to the password edit above the other one."""
        subprocess.run(["xdotool", "windowfocus", "--sync", self.window], stdin=subprocess.DEVNULL,
                       capture_output=True, timeout=30)
        subprocess.run(["xdotool", "mousemove", "--window", self.window, "300", "14", "click", "1"],
                       stdin=subprocess.DEVNULL, capture_output=True, timeout=30)
        self._last_click = time.monotonic()

    def type_here(self, text, delay_ms=60):
        """Types into whatever has the focus, without clicking first."""
        subprocess.run(["xdotool", "type", "--delay", str(delay_ms), "--", text], stdin=subprocess.DEVNULL,
                       capture_output=True, timeout=120)

    def key_log(self):
        """The key messages as tuples: ("down", vk, scan), ("char", code), ..."""
        try:
            with open(self.log_path, "r", encoding="utf-8") as f:
                lines = f.read().splitlines()
        except FileNotFoundError:
            return []
        return [tuple([parts[0]] + [int(x, 16) for x in parts[1:]]) for parts in (l.split() for l in lines) if parts]

    def typed_chars(self):
        """The WM_CHAR messages as text, Enter as a line feed."""
        return "".join(chr(e[1]) for e in self.key_log() if e[0] == "char").replace("\r", "\n")

    def focus(self):
        """Gives the target the keyboard: X focus, then a real click into it
        (Wine drops its foreground after the focus change alone)."""
        subprocess.run(["xdotool", "windowfocus", "--sync", self.window], stdin=subprocess.DEVNULL,
                       capture_output=True, timeout=30)
        # Two clicks at one spot within the double-click time would select the
        # word under the pointer, and the next key would replace it.
        since = time.monotonic() - self._last_click
        if since < DOUBLE_CLICK_GAP_S:
            time.sleep(DOUBLE_CLICK_GAP_S - since)
        subprocess.run(["xdotool", "mousemove", "--window", self.window, "300", "200", "click", "1"],
                       stdin=subprocess.DEVNULL, capture_output=True, timeout=30)
        self._last_click = time.monotonic()

    def type(self, text, delay_ms=60):
        self.focus()
        subprocess.run(["xdotool", "type", "--delay", str(delay_ms), "--", text], stdin=subprocess.DEVNULL,
                       capture_output=True, timeout=120)

    def key(self, *names):
        subprocess.run(["xdotool", "key", "--delay", "60"] + list(names), stdin=subprocess.DEVNULL,
                       capture_output=True, timeout=60)

    def wait_for_text(self, expected, timeout=PATIENCE):
        self.harness.wait_until(lambda: self.text() == expected,
                                lambda: "the target to hold %r (it holds %r)" % (expected, self.text()), timeout)

    def wait_for_typed_chars(self, expected, timeout=PATIENCE):
        self.harness.wait_until(lambda: self.typed_chars() == expected,
                                lambda: "the target to receive the characters %r (it received %r)"
                                % (expected, self.typed_chars()), timeout)


class QuilloTestCase(unittest.TestCase):
    """Base of every end-to-end test: a work folder, a program folder, and
    clean-up of everything started."""

    program_folder_name = "Quillo"

    def setUp(self):
        self.workdir = tempfile.mkdtemp(prefix="ql-e2e-")
        self.harness = Harness(self.workdir)
        self.addCleanup(self._clean_up)
        self.program = ProgramFolder(self.workdir, self.harness.dist, self.program_folder_name)

    def popup_probe(self):
        """What popup_probe.exe reports, as a dictionary of its lines' first
        words to the rest of each line."""
        # Through a file: Wine's background processes would hold a pipe open.
        out_path = os.path.join(self.workdir, "probe.out")
        # The probe only reads, so any failed run is simply made again.
        for _ in range(WINE_START_ATTEMPTS):
            with open(out_path, "wb") as out:
                rc = subprocess.call(["wine", os.path.join(self.harness.bin, "popup_probe.exe")],
                                     stdin=subprocess.DEVNULL, stdout=out, stderr=subprocess.STDOUT, timeout=60)
            with open(out_path, "rb") as f:
                output = f.read().decode("utf-8", errors="replace")
            if rc == 0:
                break
        self.assertEqual(rc, 0, output)
        state = {}
        for line in output.splitlines():
            key, _, rest = line.strip().partition(" ")
            state[key] = rest
        return state

    def _clean_up(self):
        self.harness.stop_all()
        # Wine writes nothing with WINEDEBUG=-all unless something went wrong.
        for log in self.harness.logs:
            try:
                with open(log, "rb") as f:
                    content = f.read().decode("utf-8", errors="replace").strip()
            except OSError:
                continue
            if content:
                print("--- output of %s\n%s" % (os.path.basename(log), content[-2000:]))
        if os.environ.get("QL_E2E_KEEP"):
            print("kept %s" % self.workdir)
        else:
            shutil.rmtree(self.workdir, ignore_errors=True)

    # --- the program -------------------------------------------------------

    def start_quillo(self, ints=None, texts=None, folder=None, wait=True):
        """Writes the config.dat fixture and starts Quillo.exe from the program
        folder; with wait, returns once start-up is over: MainWindow exists and
        the message loop runs, so both hooks are installed."""
        folder = folder or self.program
        write_config(folder.config, ints, texts)
        p = self.harness.launch(folder.exe, name="Quillo")
        if wait:
            self.wait_for_main_window(p)
        return p

    def main_window_exists(self):
        return self.harness.control("main-window")[0] == 0

    def wait_for_main_window(self, process):
        def ready():
            if process.poll() is not None:
                raise AssertionError("Quillo.exe ended with %d before its main window appeared" % process.returncode)
            return self.main_window_exists()
        self.harness.wait_until(ready, "MainWindow (class %s)" % MAIN_WINDOW_CLASS)

    # --- the target --------------------------------------------------------

    def start_target(self, password=False):
        """The target window; with password, a password edit above its edit."""
        text_path = os.path.join(self.workdir, "target-text.txt")
        log_path = os.path.join(self.workdir, "target-keys.txt")
        password_path = os.path.join(self.workdir, "target-password.txt") if password else None
        exe = os.path.join(self.harness.bin, "e2e_target.exe")
        args = [windows_path(text_path), windows_path(log_path)] + ([windows_path(password_path)] if password else [])
        for _ in range(WINE_START_ATTEMPTS):
            p = self.harness.wine(exe, args, name="target")
            windows = self.harness.wait_until(lambda: p.poll() is not None or self.harness.x_search("^Quillo e2e target$"),
                                              "the target window")
            if p.poll() is None or not wine_never_started(p.returncode, self.harness.logs[-1]):
                break
        if p.poll() is not None:
            raise AssertionError("the target ended with %d before its window appeared" % p.returncode)
        target = Target(self.harness, p, windows[0], text_path, log_path, password_path)
        self.harness.wait_until(lambda: target.text() is not None, "the target's first report")
        return target
