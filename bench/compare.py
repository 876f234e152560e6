#!/usr/bin/env python3
"""The launcher side by side with the engines a publisher could pick instead, on the same demo
pages, on a virtual desktop of its own:

- this launcher;
- a bare Qt WebEngine window showing the login page (the engine's floor, bench-bare-webengine);
- a bare WebKitGTK window showing it (bench-bare-webkitgtk), when built;
- a plain raster Qt window without the engine (bench-bare-window), the floor of any first frame.

Figures per run, taken in turns: process start to the first frame on screen, to the engine's
first frame, to the login page loaded; peak and steady memory of all the program's processes
together (PSS); the hand-over, from the click on the log-in button (the keyword navigation) to the
game page requested from the site and to the play window on screen (the bare views open a
maximised second view on the game's address instead); then, on the game page, the frame rate of
PixiJS's sprite benchmark over the maximised window, the memory meanwhile, and the CPU of the
page once it has stopped drawing. Printed as medians with their spread and as ratios to the bare
Qt WebEngine window, and written as Markdown with a plot.

usage: compare.py --launcher EXE --qt EXE [--webkit EXE] [--window EXE] --pixi FILE [--runs N]
                  [--skin-json FILE] [--heap-soak FILE] [--markdown FILE] [--plot FILE]
"""
import argparse
import ctypes
import ctypes.util
import datetime
import importlib.util
import json
import os
import platform
import shutil
import statistics
import subprocess
import sys
import tempfile
import threading
import time
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE.parent / "tests" / "e2e"))
import desktop  # noqa: E402
from desktop import Geometry, find_window, launch, wait_for, window_geometry  # noqa: E402

SITE_PORT = desktop.DEMO_SITE_PORT
# Where the Windows figures (bench/measure-windows-startup.py) begin in the markdown.
WINDOWS_FIGURES = "## Windows client"
LOGIN_PAGE = f"http://127.0.0.1:{SITE_PORT}/client/login.shtml"
SCREEN_W, SCREEN_H = desktop.SCREEN
LOGIN_W, LOGIN_H = 997, 595
# Where the login page lies over the login window, and its size.
FRAME_X, FRAME_Y, FRAME_W, FRAME_H = 287, 167, 576, 355
# Points of the page: a green one (see-through in the launcher, so it is read in the bare views
# only), the account field and its colour, and a point of the opaque banner outside the page.
PAGE_GREEN = (100, 100)
FIELD = (420, 150)
FIELD_COLOUR = (0xF6, 0xEE, 0xD8)
SKIN_BANNER = (520, 80)
# The login web frame's see-through colour.
KEY_GREEN = 0x00FF00
TIMEOUT = 30
# The demo configuration's playGamekeyWord.
KEYWORD = "client=1"
# The benchmarks' game page, served in place of the demo game.
GAME_PAGE = HERE / "site" / "game.html"
# Seconds of the game page's CPU read once it has stopped drawing.
IDLE_SECONDS = 10
CLOCK_TICKS = os.sysconf("SC_CLK_TCK")
# The figures of a run as the tables show them: (label, key, scale, digits).
FIGURES = [("start → first frame on screen (ms)", "first_frame", 1000, 0),
           ("start → engine's first frame (ms)", "engine_frame", 1000, 0),
           ("start → login page loaded (ms)", "loaded", 1000, 0),
           ("memory, peak (PSS, MiB)", "peak", 1 / 1024, 1),
           ("memory at the login page (PSS, MiB)", "steady", 1 / 1024, 1),
           ("keyword navigation → game page requested (ms)", "handover_request", 1000, 0),
           ("keyword navigation → play window on screen (ms)", "handover", 1000, 0),
           ("memory in the game, peak (PSS, MiB)", "game_peak", 1 / 1024, 1),
           ("memory in the game (PSS, MiB)", "game_steady", 1 / 1024, 1),
           ("game: sprite benchmark (frames a second)", "fps", 1, 1),
           ("game: CPU of the idle page (% of a core)", "idle_cpu", 100, 2)]


def load_screen_reader():
    spec = importlib.util.spec_from_file_location("measure_startup", HERE / "measure-startup.py")
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module.Screen


class Button:
    """Presses and releases the pointer's first button at once through XTest, so that the time of
    the release is known to the millisecond (xdotool's click waits 100 ms after it)."""

    def __init__(self, display):
        self.x11 = ctypes.cdll.LoadLibrary(ctypes.util.find_library("X11"))
        self.xtst = ctypes.cdll.LoadLibrary(ctypes.util.find_library("Xtst"))
        self.x11.XOpenDisplay.restype = ctypes.c_void_p
        self.x11.XFlush.argtypes = [ctypes.c_void_p]
        self.xtst.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int,
                                                   ctypes.c_ulong]
        self.display = self.x11.XOpenDisplay(display.encode())
        if not self.display:
            raise RuntimeError(f"cannot open display {display}")

    def press(self):
        self.xtst.XTestFakeButtonEvent(self.display, 1, True, 0)
        self.x11.XFlush(self.display)

    def release(self):
        self.xtst.XTestFakeButtonEvent(self.display, 1, False, 0)
        self.x11.XFlush(self.display)


def rgb(value):
    return (value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF


def near(a, b, tolerance=6):
    return all(abs(x - y) <= tolerance for x, y in zip(a, b))


def group_total(group, read):
    """read(pid) summed over every process in the program's process group; a process that went
    or cannot be read counts nothing."""
    total = 0
    for pid in desktop.process_group(group):
        try:
            total += read(pid)
        except (OSError, ValueError, IndexError):
            continue
    return total


def pss_kib(pid):
    return sum(int(line.split()[1]) for line in Path(f"/proc/{pid}/smaps_rollup").read_text().splitlines()
               if line.startswith("Pss:"))


def cpu_ticks(pid):
    """User and system time of one process so far, in clock ticks."""
    stat = Path(f"/proc/{pid}/stat").read_text()
    fields = stat[stat.rindex(")") + 2:].split()
    return int(fields[11]) + int(fields[12])


def group_pss_kib(group):
    """PSS of every process in the program's process group, summed."""
    return group_total(group, pss_kib)


def group_cpu_seconds(group):
    """CPU time (user and system) used so far by every process in the process group, summed."""
    return group_total(group, cpu_ticks) / CLOCK_TICKS


class MemorySampler(threading.Thread):
    """Samples a process group's PSS every 100 ms: its peak, and its last value."""

    def __init__(self, group):
        super().__init__(daemon=True)
        self.group, self.samples, self.running = group, [], True
        self.start()

    def run(self):
        while self.running:
            self.samples.append(group_pss_kib(self.group))
            time.sleep(0.1)

    def stop(self):
        self.running = False
        self.join()
        return max(self.samples, default=0), (self.samples or [0])[-1]


def poll(condition, start, what):
    while time.monotonic() - start < TIMEOUT:
        if condition():
            return time.monotonic() - start
        time.sleep(0.001)
    raise RuntimeError(f"no {what} within {TIMEOUT} s")


def measure_view(exe, screen, button, site=None, extra_env=None):
    """A bare web view at the place the launcher shows its login page; with the demo site given,
    also its hand-over (the bare view opens a maximised second view on the game address)."""
    x = (SCREEN_W - LOGIN_W) // 2 + FRAME_X
    y = (SCREEN_H - LOGIN_H) // 2 + FRAME_Y
    green = (x + PAGE_GREEN[0], y + PAGE_GREEN[1])
    field = (x + FIELD[0], y + FIELD[1])
    start = time.monotonic()
    args = [LOGIN_PAGE, str(x), str(y), str(FRAME_W), str(FRAME_H)] + ([KEYWORD] if site else [])
    app = launch(exe, *args, env=extra_env)
    memory = MemorySampler(app.pid)
    try:
        first = poll(lambda: screen.pixel(*green) != 0, start, "first frame")
        loaded = poll(lambda: near(rgb(screen.pixel(*field)), FIELD_COLOUR), start, "login page")
        time.sleep(3)
        peak, steady = memory.stop()
        result = {"first_frame": first, "engine_frame": first, "loaded": loaded,
                  "peak": peak, "steady": steady}
        if site:
            result.update(time_hand_over(screen, button, site, app.pid, Geometry((SCREEN_W - LOGIN_W) // 2,
                                                                  (SCREEN_H - LOGIN_H) // 2, LOGIN_W, LOGIN_H)))
        return result
    finally:
        memory.running = False
        app.stop()


def time_hand_over(screen, button, site, pid, box):
    """Logs in on the demo page inside box (the login window's place) and times the click on the
    log-in button, which makes the keyword navigation, to the game page's request reaching the
    site and to the first pixels of a maximised window at the screen's corner. Then, on the game
    page, the sprite benchmark's frame rate, the memory while it runs, and the CPU of the page
    once it has stopped drawing."""
    def new_requests():
        return site.requests()[seen:]

    def game_requested():
        return any(r.path.startswith("/game/") for r in new_requests())

    desktop.log_in(box, press=False)
    seen = len(site.requests())
    corner = screen.pixel(8, 8)
    requested = shown = None
    button.press()
    time.sleep(0.05)
    # The form is sent, and the keyword navigation starts, on the release.
    clicked = time.monotonic()
    button.release()
    while (requested is None or shown is None) and time.monotonic() - clicked < TIMEOUT:
        if shown is None and screen.pixel(8, 8) != corner:
            shown = time.monotonic() - clicked
        if requested is None and game_requested():
            requested = time.monotonic() - clicked
        time.sleep(0.001)
    if requested is None or shown is None:
        raise RuntimeError(f"no {'game page request' if requested is None else 'play window'} "
                           f"within {TIMEOUT} s of the click")
    game_memory = MemorySampler(pid)

    def benchmark_answer():
        return next((r.path for r in new_requests() if r.path.startswith("/bench/fps")), None)

    answer = wait_for(benchmark_answer, 60, interval=0.05, what="the sprite benchmark's frame rate")
    game_peak, game_steady = game_memory.stop()
    query = dict(part.split("=", 1) for part in answer.partition("?")[2].split("&") if "=" in part)
    if "fps" not in query:
        raise RuntimeError(f"the sprite benchmark did not run: {answer}")
    wait_for(lambda: any(r.path == "/bench/idle" for r in new_requests()), 10, interval=0.05,
             what="the game page to stop drawing")
    time.sleep(2)
    before = group_cpu_seconds(pid)
    time.sleep(IDLE_SECONDS)
    idle_cpu = (group_cpu_seconds(pid) - before) / IDLE_SECONDS
    return {"handover_request": requested, "handover": shown, "game_peak": game_peak,
            "game_steady": game_steady, "fps": float(query["fps"]), "renderer": query.get("renderer"),
            "idle_cpu": idle_cpu}


def measure_window(exe, screen, shared_context=False):
    """The plain raster window at the login window's place: start to its first frame; with
    shared_context, in a program that has Qt make the context a web engine shares, up front."""
    x, y = (SCREEN_W - LOGIN_W) // 2, (SCREEN_H - LOGIN_H) // 2
    start = time.monotonic()
    app = launch(exe, *(["--shared-context"] if shared_context else []),
                 str(x), str(y), str(LOGIN_W), str(LOGIN_H))
    try:
        return {"first_frame": poll(lambda: screen.pixel(x + SKIN_BANNER[0], y + SKIN_BANNER[1]) != 0,
                                    start, "raster window")}
    finally:
        app.stop()


def measure_maximised_window(exe, screen, composited):
    """The plain window shown maximised in a program already running, as the play window is:
    from its show to its first pixels at the screen's corner, drawn as raster or through OpenGL."""
    app = launch(exe, "--later", *(["--composited"] if composited else []))
    try:
        corner = screen.pixel(8, 8)
        showing = wait_for(lambda: next((int(line.split()[1]) for line in app.stdout().splitlines()
                                         if line.startswith("showing ")), None),
                           TIMEOUT, interval=0.001, what="the window to be shown")
        wait_for(lambda: screen.pixel(8, 8) != corner, TIMEOUT, interval=0.001,
                 what="the maximised window's first frame")
        return time.monotonic() - showing / 1000
    finally:
        app.stop()


def game_site_root(folder, pixi):
    """The demo site with the benchmarks' game page (and PixiJS beside it) in place of the game."""
    root = Path(folder) / "site"
    shutil.copytree(desktop.DEMO_SITE_ROOT, root)
    shutil.copyfile(GAME_PAGE, root / "game" / "play.html")
    shutil.copyfile(pixi, root / "game" / "pixi.min.js")
    return root


def measure_launcher(exe, screen, button, site):
    x, y = (SCREEN_W - LOGIN_W) // 2, (SCREEN_H - LOGIN_H) // 2
    banner = (x + SKIN_BANNER[0], y + SKIN_BANNER[1])
    field = (x + FRAME_X + FIELD[0], y + FRAME_Y + FIELD[1])
    start = time.monotonic()
    app = launch(exe)
    memory = MemorySampler(app.pid)
    try:
        first = poll(lambda: screen.pixel(*banner) != 0, start, "login window")
        # What shows at the account field, over time, until the page is there.
        seen = []

        def field_pixel():
            value = screen.pixel(*field)
            seen.append((time.monotonic() - start, value))
            return value

        loaded = poll(lambda: near(rgb(field_pixel()), FIELD_COLOUR), start, "login page")
        time.sleep(3)
        peak, steady = memory.stop()
        # The engine's first frame is the first thing there that is neither the see-through key
        # colour, nor nothing, nor the skin's artwork under the page; the artwork is read with the
        # page's window unmapped for a moment.
        web_frame = find_window("^ZorvaWindow$")
        subprocess.run(["xdotool", "windowunmap", "--sync", str(web_frame)], check=True)
        time.sleep(0.3)
        artwork = screen.pixel(*field)
        subprocess.run(["xdotool", "windowmap", "--sync", str(web_frame)], check=True)
        wait_for(lambda: near(rgb(screen.pixel(*field)), FIELD_COLOUR), TIMEOUT, what="the page again")
        engine = next((t for t, value in seen if value not in (0, KEY_GREEN, artwork)), loaded)

        result = {"first_frame": first, "engine_frame": engine, "loaded": loaded, "peak": peak,
                  "steady": steady}
        result.update(time_hand_over(screen, button, site, app.pid, window_geometry(find_window("^wd$"))))
        return result
    finally:
        memory.running = False
        app.stop()


def stripped_size(exe):
    with tempfile.TemporaryDirectory() as folder:
        target = Path(folder) / "stripped"
        subprocess.run(["strip", "-o", str(target), exe], check=True)
        return target.stat().st_size


def spread(values, scale, digits):
    values = [v * scale for v in values]
    return (f"{statistics.median(values):.{digits}f} "
            f"({min(values):.{digits}f}–{max(values):.{digits}f})")


def skin_figures(path):
    """Medians of the Google Benchmark run of bench-skin, as (name, milliseconds)."""
    if not path or not Path(path).exists():
        return []
    data = json.loads(Path(path).read_text())
    figures = []
    for run in data.get("benchmarks", []):
        if run.get("aggregate_name") == "median":
            scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[run["time_unit"]]
            figures.append((run["run_name"], run["real_time"] * scale))
    return figures


def svg_plot(rows, subjects, path):
    """Grouped bars: times in ms on the left group, memory in MiB on the right."""
    colours = {"launcher": "#2f6fd0", "bare Qt WebEngine": "#e8a33a", "bare WebKitGTK": "#5aa469",
               "plain raster window": "#999999"}
    width, height, top, bottom, left = 900, 360, 40, 60, 50
    groups = [(label, values, unit) for label, values, unit in rows]
    group_w = (width - left - 20) / len(groups)
    bar_w = group_w / (len(subjects) + 1)
    parts = [f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}" '
             f'font-family="sans-serif" font-size="11">',
             f'<rect width="{width}" height="{height}" fill="white"/>',
             f'<text x="{left}" y="20" font-size="14">Medians; each group scaled to its own largest value</text>']
    for g, (label, values, unit) in enumerate(groups):
        biggest = max((v for v in values.values() if v is not None), default=1) or 1
        x0 = left + g * group_w
        for s, subject in enumerate(subjects):
            value = values.get(subject)
            if value is None:
                continue
            h = (height - top - bottom) * value / biggest
            x = x0 + (s + 0.5) * bar_w
            y = height - bottom - h
            parts.append(f'<rect x="{x:.1f}" y="{y:.1f}" width="{bar_w * 0.9:.1f}" height="{h:.1f}" '
                         f'fill="{colours[subject]}"/>')
            parts.append(f'<text x="{x + bar_w * 0.45:.1f}" y="{y - 3:.1f}" text-anchor="middle">'
                         f'{value:.0f}</text>')
        parts.append(f'<text x="{x0 + group_w / 2:.1f}" y="{height - bottom + 16}" text-anchor="middle">'
                     f'{label} ({unit})</text>')
    for s, subject in enumerate(subjects):
        parts.append(f'<rect x="{left + s * 170}" y="{height - 22}" width="12" height="12" '
                     f'fill="{colours[subject]}"/><text x="{left + s * 170 + 16}" y="{height - 12}">{subject}</text>')
    parts.append("</svg>")
    Path(path).write_text("\n".join(parts) + "\n")


def targets(median, floor):
    """Each target as (what, the figure, whether it is met), for the figures that were measured."""
    found = []

    def ratio(label, key, limit, subject="launcher"):
        ours, theirs = median(subject, key), median(floor, key)
        if ours and theirs:
            found.append((label, f"{ours / theirs:.2f}× ({ours * 1000:.0f} ms against {theirs * 1000:.0f} ms)"
                          if key in ("first_frame", "loaded") else f"{ours / theirs:.2f}×",
                          ours / theirs <= limit))

    ratio("start → first skinned frame on screen ≤ 0.20× the bare Qt WebEngine window's first frame",
          "first_frame", 0.20)
    ratio("start → login page loaded ≤ 1.0× the bare Qt WebEngine window", "loaded", 1.0)
    ratio("memory at the login page ≤ 1.15× the bare Qt WebEngine window", "steady", 1.15)
    ratio("memory in the game ≤ 1.10× the bare Qt WebEngine window", "game_steady", 1.10)
    for label, key, limit in (("keyword navigation → game page requested ≤ 100 ms", "handover_request", 0.100),
                              ("keyword navigation → play window on screen ≤ 200 ms", "handover", 0.200)):
        ours = median("launcher", key)
        if ours is not None:
            bare = median(floor, key)
            versus = f" (bare Qt WebEngine: {bare * 1000:.0f} ms)" if bare is not None else ""
            found.append((label, f"{ours * 1000:.0f} ms{versus}", ours <= limit))
    fps, bare_fps = median("launcher", "fps"), median(floor, "fps")
    if fps is not None and bare_fps is not None:
        found.append(("sprite benchmark's frame rate in the maximised play window ≥ the bare window's",
                      f"{fps:.1f} against {bare_fps:.1f} frames a second", fps >= bare_fps * 0.98))
    cpu, bare_cpu = median("launcher", "idle_cpu"), median(floor, "idle_cpu")
    if cpu is not None and bare_cpu is not None:
        found.append(("CPU of the idle game page ≤ the bare window's",
                      f"{cpu * 100:.2f} % against {bare_cpu * 100:.2f} % of a core",
                      cpu <= bare_cpu * 1.10 + 0.002))
    return found


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--launcher", required=True)
    parser.add_argument("--qt", required=True)
    parser.add_argument("--webkit")
    parser.add_argument("--window", help="the plain raster window, the floor of a first frame")
    parser.add_argument("--pixi", required=True, help="PixiJS's browser build (pixi-legacy.min.js)")
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--skin-json")
    parser.add_argument("--heap-soak", help="what bench-heap-soak printed")
    parser.add_argument("--markdown")
    parser.add_argument("--plot")
    args = parser.parse_args()

    webkit_env = {"WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS": "1"} if os.geteuid() == 0 else None
    subjects = {"launcher": [], "bare Qt WebEngine": []}
    if args.webkit:
        subjects["bare WebKitGTK"] = []
    if args.window:
        subjects["plain raster window"] = []
    with tempfile.TemporaryDirectory() as folder, desktop.VirtualDesktop() as display, \
            desktop.DemoSite(SITE_PORT, root=game_site_root(folder, args.pixi)) as site:
        screen = load_screen_reader()(display.display)
        button = Button(display.display)
        for _ in range(args.runs):
            subjects["bare Qt WebEngine"].append(measure_view(args.qt, screen, button, site))
            time.sleep(1)
            if args.webkit:
                subjects["bare WebKitGTK"].append(measure_view(args.webkit, screen, button, site, webkit_env))
                time.sleep(1)
            if args.window:
                window = measure_window(args.window, screen)
                time.sleep(1)
                window["first_frame_shared"] = measure_window(args.window, screen, True)["first_frame"]
                time.sleep(1)
                window["maximised_raster"] = measure_maximised_window(args.window, screen, False)
                time.sleep(1)
                window["maximised_composited"] = measure_maximised_window(args.window, screen, True)
                subjects["plain raster window"].append(window)
                time.sleep(1)
            subjects["launcher"].append(measure_launcher(args.launcher, screen, button, site))
            time.sleep(1)

    def median(subject, key):
        runs = subjects.get(subject, [])
        return statistics.median(r[key] for r in runs) if runs and key in runs[0] else None

    floor = "bare Qt WebEngine"
    # Each engine's renderer for the sprite benchmark: they need not be the same.
    renderers = [f"{subject}: {runs[0].get('renderer') or '?'}" for subject, runs in subjects.items()
                 if runs and "fps" in runs[0]]
    lines = [f"Measured {datetime.date.today()} on {os.cpu_count()} cores ({platform.machine()}), "
             f"{args.runs} runs of each, taken in turns, on a 1920×1080 Xvfb desktop with openbox. "
             f"The game page is PixiJS's sprite benchmark ({', '.join(renderers)}) over the "
             f"maximised window, then still.", "",
             "| figure | " + " | ".join(subjects) + " | launcher ÷ bare Qt WebEngine |",
             "|---|" + "---|" * (len(subjects) + 1)]
    for label, key, scale, digits in FIGURES:
        cells = []
        for subject, runs in subjects.items():
            cells.append(spread([r[key] for r in runs], scale, digits) if runs and key in runs[0] else "—")
        ours, theirs = median("launcher", key), median(floor, key)
        ratio = f"{ours / theirs:.2f}" if ours and theirs else "—"
        lines.append(f"| {label} | " + " | ".join(cells) + f" | {ratio} |")
    lines += ["", "Targets, on the medians above:", "", "| target | figure | met |", "|---|---|---|"]
    for label, figure, met in targets(median, floor):
        lines.append(f"| {label} | {figure} | {'yes' if met else 'no'} |")
    raster, bare = median("plain raster window", "first_frame"), median(floor, "first_frame")
    if raster and bare:
        lines += ["", f"The floor of a first frame: a plain raster Qt window without the engine shows in "
                      f"{raster * 1000:.0f} ms, {raster / bare:.2f}× the bare Qt WebEngine window's first frame."]
    shared = median("plain raster window", "first_frame_shared")
    if shared and bare:
        lines += ["", f"The same window in a program that has Qt make the OpenGL context a web engine shares "
                      f"(as the launcher must, before its application starts) shows in {shared * 1000:.0f} ms, "
                      f"{shared / bare:.2f}× the bare Qt WebEngine window's first frame."]
    raster_max = median("plain raster window", "maximised_raster")
    composited_max = median("plain raster window", "maximised_composited")
    if raster_max and composited_max:
        lines += ["", f"The floor of the play window's first frame: in a program already running, a plain "
                      f"window shown maximised is on screen {raster_max * 1000:.0f} ms after its show when drawn "
                      f"as raster, and {composited_max * 1000:.0f} ms after when drawn through OpenGL, as Qt "
                      f"draws every window that holds a web view."]
    size = Path(args.launcher).stat().st_size
    lines += ["", f"Executable: {size / 1024:.0f} KiB as built (with debug information), "
                  f"{stripped_size(args.launcher) / 1024:.0f} KiB stripped; the web engine and Qt are shared "
                  f"libraries of the system.", ""]
    figures = skin_figures(args.skin_json)
    if figures:
        lines += ["Skin load and first render (Google Benchmark, `bench-skin`, median of 5):", "",
                  "| benchmark | ms |", "|---|---|"]
        lines += [f"| {name} | {ms:.3f} |" for name, ms in figures]
        lines.append("")
    if args.heap_soak and Path(args.heap_soak).exists():
        lines += ["Our own heap over the soak (`bench-heap-soak`: windows in memory, frames painted "
                  "with the Qt painter, no web engine):", ""]
        lines += [f"- {line}" for line in Path(args.heap_soak).read_text().splitlines() if line]
        lines.append("")
    text = "\n".join(lines)
    print(text)
    if args.markdown:
        plot = f"\n![Medians]({os.path.relpath(args.plot, Path(args.markdown).parent)})\n" if args.plot else ""
        # The Windows figures come from another measurement and are kept as they are.
        old = Path(args.markdown).read_text() if Path(args.markdown).exists() else ""
        windows = old[old.index(WINDOWS_FIGURES):] if WINDOWS_FIGURES in old else ""
        Path(args.markdown).write_text("# Benchmarks\n\n" + text + plot +
                                       ("\n" + windows if windows else ""))
    if args.plot:
        def scaled(key, scale):
            return {s: median(s, key) and median(s, key) * scale for s in subjects}

        rows = [("first frame", scaled("first_frame", 1000), "ms"),
                ("page loaded", scaled("loaded", 1000), "ms"),
                ("game requested", scaled("handover_request", 1000), "ms"),
                ("play window", scaled("handover", 1000), "ms"),
                ("memory at page", scaled("steady", 1 / 1024), "MiB"),
                ("memory in game", scaled("game_steady", 1 / 1024), "MiB")]
        svg_plot(rows, list(subjects), args.plot)


if __name__ == "__main__":
    main()
