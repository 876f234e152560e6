"""Helpers for the display tests: a virtual X desktop, the demo site, input through xdotool,
screenshots and their pixels, and programs launched with a stand-in for the default browser.

    with VirtualDesktop(tray=True), DemoSite(47810) as site, launch(exe) as app:
        window = find_window("^wd$")
        box = window_geometry(window)
        click(*box.point(845, 149))
        app.browser.wait_for_open(site.url("/"))

A desktop sets DISPLAY in os.environ while it runs, so one desktop at a time per test process.
Every program started here dies with the test process, even when that is killed.
"""

import collections
import ctypes
import ctypes.util
import functools
import io
import os
import re
import select
import shlex
import shutil
import signal
import socket
import struct
import subprocess
import sys
import tempfile
import time
import unittest
import urllib.error
import urllib.request
import zlib
from pathlib import Path

REPO = Path(__file__).resolve().parents[2]
SERVE = REPO / "demo" / "serve.py"
DEMO_SITE_ROOT = REPO / "demo" / "site"
SCREEN = (1920, 1080)
TOOL_TIMEOUT = 30

_PR_SET_PDEATHSIG = 1
_prctl = ctypes.CDLL(None, use_errno=True).prctl


class HarnessError(RuntimeError):
    """A piece of the test desktop failed; the message says which and why."""


def _die_with_parent():
    # Runs in the child between fork and exec. The signal comes when the thread that started the
    # child ends, so start programs from the test's main thread.
    _prctl(_PR_SET_PDEATHSIG, signal.SIGTERM)


def _require(*programs):
    missing = [p for p in programs if shutil.which(p) is None]
    if missing:
        raise HarnessError(f"not installed: {', '.join(missing)} (scripts/install-deps.sh installs them)")


def _tail(path, lines=5):
    try:
        text = Path(path).read_text(errors="replace")
    except OSError:
        return ""
    return " | ".join(text.strip().splitlines()[-lines:])


def _run(*argv, check=True):
    """Runs a short-lived tool on the current display; its output as text."""
    try:
        result = subprocess.run(argv, capture_output=True, text=True, errors="replace", timeout=TOOL_TIMEOUT)
    except subprocess.TimeoutExpired:
        raise HarnessError(f"{shlex.join(argv)} did not finish within {TOOL_TIMEOUT} s") from None
    except OSError as error:
        raise HarnessError(f"cannot run {argv[0]}: {error.strerror}") from None
    if check and result.returncode != 0:
        raise HarnessError(f"{shlex.join(argv)} failed ({result.returncode}): {result.stderr.strip()}")
    return result


# Sanitizer builds run several times slower: E2E_TIME_SCALE stretches every wait of the harness.
TIME_SCALE = float(os.environ.get("E2E_TIME_SCALE", "1") or "1")


def wait_for(predicate, timeout=10, interval=0.1, what="the condition"):
    """Polls predicate until it returns something true, and returns that."""
    timeout *= TIME_SCALE
    deadline = time.monotonic() + timeout
    while True:
        value = predicate()
        if value:
            return value
        if time.monotonic() >= deadline:
            raise HarnessError(f"timed out after {timeout} s waiting for {what}")
        time.sleep(interval)


class _Process:
    """A program of the harness with its output in files, ended by its pid (or its own group)."""

    def __init__(self, argv, folder, name, env=None, own_group=False, pass_fds=(), cwd=None):
        self.argv = [str(a) for a in argv]
        self.name = name
        self.own_group = own_group
        self.stdout_path = Path(folder) / f"{name}.out"
        self.stderr_path = Path(folder) / f"{name}.err"
        with open(self.stdout_path, "wb") as out, open(self.stderr_path, "wb") as err:
            try:
                self.popen = subprocess.Popen(
                    self.argv, stdin=subprocess.DEVNULL, stdout=out, stderr=err, env=env, cwd=cwd,
                    pass_fds=pass_fds, start_new_session=own_group, preexec_fn=_die_with_parent)
            except OSError as error:
                raise HarnessError(f"cannot start {self.argv[0]}: {error.strerror}") from None

    @property
    def pid(self):
        return self.popen.pid

    def alive(self):
        return self.popen.poll() is None

    def error_text(self):
        return _tail(self.stderr_path) or _tail(self.stdout_path) or "no output"

    def _signal(self, signum):
        try:
            if self.own_group:
                os.killpg(self.popen.pid, signum)
            elif self.alive():
                self.popen.send_signal(signum)
        except ProcessLookupError:
            pass

    def stop(self, timeout=5):
        self._signal(signal.SIGTERM)
        try:
            self.popen.wait(timeout)
        except subprocess.TimeoutExpired:
            self._signal(signal.SIGKILL)
            self.popen.wait()
        if self.own_group:
            # Whatever the program started in its group goes with it.
            self._signal(signal.SIGKILL)


class _X11:
    """The few Xlib calls for which no command-line tool exists."""

    def __init__(self):
        path = ctypes.util.find_library("X11") or "libX11.so.6"
        try:
            lib = ctypes.CDLL(path)
        except OSError as error:
            raise HarnessError(f"cannot load libX11 ({path}): {error}") from None
        lib.XOpenDisplay.restype = ctypes.c_void_p
        lib.XOpenDisplay.argtypes = [ctypes.c_char_p]
        lib.XInternAtom.restype = ctypes.c_ulong
        lib.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
        lib.XGetSelectionOwner.restype = ctypes.c_ulong
        lib.XGetSelectionOwner.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        lib.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self.lib = lib

    def selection_owner(self, name):
        display = self.lib.XOpenDisplay(os.environ.get("DISPLAY", "").encode())
        if not display:
            raise HarnessError(f"cannot open display {os.environ.get('DISPLAY')!r}")
        try:
            return self.lib.XGetSelectionOwner(display, self.lib.XInternAtom(display, name.encode(), 0))
        finally:
            self.lib.XCloseDisplay(display)


@functools.lru_cache(maxsize=1)
def _x11():
    return _X11()


def tray_owner():
    """The window of the system-tray host on the current display, or 0 when there is none."""
    return _x11().selection_owner("_NET_SYSTEM_TRAY_S0")


def tray_icons():
    """The launcher's icon windows docked in trayer's panel, as (window, Geometry)."""
    out = _run("xwininfo", "-root", "-tree").stdout
    icons, panel_depth = [], None
    for line in out.splitlines():
        depth = len(line) - len(line.lstrip())
        if panel_depth is not None and depth <= panel_depth and line.strip():
            panel_depth = None  # past the panel's own windows
        if '"panel": ("panel" "trayer")' in line:
            panel_depth = depth
        elif panel_depth is not None and '("microclient" "microclient")' in line:
            window = int(line.split()[0], 16)
            icons.append((window, window_geometry(window)))
    return icons


# Rows of the tray menu, from its top edge.
SHOW_ROW, QUIT_ROW = 11, 33


def window_manager_running():
    """True while a window manager announces itself on the current display."""
    result = _run("xprop", "-root", "_NET_SUPPORTING_WM_CHECK", check=False)
    return result.returncode == 0 and "window id" in result.stdout


class VirtualDesktop:
    """Xvfb on a free display with openbox (unless window_manager is false), a session bus of its
    own and, on request, trayer as tray host; sets DISPLAY and DBUS_SESSION_BUS_ADDRESS while it
    runs."""

    def __init__(self, tray=False, window_manager=True, size=SCREEN):
        self.tray = tray
        self.window_manager = window_manager
        self.size = size
        self.display = None
        self.processes = []

    def __enter__(self):
        self.folder = Path(tempfile.mkdtemp(prefix="microclient-desktop-"))
        self._previous_display = os.environ.get("DISPLAY")
        self._previous_bus = os.environ.get("DBUS_SESSION_BUS_ADDRESS")
        try:
            self._start()
        except BaseException:
            self._stop()
            raise
        return self

    def __exit__(self, *exc):
        self._stop()

    def _start(self):
        _require("Xvfb", "dbus-daemon", "xdpyinfo", "xprop", "xdotool", "xwininfo", "import",
                 *(["openbox"] if self.window_manager else []), *(["trayer"] if self.tray else []))
        # Xvfb chooses a free display number itself and writes it once it accepts clients.
        number = self._spawn_for_line("Xvfb", "display", lambda fd: [
            "Xvfb", "-displayfd", str(fd), "-screen", "0", "{}x{}x24".format(*self.size),
            "-nolisten", "tcp", "-noreset"])
        self.display = ":" + number
        os.environ["DISPLAY"] = self.display
        wait_for(lambda: _run("xdpyinfo", check=False).returncode == 0, 10,
                 what=f"display {self.display} to answer")

        # Every desktop session has a bus; without one Qt's accessibility bridge can wait forever
        # for a connection.
        os.environ["DBUS_SESSION_BUS_ADDRESS"] = self._spawn_for_line("dbus-daemon", "address", lambda fd: [
            "dbus-daemon", "--session", "--nofork", "--nopidfile", f"--print-address={fd}"])

        if self.window_manager:
            openbox = self._spawn("openbox", ["openbox", "--sm-disable"])
            wait_for(lambda: window_manager_running() or not openbox.alive(), 10,
                     what=f"openbox to manage {self.display}")
            if not openbox.alive():
                raise HarnessError(f"openbox ended on {self.display}: {openbox.error_text()}")

        if self.tray:
            self._start_tray()

    def restart_tray(self):
        """Ends the tray host and starts a new one, as a panel that restarts does."""
        for process in [p for p in self.processes if p.name == "trayer"]:
            process.stop()
            self.processes.remove(process)
        wait_for(lambda: not tray_owner(), 10, what="the old tray host to go")
        self._start_tray()

    def _start_tray(self):
        trayer = self._spawn("trayer", [
            "trayer", "--edge", "bottom", "--align", "right", "--widthtype", "request",
            "--height", "28", "--SetDockType", "true", "--SetPartialStrut", "true",
            "--transparent", "false", "--tint", "0x203060"])
        wait_for(lambda: tray_owner() or not trayer.alive(), 10,
                 what=f"trayer to host the tray of {self.display}")
        if not trayer.alive():
            raise HarnessError(f"trayer ended on {self.display}: {trayer.error_text()}")

    def _spawn(self, name, argv, **kwargs):
        process = _Process(argv, self.folder, name, **kwargs)
        self.processes.append(process)
        return process

    def _spawn_for_line(self, name, what, argv_for_fd, timeout=15):
        """Starts a program that reports itself ready by writing one line to the descriptor it is
        given (argv_for_fd builds its arguments from that descriptor); the line, stripped."""
        read_end, write_end = os.pipe()
        with os.fdopen(read_end, "rb") as pipe:
            try:
                process = self._spawn(name, argv_for_fd(write_end), pass_fds=(write_end,))
            finally:
                os.close(write_end)
            line = b""
            deadline = time.monotonic() + timeout
            while not line.endswith(b"\n"):
                left = deadline - time.monotonic()
                if left <= 0 or not select.select([pipe], [], [], left)[0]:
                    raise HarnessError(f"{name} gave no {what} within {timeout} s: {process.error_text()}")
                chunk = os.read(pipe.fileno(), 256)
                if not chunk:
                    raise HarnessError(f"{name} ended before it gave its {what}: {process.error_text()}")
                line += chunk
        return line.decode().strip()

    def _stop(self):
        # Clients first, the X server last.
        for process in reversed(self.processes):
            process.stop()
        self.processes = []
        for name, value in (("DISPLAY", self._previous_display),
                            ("DBUS_SESSION_BUS_ADDRESS", self._previous_bus)):
            if value is None:
                os.environ.pop(name, None)
            else:
                os.environ[name] = value
        shutil.rmtree(self.folder, ignore_errors=True)


def free_port():
    """A loopback port nobody listens on right now."""
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


def _port_answers(port, host="127.0.0.1"):
    with socket.socket() as probe:
        probe.settimeout(1)
        return probe.connect_ex((host, port)) == 0


Request = collections.namedtuple("Request", "method path")


class DemoSite:
    """demo/serve.py on a loopback port (a free one unless given) of a loopback address (127.0.0.1
    unless given), logging the requests it serves."""

    def __init__(self, port=None, root=None, host="127.0.0.1"):
        self.port = port
        self.host = host
        self.root = Path(root) if root else None
        self.process = None

    def __enter__(self):
        self.folder = Path(tempfile.mkdtemp(prefix="microclient-site-"))
        self.log = self.folder / "requests.log"
        self.log.touch()
        try:
            self._start()
        except BaseException:
            self._stop()
            raise
        return self

    def __exit__(self, *exc):
        self._stop()

    def _start(self):
        fixed = self.port is not None
        for _ in range(1 if fixed else 5):
            port = self.port if fixed else free_port()
            if fixed and _port_answers(port, self.host):
                raise HarnessError(f"port {port} is already in use by another program")
            argv = [sys.executable, SERVE, "--host", self.host, "--port", port, "--log", self.log]
            if self.root:
                argv += ["--root", self.root]
            self.process = _Process(argv, self.folder, "serve")
            # A bare connection logs nothing, so the log holds only the test's own requests.
            wait_for(lambda: not self.process.alive() or _port_answers(port, self.host), 10,
                     what=f"the demo site on port {port}")
            if self.process.alive():
                self.port = port
                return
            reason = self.process.error_text()
            if fixed or "in use" not in reason:
                raise HarnessError(f"the demo site did not start: {reason}")
        raise HarnessError(f"the demo site found no free port: {reason}")

    def _stop(self):
        if self.process:
            self.process.stop()
            self.process = None
        shutil.rmtree(self.folder, ignore_errors=True)

    def url(self, path="/"):
        return f"http://{self.host}:{self.port}{path}"

    def requests(self):
        """Every request served so far, in order, as (method, path with query)."""
        lines = self.log.read_text(encoding="utf-8", errors="replace").splitlines()
        return [Request(*line.split(" ", 1)) for line in lines if " " in line]

    def wait_for_request(self, path, timeout=10):
        """The first request whose path (with query) equals path, or satisfies it when callable."""
        match = path if callable(path) else (lambda p: p == path)
        return wait_for(lambda: next((r for r in self.requests() if match(r.path)), None), timeout,
                        what=f"a request for {path!r} on the demo site")

    def get(self, path, timeout=10):
        """(status, headers, body) of one request made here, without any proxy."""
        opener = urllib.request.build_opener(urllib.request.ProxyHandler({}))
        try:
            with opener.open(self.url(path), timeout=timeout) as reply:
                return reply.status, reply.headers, reply.read()
        except urllib.error.HTTPError as error:
            return error.code, error.headers, error.read()


class StandInBrowser:
    """What the launched program handed to the user's default browser, one argument per line."""

    def __init__(self, log):
        self.log = Path(log)

    def opened(self):
        try:
            return self.log.read_text(encoding="utf-8", errors="replace").splitlines()
        except FileNotFoundError:
            return []

    def environments(self):
        """What each opening was given of the environment that matters to it."""
        try:
            return Path(f"{self.log}.env").read_text(encoding="utf-8").splitlines()
        except FileNotFoundError:
            return []

    def wait_for_open(self, expected=None, timeout=10):
        """The first argument equal to expected (or satisfying it when callable; any when None)."""
        if expected is None:
            match = lambda argument: True  # noqa: E731
        elif callable(expected):
            match = expected
        else:
            match = lambda argument: argument == expected  # noqa: E731
        return wait_for(lambda: next((a for a in self.opened() if match(a)), None), timeout,
                        what=f"the default browser to be asked for {expected!r}")


_STAND_IN_BROWSER = """#!/bin/sh
# Stands in for the user's default browser: records each argument on its own line, and the scale
# it was given.
for argument in "$@"; do printf '%s\\n' "$argument"; done >>{log}
printf 'QT_SCALE_FACTOR=%s\\n' "${{QT_SCALE_FACTOR-(unset)}}" >>{log}.env
"""


class Launched:
    """A program started by launch(): its process group, private folders, output and browser log."""

    def __init__(self, exe, args, env, cwd):
        if not os.environ.get("DISPLAY"):
            raise HarnessError(f"cannot launch {exe}: no display (start a VirtualDesktop first)")
        self.folder = Path(tempfile.mkdtemp(prefix="microclient-launch-"))
        try:
            bin_folder = self.folder / "bin"
            bin_folder.mkdir()
            log = self.folder / "browser.log"
            opener = bin_folder / "xdg-open"
            opener.write_text(_STAND_IN_BROWSER.format(log=shlex.quote(str(log))))
            opener.chmod(0o755)
            self.browser = StandInBrowser(log)

            self.runtime_dir = self.folder / "runtime"
            self.runtime_dir.mkdir(mode=0o700)
            environment = dict(os.environ)
            environment.update({
                "XDG_RUNTIME_DIR": str(self.runtime_dir),
                "XDG_CONFIG_HOME": str(self.folder / "config"),
                "XDG_CACHE_HOME": str(self.folder / "cache"),
                "XDG_DATA_HOME": str(self.folder / "data"),
                "PATH": os.pathsep.join([str(bin_folder), os.environ.get("PATH", os.defpath)]),
                "BROWSER": str(opener),
                "DEFAULT_BROWSER": str(opener),
                "no_proxy": "127.0.0.1,localhost",
                "NO_PROXY": "127.0.0.1,localhost",
            })
            # The web engine's sandbox cannot run as root; anyone else keeps it.
            if os.geteuid() == 0:
                environment["QTWEBENGINE_DISABLE_SANDBOX"] = "1"
            else:
                environment.pop("QTWEBENGINE_DISABLE_SANDBOX", None)
            for name, value in (env or {}).items():
                if value is None:
                    environment.pop(name, None)
                else:
                    environment[name] = value
            self.env = environment
            self.process = _Process([exe, *args], self.folder, "program", env=environment,
                                    own_group=True, cwd=cwd)
        except BaseException:
            shutil.rmtree(self.folder, ignore_errors=True)
            raise

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.stop()

    @property
    def pid(self):
        return self.process.pid

    def running(self):
        return self.process.alive()

    def wait(self, timeout=10):
        """The exit code, once the program has ended by itself."""
        timeout *= TIME_SCALE
        try:
            return self.process.popen.wait(timeout)
        except subprocess.TimeoutExpired:
            raise HarnessError(f"{self.process.argv[0]} still runs after {timeout} s") from None

    def stdout(self):
        return self.process.stdout_path.read_text(encoding="utf-8", errors="replace")

    def stderr(self):
        return self.process.stderr_path.read_text(encoding="utf-8", errors="replace")

    def stop(self):
        """Ends the program and everything in its process group; removes its folders."""
        if self.folder.exists():
            self.process.stop()
            shutil.rmtree(self.folder, ignore_errors=True)


def client_with_links(launcher, pack, folder, name, links):
    """A copy of launcher in folder, called name, whose link trailer is links."""
    exe = os.path.join(folder, name)
    shutil.copy2(launcher, exe)
    _run(str(pack), "links", "set", exe, links)
    return exe


def launch_branded(test, launcher, pack, links, windows):
    """Once no window matching windows is left, a copy of launcher with the link trailer links,
    started for test (a DesktopTestCase with a folder) and stopped when it ends; returns it and
    the geometry of its login window."""
    wait_for(lambda: not find_windows(windows), 10, what="a clean desktop")
    exe = client_with_links(launcher, pack, test.folder,
                            f"microclient-{test.id().rsplit('.', 1)[-1]}", links)
    app = launch(exe)
    test.addCleanup(app.stop)
    return app, window_geometry(find_window("^wd$"))


def launch(exe, *args, env=None, cwd=None):
    """Starts exe on the current display in its own process group: XDG_RUNTIME_DIR and the XDG
    config, cache and data homes in a private folder, an xdg-open first on PATH that only records
    its arguments (see .browser), QTWEBENGINE_DISABLE_SANDBOX=1 only when running as root. env
    adds to or overrides that environment; a value of None removes the variable. Use as a context
    manager, or call stop()."""
    return Launched(exe, args, env, cwd)


# The demo client's login page is served here, as its configuration says.
DEMO_SITE_PORT = 47810


def copy_demo_site(cls, prefix):
    """A copy of the demo site for a test class to add pages to, removed once the class is done:
    sets cls.SITE_ROOT to it (before DesktopTestCase.setUpClass serves it) and returns it."""
    root = tempfile.mkdtemp(prefix=prefix)
    cls.addClassCleanup(shutil.rmtree, root, True)
    cls.SITE_ROOT = os.path.join(root, "site")
    shutil.copytree(DEMO_SITE_ROOT, cls.SITE_ROOT)
    return cls.SITE_ROOT


class DesktopTestCase(unittest.TestCase):
    """Display tests that share, for the whole class, one virtual desktop (with a tray when TRAY
    is set) and the demo site at its built-in address; with FOLDER_PREFIX also a scratch folder,
    cls.folder. All go when the class's tests are done."""

    TRAY = False
    FOLDER_PREFIX = None
    SITE_ROOT = None  # the folder the site serves, the demo site's own unless set

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        if cls.FOLDER_PREFIX:
            cls.folder = tempfile.mkdtemp(prefix=cls.FOLDER_PREFIX)
            cls.addClassCleanup(shutil.rmtree, cls.folder, True)
        cls.desktop = VirtualDesktop(tray=cls.TRAY)
        cls.desktop.__enter__()
        cls.addClassCleanup(cls.desktop.__exit__, None, None, None)
        cls.site = DemoSite(DEMO_SITE_PORT, root=cls.SITE_ROOT)
        cls.site.__enter__()
        cls.addClassCleanup(cls.site.__exit__, None, None, None)


# Windows and input, through xdotool and xwininfo on the current display.

class Geometry(collections.namedtuple("Geometry", "x y width height")):
    """A window's client area on the screen (inside any frame the window manager adds)."""

    __slots__ = ()

    def point(self, x, y):
        """Screen coordinates of a point given in window coordinates."""
        return self.x + x, self.y + y

    @property
    def center(self):
        return self.x + self.width // 2, self.y + self.height // 2


def find_windows(pattern, visible=True):
    """Windows whose name, class or class name matches the regular expression, oldest first."""
    found = []
    for field in ("--name", "--class", "--classname"):
        argv = ["xdotool", "search", *(["--onlyvisible"] if visible else []), field, pattern]
        result = _run(*argv, check=False)
        if result.returncode not in (0, 1):
            raise HarnessError(f"{shlex.join(argv)} failed: {result.stderr.strip()}")
        found += [int(line) for line in result.stdout.split() if int(line) not in found]
    return found


def find_window(pattern, timeout=10, visible=True):
    """The first window matching pattern (see find_windows), waiting up to timeout seconds."""
    try:
        return wait_for(lambda: find_windows(pattern, visible)[:1], timeout,
                        what=f"a window matching {pattern!r}")[0]
    except HarnessError:
        names = sorted({window_name(w) for w in find_windows(".", visible=True)} - {""})
        raise HarnessError(f"no window matching {pattern!r} within {timeout} s; "
                           f"visible windows: {', '.join(map(repr, names)) or 'none'}") from None


def shape_extents(window):
    """The window's bounding shape as xwininfo gives it ("576x355+0+0"), or "" when unknown."""
    out = _run("xwininfo", "-id", str(window), "-shape", check=False).stdout
    return out.split("Window shape extents:")[1].split()[0] if "Window shape extents:" in out else ""


def login_page_shaped(frame):
    """Whether the login web frame has the shape of its page (what is not green): before its page
    it is all see-through but a pixel, and a page without green leaves it whole (576 by 355)."""
    return shape_extents(frame).split("+")[0] not in ("", "576x355", "1x1")


# Processes, through /proc.

def resident_kib(pid):
    """The process's resident memory (VmRSS), or 0 once it is gone."""
    try:
        with open(f"/proc/{pid}/status") as status:
            for line in status:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1])
    except OSError:
        pass
    return 0


def process_group(group):
    """The pids of every process in the process group (a launched program and what it started)."""
    found = []
    for entry in Path("/proc").iterdir():
        if not entry.name.isdigit():
            continue
        try:
            stat = (entry / "stat").read_text()
            if int(stat[stat.rindex(")") + 2:].split()[2]) == group:
                found.append(int(entry.name))
        except (OSError, ValueError):
            continue
    return found


def window_name(window):
    return _run("xdotool", "getwindowname", str(window), check=False).stdout.rstrip("\n")


def _window_info(window):
    text = _run("xwininfo", "-id", str(window)).stdout
    return dict(re.findall(r"^\s*([A-Za-z -]+):\s+(.*)$", text, re.M))


def window_geometry(window):
    """The client area of a window in screen coordinates. xwininfo, because xdotool's own
    geometry counts the frame offset twice under a reparenting window manager."""
    info = _window_info(window)
    try:
        return Geometry(int(info["Absolute upper-left X"]), int(info["Absolute upper-left Y"]),
                        int(info["Width"]), int(info["Height"]))
    except (KeyError, ValueError):
        raise HarnessError(f"xwininfo gave no geometry for window {window}") from None


def window_visible(window):
    return _window_info(window).get("Map State") == "IsViewable"


def activate(window):
    """Raises the window and gives it the keyboard focus, through the window manager."""
    _run("xdotool", "windowactivate", "--sync", str(window))


def move_mouse(x, y):
    _run("xdotool", "mousemove", "--sync", str(x), str(y))


def click(x, y, button=1):
    _run("xdotool", "mousemove", "--sync", str(x), str(y), "click", str(button))


def drag(start, end, button=1, steps=12):
    """Presses at start, moves to end in small steps (window managers want motion), releases."""
    (x0, y0), (x1, y1) = start, end
    argv = ["xdotool", "mousemove", "--sync", str(x0), str(y0), "mousedown", str(button)]
    for i in range(1, steps + 1):
        argv += ["sleep", "0.02", "mousemove", str(x0 + (x1 - x0) * i // steps),
                 str(y0 + (y1 - y0) * i // steps)]
    argv += ["sleep", "0.05", "mouseup", str(button)]
    _run(*argv)


def key(*names):
    """Presses and releases keys as xdotool names them: "Return", "ctrl+w", "alt+F4"."""
    _run("xdotool", "key", "--delay", "30", *names)


def type_text(text):
    _run("xdotool", "type", "--delay", "20", "--", text)


# The demo login page's account and password fields and its log-in button, in the login window.
ACCOUNT, PASSWORD, LOG_IN = (716, 318), (716, 358), (716, 432)


def log_in(login, account="player1", password="secret", press=True):
    """Fills in the demo login page inside the login window's client area login (a Geometry) and
    presses its log-in button; without press, only points at the button."""
    click(*login.point(*ACCOUNT))
    type_text(account)
    click(*login.point(*PASSWORD))
    type_text(password)
    if press:
        click(*login.point(*LOG_IN))
    else:
        move_mouse(*login.point(*LOG_IN))


# Screenshots and pixels.

def screenshot(path):
    """The whole screen as an 8-bit RGB PNG at path; returns path."""
    _run("import", "-silent", "-window", "root", f"PNG24:{path}")
    return Path(path)


def band_shown(shot):
    """Whether a maximised play window's blue title band runs across the top of a screenshot."""
    red, _, blue = shot.pixel(SCREEN[0] // 2, 12)[:3]
    return blue > red + 60


def pixel(png, x, y):
    """(red, green, blue) of one pixel of a PNG file."""
    return read_png(png).pixel(x, y)


def read_png(path):
    return Image(path)


class Image:
    """An 8-bit, non-interlaced PNG (grey, RGB, palette, with or without alpha). Rows are
    unfiltered on first use: a pixel near the top of a screenshot costs only the rows above it."""

    CHANNELS = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}

    def __init__(self, path):
        self.path = str(path)
        try:
            data = Path(path).read_bytes()
        except OSError as error:
            raise HarnessError(f"cannot read {path}: {error.strerror}") from None
        if data[:8] != b"\x89PNG\r\n\x1a\n":
            raise HarnessError(f"{path} is not a PNG file")
        header, palette, alpha, compressed = None, None, b"", []
        position = 8
        while True:
            if position + 8 > len(data):
                raise HarnessError(f"{path}: PNG ends before its IEND chunk")
            length, kind = struct.unpack(">I4s", data[position:position + 8])
            body = data[position + 8:position + 8 + length]
            crc = data[position + 8 + length:position + 12 + length]
            if len(body) != length or len(crc) != 4:
                raise HarnessError(f"{path}: {kind!r} chunk is cut short")
            if zlib.crc32(kind + body) != struct.unpack(">I", crc)[0]:
                raise HarnessError(f"{path}: {kind!r} chunk fails its checksum")
            position += 12 + length
            if kind == b"IHDR":
                if length != 13:
                    raise HarnessError(f"{path}: IHDR chunk has {length} bytes, not 13")
                header = struct.unpack(">IIBBBBB", body)
            elif kind == b"PLTE":
                palette = body
            elif kind == b"tRNS":
                alpha = body
            elif kind == b"IDAT":
                compressed.append(body)
            elif kind == b"IEND":
                break
        if header is None:
            raise HarnessError(f"{path}: PNG has no IHDR chunk")
        self.width, self.height, depth, colour, _, _, interlace = header
        if depth != 8 or colour not in self.CHANNELS or interlace != 0:
            raise HarnessError(f"{path}: only 8-bit non-interlaced PNGs are read here "
                               f"(bit depth {depth}, colour type {colour}, interlace {interlace})")
        if colour == 3 and palette is None:
            raise HarnessError(f"{path}: palette PNG without a PLTE chunk")
        if not (0 < self.width <= 1 << 16 and 0 < self.height <= 1 << 16):
            raise HarnessError(f"{path}: size {self.width}x{self.height} is out of range")
        self.colour = colour
        self.channels = self.CHANNELS[colour]
        self.stride = self.width * self.channels
        expected = self.height * (1 + self.stride)
        inflater = zlib.decompressobj()
        try:
            self.raw = inflater.decompress(b"".join(compressed), expected + 1)
        except zlib.error as error:
            raise HarnessError(f"{path}: pixel data does not inflate: {error}") from None
        if len(self.raw) != expected:
            raise HarnessError(f"{path}: pixel data holds {len(self.raw)} bytes, not {expected}")
        self.palette = palette
        self.palette_alpha = alpha
        self.rows = []

    def _row(self, y):
        while len(self.rows) <= y:
            index = len(self.rows)
            start = index * (1 + self.stride)
            kind = self.raw[start]
            line = self.raw[start + 1:start + 1 + self.stride]
            previous = self.rows[-1] if self.rows else bytes(self.stride)
            self.rows.append(self._unfilter(kind, line, previous, index))
        return self.rows[y]

    def _unfilter(self, kind, line, previous, index):
        step = max(1, self.channels)
        if kind == 0:
            return line
        if kind == 2:
            return bytes((a + b) & 0xFF for a, b in zip(line, previous))
        out = bytearray(line)
        if kind == 1:
            for i in range(step, len(out)):
                out[i] = (out[i] + out[i - step]) & 0xFF
        elif kind == 3:
            for i in range(len(out)):
                left = out[i - step] if i >= step else 0
                out[i] = (out[i] + ((left + previous[i]) >> 1)) & 0xFF
        elif kind == 4:
            for i in range(len(out)):
                a = out[i - step] if i >= step else 0
                b = previous[i]
                c = previous[i - step] if i >= step else 0
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                out[i] = (out[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 0xFF
        else:
            raise HarnessError(f"{self.path}: row {index} has unknown filter type {kind}")
        return bytes(out)

    def rgba(self, x, y):
        """(red, green, blue, alpha) of one pixel; alpha is 255 where the file has none."""
        if not (0 <= x < self.width and 0 <= y < self.height):
            raise HarnessError(f"pixel ({x}, {y}) lies outside the {self.width}x{self.height} "
                               f"picture {self.path}")
        row = self._row(y)
        i = x * self.channels
        if self.colour == 2:
            return (*row[i:i + 3], 255)
        if self.colour == 6:
            return tuple(row[i:i + 4])
        if self.colour == 0:
            return (row[i],) * 3 + (255,)
        if self.colour == 4:
            return (row[i],) * 3 + (row[i + 1],)
        entry = row[i]
        if 3 * entry + 3 > len(self.palette):
            raise HarnessError(f"{self.path}: pixel ({x}, {y}) names palette entry {entry}, "
                               "beyond the palette")
        alpha = self.palette_alpha[entry] if entry < len(self.palette_alpha) else 255
        return (*self.palette[3 * entry:3 * entry + 3], alpha)

    def pixel(self, x, y):
        """(red, green, blue) of one pixel."""
        return self.rgba(x, y)[:3]


# Running a test module.

class QuietRunner(unittest.TextTestRunner):
    """Keeps the report to itself unless something failed or more detail was asked for."""

    def __init__(self, **kwargs):
        self.report = io.StringIO()
        super().__init__(stream=self.report, **kwargs)

    def run(self, test):
        result = super().run(test)
        if not result.wasSuccessful() or self.verbosity > 1:
            sys.stderr.write(self.report.getvalue())
        return result


def _interrupt(signum, frame):
    # unittest records most exceptions as test errors and moves on; an interrupt ends the run, and
    # every desktop, site and program on the way out is stopped by its context manager.
    raise KeyboardInterrupt(f"signal {signum}")


def main():
    """Runs the calling test module; a SIGTERM (ctest's timeout) ends it with a clean desktop."""
    signal.signal(signal.SIGTERM, _interrupt)
    unittest.main(module="__main__", testRunner=QuietRunner)
