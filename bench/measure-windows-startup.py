#!/usr/bin/env python3
"""Measures the Windows client's start under Wine against a bare Win32 window under Wine: time from
starting the program to its window mapped and to its first frame on screen. Wine's own server is
kept running between runs, as it is between a player's programs, so that its start-up is not
counted. Runs on a virtual desktop of its own. The client is measured with Wine's HTML component
turned off, as the tests run it, and with --html also with it loaded, as Windows loads its own
(Debian's Wine has no Gecko engine under it, so it still renders nothing). With --paint, the painter's
figures (bench-win32-paint) are added. With --standin, the client is measured once more with the
project's stand-in WebView2 runtime (tests/webview2-standin) installed in the prefix as the
installed runtime is (registry value and folder), so that it shows its pages in WebView2: the
engine is then the stand-in, never Microsoft's runtime, which does not run here. With --markdown,
writes the Windows figures (these times, and the sizes of the clients and the installer) as the
last section of that file.

usage: measure-windows-startup.py CLIENT BARE_WINDOW [RUNS] [--x86 CLIENT] [--installer FILE]
                                  [--html] [--standin DLL] [--paint BENCH SKIN] [--markdown FILE]
(CLIENT and BARE_WINDOW are 64-bit programs; WINE names Wine's 64-bit loader,
/usr/lib/wine/wine64 by default)
"""
import argparse
import contextlib
import datetime
import os
import shutil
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


def load_installer():
    """The stand-in runtime's installer (tests/webview2-standin/install_standin.py)."""
    import importlib.util
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests",
                        "webview2-standin", "install_standin.py")
    found = importlib.util.spec_from_file_location("install_standin", path)
    module = importlib.util.module_from_spec(found)
    found.loader.exec_module(module)
    return module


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


@contextlib.contextmanager
def wine_session():
    """A fresh prefix on a virtual desktop of its own, its Wine server kept running: yields the
    environment to start Windows programs in, the screen's pixel reader and the prefix."""
    prefix = tempfile.mkdtemp(prefix="microclient-wine-bench-")
    env = dict(os.environ, **desktop.WinePrefix(prefix, WINE).environment())
    with desktop.VirtualDesktop():
        env["DISPLAY"] = os.environ["DISPLAY"]
        screen = _load_screen()(os.environ["DISPLAY"])
        # Not captured: the services wineboot leaves running would hold a pipe open for ever.
        subprocess.run([WINE, "wineboot", "--init"], env=env, check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        # A persistent server, as on a player's machine where Wine (or Windows) already runs.
        server = subprocess.Popen(["wineserver", "-f", "-p"], env=env)
        try:
            yield env, screen, prefix
        finally:
            subprocess.run(["wineserver", "-k"], env=env)
            server.wait(20)
            # A fresh prefix is some 700 MB: none is left behind.
            shutil.rmtree(prefix, ignore_errors=True)


def stand_in_loaded(log_path):
    """Whether the client took the stand-in as the installed runtime, by the stand-in's log."""
    try:
        with open(log_path, encoding="utf-8", errors="replace") as log:
            return any(line.startswith("CreateWebViewEnvironmentWithOptionsInternal ")
                       for line in log)
    except FileNotFoundError:
        return False


def measure_with_standin(args, env, screen, prefix, runs):
    """The client's starts with the stand-in installed as the runtime, which it is never left as:
    the other rows are of the client without a runtime."""
    installer = load_installer()
    installer.install_runtime(args.standin, prefix, WINE)
    try:
        # The warm-up start logs, to show that the pages went to the stand-in; the measured
        # starts write no log.
        log_path = os.path.join(prefix, "standin-warm-up.log")
        measure_once(args.client, "wd", dict(env, MICROCLIENT_STANDIN_LOG=log_path), screen)
        if not stand_in_loaded(log_path):
            raise desktop.HarnessError(f"the client did not load the stand-in runtime "
                                       f"{args.standin} (no entry point call in {log_path})")
        return [measure_once(args.client, "wd", env, screen) for _ in range(runs)]
    finally:
        installer.remove(prefix, WINE)


def size_mb(path):
    return os.path.getsize(path) / 1e6


def markdown(args, results, runs, paint):
    """The Windows section of the benchmarks page."""
    def medians(name):
        return (statistics.median(r[0] for r in results[name]) * 1000,
                statistics.median(r[1] for r in results[name]) * 1000)
    bare, client = medians("bare"), medians("wd")
    html = medians("wd-html") if "wd-html" in results else None

    def loaded(index, ratio=False):
        if html is None:
            return "not measured"
        return f"{html[index] / bare[index]:.2f}" if ratio else f"{html[index]:.0f}"
    wine = subprocess.run([WINE, "--version"], capture_output=True, text=True).stdout.strip()
    lines = [
        "## Windows client",
        "",
        f"Measured {datetime.date.today()} under {wine} (64-bit) on a 1920×1080 Xvfb desktop, "
        f"median of {runs} starts each, Wine's server kept running (`scripts/bench-windows.sh`).",
        "",
        "| figure | client, Wine's HTML component off | client, Wine's HTML component loaded "
        "| bare Win32 window | client ÷ bare (off, loaded) |",
        "|---|---|---|---|---|",
        f"| start → window mapped (ms) | {client[0]:.0f} | {loaded(0)} | {bare[0]:.0f} | "
        f"{client[0] / bare[0]:.2f}, {loaded(0, True)} |",
        f"| start → first frame on screen (ms) | {client[1]:.0f} | {loaded(1)} | {bare[1]:.0f} | "
        f"{client[1] / bare[1]:.2f}, {loaded(1, True)} |",
        "",
        "Target: start → first frame ≤ 1.3× the bare window, with the HTML component off: "
        f"{'met' if client[1] / bare[1] <= 1.3 else 'not met'}.",
        "",
    ]
    if "wd-standin" in results:
        standin = medians("wd-standin")
        lines += [
            "With the project's stand-in WebView2 runtime installed as the runtime is (not "
            "Microsoft's runtime, which does not run here): start → first frame "
            f"{standin[1]:.0f} ms, {standin[1] / bare[1]:.2f}× the bare window; target ≤ 1.3×: "
            f"{'met' if standin[1] / bare[1] <= 1.3 else 'not met'}.",
            "",
        ]
    lines += [
        "Sizes with the demo skin and links (MinSizeRel, runtimes linked in, no symbol table):",
        "",
        "| file | MB | target |",
        "|---|---|---|",
    ]
    if args.x86:
        x86 = size_mb(args.x86)
        lines.append(f"| 32-bit client | {x86:.2f} | under 2 MB: {'met' if x86 < 2 else 'not met'} |")
    lines.append(f"| 64-bit client | {size_mb(args.client):.2f} | |")
    if args.installer:
        lines.append(f"| installer of the 64-bit client (NSIS, LZMA) | {size_mb(args.installer):.2f} | |")
    if paint:
        lines += ["", "The GDI painter on the login window (`bench-win32-paint`, under Wine, median "
                  "of its runs, ms; no web engine in it). \"kept\": as windows paint now, each "
                  "picture scaled once and kept, a repaint drawing only what changed; \"afresh\": "
                  "the whole window with every picture scaled again, as before. Targets: hover "
                  "repaint ≤ 5 ms at 96 DPI and ≤ 8 ms at 144 DPI.", "", paint.rstrip("\n")]
    return "\n".join(lines) + "\n"


# Ends the measured part of the Windows section: what the page says after it is kept.
SECTION_END = "<!-- end of the measured Windows figures -->"


def write_section(path, section):
    """Replaces the measured part of the Windows section, or adds it at the end of the page; the
    dated paragraphs written after its end mark are kept."""
    marker = section.splitlines()[0]
    text = open(path, encoding="utf-8").read() if os.path.exists(path) else "# Benchmarks\n"
    before, after = text, ""
    if marker in text:
        before = text[:text.index(marker)]
        rest = text[text.index(marker):]
        after = rest[rest.index(SECTION_END) + len(SECTION_END):] if SECTION_END in rest else ""
    with open(path, "w", encoding="utf-8") as f:
        f.write(before.rstrip("\n") + "\n\n" + section.rstrip("\n") + "\n\n" + SECTION_END +
                "\n" + after.lstrip("\n"))


def main():
    parser = argparse.ArgumentParser(usage=__doc__)
    parser.add_argument("client")
    parser.add_argument("bare")
    parser.add_argument("runs", nargs="?", type=int, default=5)
    parser.add_argument("--x86")
    parser.add_argument("--installer")
    parser.add_argument("--paint", nargs=2, metavar=("BENCH", "SKIN"))
    parser.add_argument("--html", action="store_true")
    parser.add_argument("--standin", metavar="DLL")
    parser.add_argument("--markdown")
    args = parser.parse_args()
    client, bare, runs = args.client, args.bare, args.runs
    if args.standin and not os.path.isfile(args.standin):
        parser.error(f"--standin {args.standin}: no such file")
    with wine_session() as (env, screen, prefix):
        results = {}
        # Loaded, Wine's HTML component finds no Gecko engine and would offer to fetch one:
        # an empty address for it makes it give up quietly.
        html_env = dict(env, WINEDLLOVERRIDES="mscoree=")
        subprocess.run([WINE, "reg", "add", r"HKCU\Software\Wine\MSHTML", "/v", "GeckoUrl",
                        "/d", "", "/f"], env=env, check=True, capture_output=True)
        programs = [(bare, "bare", env), (client, "wd", env)]
        if args.html:
            programs.append((client, "wd-html", html_env))
        for exe, name, environment in programs:
            window_name = "wd" if name == "wd-html" else name
            try:
                measure_once(exe, window_name, environment, screen)  # warms the file cache
            except desktop.HarnessError as error:
                if name != "wd-html":
                    raise
                print(f"with Wine's HTML component loaded, not measured: {error}")
                continue
            results[name] = [measure_once(exe, window_name, environment, screen)
                             for _ in range(runs)]
        if args.standin:
            results["wd-standin"] = measure_with_standin(args, env, screen, prefix, runs)
        paint = ""
        if args.paint:
            paint = subprocess.run([WINE, args.paint[0], args.paint[1]], env=env, check=True,
                                   capture_output=True, text=True).stdout
    for name, label in (("bare", "bare Win32 window"), ("wd", "client's login window"),
                        ("wd-html", "client's login window, Wine's HTML component loaded"),
                        ("wd-standin", "client's login window, the stand-in WebView2 runtime "
                                       "installed")):
        if name not in results:
            continue
        mapped = statistics.median(r[0] for r in results[name]) * 1000
        shown = [r[1] * 1000 for r in results[name]]
        print(f"{label}: mapped {mapped:.0f} ms, first frame {statistics.median(shown):.0f} ms "
              f"(median of {runs}, {min(shown):.0f}–{max(shown):.0f})")
    ratio = statistics.median(r[1] for r in results["wd"]) / statistics.median(
        r[1] for r in results["bare"])
    print(f"first frame: the client takes {ratio:.2f}x the bare window's time")
    if "wd-standin" in results:
        standin = statistics.median(r[1] for r in results["wd-standin"]) / statistics.median(
            r[1] for r in results["bare"])
        print(f"first frame with the stand-in WebView2 runtime: the client takes {standin:.2f}x "
              f"the bare window's time (target 1.3x: {'met' if standin <= 1.3 else 'not met'}); "
              "the engine is the project's stand-in, not Microsoft's runtime")
    if paint:
        print(paint)
    if args.markdown:
        section = markdown(args, results, runs, paint)
        print(section)
        write_section(args.markdown, section)


if __name__ == "__main__":
    main()
