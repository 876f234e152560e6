#!/usr/bin/env python3
"""Measures the Windows client's part of the hand-over under Wine, against the project's stand-in
WebView2 runtime (tests/webview2-standin) installed as the installed runtime is: no runtime of
Microsoft's runs here, so the engine's own share is the stand-in's, never Microsoft's.

Each run is a fresh start of a copy of the client whose login page (bench/site/webview2, served
on a loopback port) heads for the keyword address once the login window has settled. Measured
from the engine raising the main frame's NavigationStarting for the keyword address (the time the
stand-in's log gives that event) to the play window's X window created, to it mapped, and to its
first frame on screen (a pixel of its title band, clear of the login window, no longer the
desktop that was there). Wine's server is kept running between starts, as in
measure-windows-startup.py, and everything runs on a virtual desktop of its own.

usage: measure-windows-handover.py CLIENT STANDIN_DLL PACK [RUNS]
(CLIENT is the 64-bit client, STANDIN_DLL the stand-in's EmbeddedBrowserWebView.dll, PACK the
host's microclient-pack, which gives the copy its addresses; WINE names Wine's 64-bit loader)
"""
import argparse
import ctypes
import ctypes.util
import importlib.util
import os
import select
import shutil
import statistics
import subprocess
import sys
import tempfile
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "e2e"))
import desktop  # noqa: E402


def _load_startup():
    """The start measurement, whose Wine session and window search this one shares."""
    found = importlib.util.spec_from_file_location(
        "measure_windows_startup", os.path.join(HERE, "measure-windows-startup.py"))
    module = importlib.util.module_from_spec(found)
    found.loader.exec_module(module)
    return module


startup = _load_startup()
PAGES = os.path.join(HERE, "site", "webview2")
LOGIN_PAGE = "/login.html"
KEYWORD_PAGE = "/game.html?client=1"
PLAY_WINDOW = "Quillmere"
# A pixel of the maximised play window's title band, above the login window at the screen's
# centre: the desktop's until the play window's first frame. Not the screen's corner, which the
# Linux figure watches (bench/compare.py): without a tray host, Wine's explorer puts the tray icon
# the play window adds in a window of its own there, on top.
BAND_PIXEL = (desktop.SCREEN[0] // 2, 12)
# As often as the Linux figure polls: a busier loop would take the CPU the client needs.
POLL_S = 0.001
# Starts and hand-overs take well under this; a stuck one fails the run.
TIMEOUT_S = 60
# Xlib's event numbers and the mask that reports the root window's children.
CREATE_NOTIFY, MAP_NOTIFY, REPARENT_NOTIFY = 16, 19, 21
SUBSTRUCTURE_NOTIFY_MASK = 1 << 19
# XEvent is a union of 24 longs; every event read here has its window in the sixth, and a
# reparenting its new parent in the seventh.
XEVENT_LONGS, WINDOW_FIELD, PARENT_FIELD = 24, 5, 6
# How long the watch's thread waits for X at a time before it looks whether to stop.
WATCH_SLICE_S = 0.05


class RootWatch:
    """When the root window's children are created, reparented and mapped, stamped as they arrive
    by a thread of its own on a connection of its own (Wine makes the X window of a top-level
    window as the window is made)."""

    def __init__(self, display):
        self.x11 = ctypes.cdll.LoadLibrary(ctypes.util.find_library("X11"))
        self.x11.XOpenDisplay.restype = ctypes.c_void_p
        self.x11.XDefaultRootWindow.restype = ctypes.c_ulong
        self.x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        self.x11.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
        self.x11.XPending.argtypes = [ctypes.c_void_p]
        self.x11.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.c_void_p]
        self.x11.XFlush.argtypes = [ctypes.c_void_p]
        self.x11.XConnectionNumber.argtypes = [ctypes.c_void_p]
        self.display = self.x11.XOpenDisplay(display.encode())
        if not self.display:
            raise desktop.HarnessError(f"cannot open display {display}")
        self.x11.XSelectInput(self.display, self.x11.XDefaultRootWindow(self.display),
                              SUBSTRUCTURE_NOTIFY_MASK)
        self.x11.XFlush(self.display)
        self.connection = self.x11.XConnectionNumber(self.display)
        self.event = (ctypes.c_long * XEVENT_LONGS)()
        self.lock = threading.Lock()
        self.created, self.mapped, self.frame = {}, {}, {}
        self.running = True
        self.thread = threading.Thread(target=self._listen, daemon=True)
        self.thread.start()

    def clear(self):
        with self.lock:
            self.created, self.mapped, self.frame = {}, {}, {}

    def stop(self):
        self.running = False
        self.thread.join(5)

    def _listen(self):
        while self.running:
            select.select([self.connection], [], [], WATCH_SLICE_S)
            while self.x11.XPending(self.display):
                self.x11.XNextEvent(self.display, ctypes.byref(self.event))
                now = time.time()
                kind = self.event[0] & 0xFFFFFFFF  # the int at the union's start
                window = self.event[WINDOW_FIELD] & 0xFFFFFFFF
                with self.lock:
                    if kind == CREATE_NOTIFY:
                        self.created.setdefault(window, now)
                    elif kind == MAP_NOTIFY:
                        self.mapped.setdefault(window, now)
                    elif kind == REPARENT_NOTIFY:
                        self.frame[window] = self.event[PARENT_FIELD] & 0xFFFFFFFF

    def created_at(self, window):
        with self.lock:
            return self.created.get(window)

    def mapped_at(self, window):
        """When the window, or the window manager's frame it was put in, was mapped."""
        with self.lock:
            return self.mapped.get(window, self.mapped.get(self.frame.get(window)))


def log_lines(path):
    try:
        with open(path, encoding="utf-8", errors="replace") as log:
            return log.read().splitlines()
    except FileNotFoundError:
        return []


def raised_at(line):
    """The wall-clock time in seconds a stand-in event line says it was raised at."""
    head, _, stamp = line.rpartition(" at=")
    if not head.startswith("event ") or not stamp.replace(".", "", 1).isdigit():
        raise desktop.HarnessError(f"the stand-in's event line has no time: {line!r}")
    return float(stamp) / 1000


def keyword_event(lines, keyword):
    """The time of the login view's NavigationStarting for the keyword address, which the client
    cancels (the play window's own view then starts the same address), and the index of its
    line."""
    for index, line in enumerate(lines):
        if line.startswith(f"event NavigationStarting {keyword} "):
            if f"cancelled {keyword}" not in lines[index + 1:]:
                raise desktop.HarnessError(f"the client did not cancel the keyword navigation: "
                                           f"{lines[index:]}")
            return raised_at(line), index
    return None, None


def play_view_made(lines, after):
    """When the stand-in completed the controller of the view the client asked for after the
    keyword event: the play window's."""
    for line in lines[after:]:
        if line.startswith("event ControllerCompleted "):
            return raised_at(line)
    raise desktop.HarnessError("no controller made for the play window's view")


def hand_over(client, env, screen, watch, site, log_path):
    """One fresh start and its hand-over, in seconds after event in: the play window's first frame,
    its X window made and mapped, and its view's controller completed; and the colour its first
    frame showed at the band's pixel."""
    if os.path.exists(log_path):
        os.remove(log_path)
    login, keyword = site.url(LOGIN_PAGE), site.url(KEYWORD_PAGE)
    process = subprocess.Popen([startup.WINE, client],
                               env=dict(env, MICROCLIENT_STANDIN_LOG=log_path),
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        loaded = f"event NavigationCompleted {login} success=1 "
        desktop.wait_for(lambda: any(line.startswith(loaded) for line in log_lines(log_path)),
                         TIMEOUT_S, interval=0.02, what="the login page in the stand-in")
        if keyword_event(log_lines(log_path), keyword)[0] is not None:
            raise desktop.HarnessError("the keyword navigation came before the watch began")
        before = screen.pixel(*BAND_PIXEL)
        watch.clear()
        deadline = time.monotonic() + TIMEOUT_S
        while (seen := screen.pixel(*BAND_PIXEL)) == before:
            if time.monotonic() > deadline:
                raise desktop.HarnessError("no play window on screen")
            time.sleep(POLL_S)
        shown = time.time()
        play = int(desktop.wait_for(lambda: startup.window(PLAY_WINDOW), 10, interval=0.01,
                                    what="the play window"))
        box = desktop.window_geometry(play)
        if not (box.x <= BAND_PIXEL[0] < box.x + box.width and
                box.y <= BAND_PIXEL[1] < box.y + box.height):
            raise desktop.HarnessError(f"the play window {box} is not where its first frame was "
                                       "looked for")
        lines = log_lines(log_path)
        event_in, index = keyword_event(lines, keyword)
        if event_in is None:
            raise desktop.HarnessError(f"no NavigationStarting {keyword} in {log_path}")
        view = play_view_made(lines, index)
        created = watch.created_at(play)
        mapped = desktop.wait_for(lambda: watch.mapped_at(play), 10, interval=0.01,
                                  what="the play window's map")
        if created is None:
            raise desktop.HarnessError("the play window's X window was made before the watch "
                                       "began")
        if not event_in <= created <= mapped <= shown:
            raise desktop.HarnessError(f"out of order: event {event_in:.4f}, created "
                                       f"{created:.4f}, mapped {mapped:.4f}, shown {shown:.4f}")
        return shown - event_in, created - event_in, mapped - event_in, view - event_in, seen
    finally:
        process.terminate()
        process.wait(10)
        for name in ("wd", PLAY_WINDOW):
            desktop.wait_for(lambda: not startup.window(name), 20, what=f"{name} to go")


def summary(values):
    ms = [value * 1000 for value in values]
    return f"{statistics.median(ms):.1f} ms ({min(ms):.1f}–{max(ms):.1f})"


def main():
    parser = argparse.ArgumentParser(usage=__doc__)
    parser.add_argument("client")
    parser.add_argument("standin")
    parser.add_argument("pack")
    parser.add_argument("runs", nargs="?", type=int, default=7)
    args = parser.parse_args()
    for path in (args.client, args.standin, args.pack):
        if not os.path.isfile(path):
            parser.error(f"{path}: no such file")
    if args.runs < 1:
        parser.error(f"runs: {args.runs} is not a positive number")
    # The watch's thread and the pixel reader talk to X on connections of their own.
    ctypes.cdll.LoadLibrary(ctypes.util.find_library("X11")).XInitThreads()
    folder = tempfile.mkdtemp(prefix="microclient-handover-bench-")
    log_path = os.path.join(folder, "standin.log")
    with desktop.DemoSite(root=PAGES) as site, startup.wine_session() as (env, screen, prefix):
        startup.load_installer().install_runtime(args.standin, prefix, startup.WINE)
        client = desktop.client_with_links(args.client, args.pack, folder, "microclient.exe",
                                           f"{site.url(LOGIN_PAGE)}|{site.url('/service.htm')}")
        watch = RootWatch(os.environ["DISPLAY"])
        hand_over(client, env, screen, watch, site, log_path)  # warms the file cache
        results = [hand_over(client, env, screen, watch, site, log_path) for _ in range(args.runs)]
        watch.stop()
    # Kept when a run fails: its log tells what the client and the stand-in did.
    shutil.rmtree(folder, ignore_errors=True)
    shown, created, mapped, view, colours = zip(*results)
    print("Engine: the project's stand-in WebView2 runtime, installed as the runtime is; not "
          "Microsoft's runtime.")
    print("hand-over, NavigationStarting for the keyword address raised → (median of "
          f"{args.runs} fresh starts, range)")
    print(f"  play window's X window created: {summary(created)}")
    print(f"  play window mapped: {summary(mapped)}")
    print(f"  play window's view's controller completed (the stand-in's ControllerCompleted): "
          f"{summary(view)}")
    print(f"  play window's first frame on screen: {summary(shown)}")
    print("  each run, ms (created, mapped, controller, first frame): " + "; ".join(
        f"{c * 1000:.1f}, {m * 1000:.1f}, {v * 1000:.1f}, {s * 1000:.1f}"
        for s, c, m, v, _ in results))
    print("  the first frame's colour at the band's pixel " + str(BAND_PIXEL) + ": " +
          ", ".join(sorted({f"#{colour:06x}" for colour in colours})))


if __name__ == "__main__":
    main()
