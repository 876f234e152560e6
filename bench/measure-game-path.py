#!/usr/bin/env python3
"""Measures the game path on a virtual desktop against the demo site, side by side with a bare Qt
WebEngine window that shows the same login page:

- process start to the login page on screen (a pixel of the page's account field turns its colour);
- hand-over: the click on the page's log-in button to the maximised play window on screen;
- memory of all processes of the program together (PSS: the launcher and its engine processes)
  at the login page and in the game.

usage: measure-game-path.py LAUNCHER BARE_WEBENGINE [RUNS]
"""
import os
import statistics
import subprocess
import sys
import time
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE.parent / "tests" / "e2e"))
sys.path.insert(0, str(HERE))
import desktop  # noqa: E402
from desktop import click, find_window, launch, type_text, window_geometry  # noqa: E402

SITE_PORT = 47810
LOGIN_PAGE = f"http://127.0.0.1:{SITE_PORT}/client/login.shtml"
# The login page lies at (287, 167) in the login window, 576 by 355.
FRAME_X, FRAME_Y, FRAME_W, FRAME_H = 287, 167, 576, 355
# The account field of the page, in page coordinates, and its colour (#f6eed8).
FIELD = (420, 150)
FIELD_COLOUR = (0xF6, 0xEE, 0xD8)
# Window points of the form.
ACCOUNT, PASSWORD, LOG_IN = (716, 318), (716, 358), (716, 432)


def screen_module():
    import importlib.util
    spec = importlib.util.spec_from_file_location("measure_startup", HERE / "measure-startup.py")
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


def colour(value):
    return (value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF


def near(a, b, tolerance=6):
    return all(abs(x - y) <= tolerance for x, y in zip(a, b))


def poll(condition, timeout, what):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        if condition():
            return time.monotonic()
        time.sleep(0.001)
    raise RuntimeError(f"no {what} within {timeout} s")


def group_pss_kib(group):
    """PSS of every process in the program's process group, summed."""
    total = 0
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            stat = Path(f"/proc/{entry}/stat").read_text()
            fields = stat[stat.rindex(")") + 2:].split()
            if int(fields[2]) != group:
                continue
            for line in Path(f"/proc/{entry}/smaps_rollup").read_text().splitlines():
                if line.startswith("Pss:"):
                    total += int(line.split()[1])
        except (OSError, ValueError):
            continue
    return total


def login_window_origin():
    box = window_geometry(find_window("^wd$", timeout=30))
    return box.x, box.y


def measure_launcher(launcher, screen, site):
    games = len([r for r in site.requests() if r.path.startswith("/game/")])
    start = time.monotonic()
    app = launch(launcher)
    try:
        x, y = login_window_origin()
        fx, fy = x + FRAME_X + FIELD[0], y + FRAME_Y + FIELD[1]
        loaded = poll(lambda: near(colour(screen.pixel(fx, fy)), FIELD_COLOUR), 30, "login page on screen")
        time.sleep(2)
        login_memory = group_pss_kib(app.pid)

        click(x + ACCOUNT[0], y + ACCOUNT[1])
        type_text("player1")
        click(x + PASSWORD[0], y + PASSWORD[1])
        type_text("secret")
        subprocess.run(["xdotool", "mousemove", "--sync", str(x + LOG_IN[0]), str(y + LOG_IN[1])], check=True)
        corner = screen.pixel(8, 8)
        requested = time.monotonic()
        subprocess.run(["xdotool", "click", "1"], check=True)
        shown = poll(lambda: screen.pixel(8, 8) != corner, 30, "play window on screen")
        desktop.wait_for(lambda: len([r for r in site.requests() if r.path.startswith("/game/")]) > games,
                         30, what="the game page")
        time.sleep(3)
        game_memory = group_pss_kib(app.pid)
        return {"loaded": loaded - start, "handover": shown - requested,
                "login_memory": login_memory, "game_memory": game_memory}
    finally:
        app.stop()


def measure_bare(bare, screen):
    x, y = (1920 - 997) // 2 + FRAME_X, (1080 - 595) // 2 + FRAME_Y
    start = time.monotonic()
    app = launch(bare, LOGIN_PAGE, str(x), str(y), str(FRAME_W), str(FRAME_H))
    try:
        fx, fy = x + FIELD[0], y + FIELD[1]
        loaded = poll(lambda: near(colour(screen.pixel(fx, fy)), FIELD_COLOUR), 30, "login page on screen")
        time.sleep(2)
        return {"loaded": loaded - start, "login_memory": group_pss_kib(app.pid)}
    finally:
        app.stop()


def summary(values, scale, unit):
    values = [v * scale for v in values]
    return (f"median {statistics.median(values):7.1f} {unit} "
            f"(min {min(values):.1f}, max {max(values):.1f})")


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    launcher, bare = sys.argv[1], sys.argv[2]
    runs = int(sys.argv[3]) if len(sys.argv) > 3 else 5
    ours, floor = [], []
    with desktop.VirtualDesktop() as display, desktop.DemoSite(SITE_PORT) as site:
        screen = screen_module().Screen(display.display)
        for _ in range(runs):
            # Taken in turns, so that both see the same machine.
            floor.append(measure_bare(bare, screen))
            time.sleep(1)
            ours.append(measure_launcher(launcher, screen, site))
            time.sleep(1)

    def median(results, key):
        return statistics.median(r[key] for r in results)

    print(f"runs: {runs} of each, taken in turns")
    print(f"start to login page on screen   launcher   {summary([r['loaded'] for r in ours], 1000, 'ms')}")
    print(f"                                bare view  {summary([r['loaded'] for r in floor], 1000, 'ms')}")
    print(f"                                ratio      {median(ours, 'loaded') / median(floor, 'loaded'):.2f}")
    print(f"hand-over, click to play window launcher   {summary([r['handover'] for r in ours], 1000, 'ms')}")
    print(f"memory (PSS) at the login page  launcher   {summary([r['login_memory'] for r in ours], 1 / 1024, 'MiB')}")
    print(f"                                bare view  {summary([r['login_memory'] for r in floor], 1 / 1024, 'MiB')}")
    print(f"                                ratio      "
          f"{median(ours, 'login_memory') / median(floor, 'login_memory'):.2f}")
    print(f"memory (PSS) in the game        launcher   {summary([r['game_memory'] for r in ours], 1 / 1024, 'MiB')}")
    print(f"                                ratio to the bare view at its page "
          f"{median(ours, 'game_memory') / median(floor, 'login_memory'):.2f}")


if __name__ == "__main__":
    main()
