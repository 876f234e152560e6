#!/usr/bin/env python3
"""Measures the launcher's start: time from process start to its login window mapped and to the
first frame on screen, and its resident memory then. Runs on a virtual desktop of its own.

usage: measure-startup.py LAUNCHER [RUNS]
"""
import ctypes
import ctypes.util
import os
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
import desktop  # noqa: E402


def visible_window(env):
    result = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^wd$"],
                            capture_output=True, text=True, env=env)
    return result.stdout.split()[0] if result.stdout.split() else None


class Screen:
    """Reads single screen pixels through libX11, fast enough to poll every millisecond."""

    def __init__(self, display):
        self.x11 = ctypes.cdll.LoadLibrary(ctypes.util.find_library("X11"))
        self.x11.XOpenDisplay.restype = ctypes.c_void_p
        self.x11.XDefaultRootWindow.restype = ctypes.c_ulong
        self.x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        self.x11.XGetImage.restype = ctypes.c_void_p
        self.x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                                       ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        self.x11.XGetPixel.restype = ctypes.c_ulong
        self.x11.XGetPixel.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int]
        self.x11.XDestroyImage = None
        self.display = self.x11.XOpenDisplay(display.encode())
        if not self.display:
            raise RuntimeError(f"cannot open display {display}")
        self.root = self.x11.XDefaultRootWindow(self.display)

    def pixel(self, x, y):
        image = self.x11.XGetImage(self.display, self.root, x, y, 1, 1, 0xFFFFFFFF, 2)  # ZPixmap
        if not image:
            return 0
        value = self.x11.XGetPixel(image, 0, 0)
        return value & 0xFFFFFF


def painted(screen, x, y):
    # One pixel of the banner, which is opaque in the artwork: black until the first frame.
    return screen.pixel(x, y) != 0


def measure_once(launcher, env, screen):
    start = time.monotonic()
    process = subprocess.Popen([launcher], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        mapped = None
        while mapped is None and time.monotonic() - start < 30:
            if visible_window(env):
                mapped = time.monotonic() - start
            else:
                time.sleep(0.002)
        # Window at the screen's centre: its opaque banner, clear of the login page, at (520, 80).
        x, y = (1920 - 997) // 2 + 520, (1080 - 595) // 2 + 80
        frame = None
        while frame is None and time.monotonic() - start < 30:
            if painted(screen, x, y):
                frame = time.monotonic() - start
        memory = desktop.resident_kib(process.pid)
        return mapped, frame, memory
    finally:
        process.kill()
        process.wait()


def main():
    launcher = sys.argv[1]
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 5
    with desktop.VirtualDesktop() as display, tempfile.TemporaryDirectory() as runtime:
        env = dict(os.environ, DISPLAY=display.display, XDG_RUNTIME_DIR=runtime)
        screen = Screen(display.display)
        results = [measure_once(launcher, env, screen) for _ in range(runs)]
    mapped = [r[0] * 1000 for r in results]
    frames = [r[1] * 1000 for r in results]
    memory = [r[2] / 1024 for r in results]
    print(f"runs: {runs}")
    print(f"start to login window mapped:      median {statistics.median(mapped):.0f} ms "
          f"(min {min(mapped):.0f}, max {max(mapped):.0f})")
    print(f"start to first frame on screen:    median {statistics.median(frames):.0f} ms "
          f"(min {min(frames):.0f}, max {max(frames):.0f})")
    print(f"resident memory at the first frame: median {statistics.median(memory):.1f} MiB")


if __name__ == "__main__":
    main()
