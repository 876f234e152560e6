#!/usr/bin/env python3
"""Measures the Windows client's start under Wine against a bare Win32 window under Wine: time from
starting the program to its window mapped and to its first frame on screen. Wine's own server is
kept running between runs, as it is between a player's programs, so that its start-up is not
counted. Runs on a virtual desktop of its own.

usage: measure-windows-startup.py CLIENT BARE_WINDOW [RUNS]   (64-bit programs; WINE names Wine's
64-bit loader, /usr/lib/wine/wine64 by default)
"""
import os
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
import desktop  # noqa: E402


def _load_screen():
    """The pixel reader of the Linux launcher's start measurement."""
    import importlib.util
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "measure-startup.py")
    spec = importlib.util.spec_from_file_location("measure_startup", path)
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module.Screen

WINE = os.environ.get("WINE", "/usr/lib/wine/wine64")
# A pixel of the banner in the login window, and one inside the bare window, in window coordinates.
PROBE = (520, 80)


def window(name):
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", f"^{name}$"],
                           capture_output=True, text=True).stdout.split()
    return found[0] if found else None


def measure_once(exe, name, env, screen):
    start = time.monotonic()
    process = subprocess.Popen([WINE, exe], env=env, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
    try:
        handle = desktop.wait_for(lambda: window(name), 60, interval=0.005, what=f"{name}")
        mapped = time.monotonic() - start
        box = desktop.window_geometry(int(handle))
        x, y = box.point(*PROBE)
        # The desktop is black until the window's first frame.
        desktop.wait_for(lambda: screen.pixel(x, y) != 0, 60, interval=0.001,
                         what=f"{name}'s first frame")
        return mapped, time.monotonic() - start
    finally:
        process.terminate()
        process.wait(10)
        desktop.wait_for(lambda: not window(name), 20, what=f"{name} to go")


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    client, bare = sys.argv[1], sys.argv[2]
    runs = int(sys.argv[3]) if len(sys.argv) > 3 else 5
    prefix = tempfile.mkdtemp(prefix="microclient-wine-bench-")
    env = dict(os.environ, WINEPREFIX=prefix, WINELOADER=WINE, WINEDEBUG="-all",
               WINEDLLOVERRIDES="mscoree=;mshtml=")
    with desktop.VirtualDesktop():
        env["DISPLAY"] = os.environ["DISPLAY"]
        screen = _load_screen()(os.environ["DISPLAY"])
        subprocess.run([WINE, "wineboot", "--init"], env=env, check=True, capture_output=True)
        # A persistent server, as on a player's machine where Wine (or Windows) already runs.
        server = subprocess.Popen(["wineserver", "-f", "-p"], env=env)
        try:
            results = {}
            for exe, name in ((bare, "bare"), (client, "wd")):
                measure_once(exe, name, env, screen)  # warms the file cache
                results[name] = [measure_once(exe, name, env, screen) for _ in range(runs)]
        finally:
            subprocess.run(["wineserver", "-k"], env=env)
            server.wait(20)
    for name, label in (("bare", "bare Win32 window"), ("wd", "client's login window")):
        mapped = statistics.median(r[0] for r in results[name]) * 1000
        shown = statistics.median(r[1] for r in results[name]) * 1000
        print(f"{label}: mapped {mapped:.0f} ms, first frame {shown:.0f} ms (median of {runs})")
    ratio = statistics.median(r[1] for r in results["wd"]) / statistics.median(
        r[1] for r in results["bare"])
    print(f"first frame: the client takes {ratio:.2f}x the bare window's time")


if __name__ == "__main__":
    main()
