"""A virtual X desktop: Xvfb, a window manager, a session bus and, on request, a tray host."""

import ctypes
import ctypes.util
import functools
import os
import select
import shutil
import tempfile
import time
from pathlib import Path

from .processes import Process, require, run_tool
from .waiting import HarnessError, wait_for

SCREEN = (1920, 1080)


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


def window_manager_running():
    """True while a window manager announces itself on the current display."""
    result = run_tool("xprop", "-root", "_NET_SUPPORTING_WM_CHECK", check=False)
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
        require("Xvfb", "dbus-daemon", "xdpyinfo", "xprop", "xdotool", "xwininfo", "import",
                *(["openbox"] if self.window_manager else []), *(["trayer"] if self.tray else []))
        # Xvfb chooses a free display number itself and writes it once it accepts clients.
        number = self._spawn_for_line("Xvfb", "display", lambda fd: [
            "Xvfb", "-displayfd", str(fd), "-screen", "0", "{}x{}x24".format(*self.size),
            "-nolisten", "tcp", "-noreset"])
        self.display = ":" + number
        os.environ["DISPLAY"] = self.display
        wait_for(lambda: run_tool("xdpyinfo", check=False).returncode == 0, 10,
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
        process = Process(argv, self.folder, name, **kwargs)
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
