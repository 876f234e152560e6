#!/usr/bin/env python3
"""Two builds of the launcher against each other on the benchmarks' demo site, taken in turns on
one virtual desktop, so that a change is judged against the build before it under the same load
rather than against figures of another day. Each run is the launcher's whole path of
bench/compare.py: start, login page, hand-over, sprite benchmark, idle game page.

Prints, per figure, each build's median and spread, the change of the medians, and in how many of
the runs taken side by side the second build was the slower (or the larger). With --markdown, the
table is added to that file under the change's name and the day, after what it holds already.

usage: compare-builds.py --before EXE --after EXE --pixi FILE [--runs N]
                         [--markdown FILE --change TEXT]
"""
import argparse
import datetime
import os
import platform
import statistics
import sys
import tempfile
import time
from pathlib import Path

import compare  # bench/compare.py, beside this script


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--before", required=True, help="the launcher without the change")
    parser.add_argument("--after", required=True, help="the launcher with the change")
    parser.add_argument("--pixi", required=True, help="PixiJS's browser build (pixi-legacy.min.js)")
    parser.add_argument("--runs", type=int, default=7)
    parser.add_argument("--markdown", help="a file to add the table to")
    parser.add_argument("--change", help="what the second build changes, the table's heading")
    args = parser.parse_args()
    if args.runs < 1:
        sys.exit(f"compare-builds: --runs must be at least 1, not {args.runs}")
    if args.markdown and not args.change:
        sys.exit("compare-builds: --markdown needs --change, the table's heading")
    for exe in (args.before, args.after):
        if not Path(exe).is_file():
            sys.exit(f"compare-builds: no launcher at {exe}")
    if not Path(args.pixi).is_file():
        sys.exit(f"compare-builds: no PixiJS build at {args.pixi}")

    desktop = compare.desktop
    runs = {"before": [], "after": []}
    with tempfile.TemporaryDirectory() as folder, desktop.VirtualDesktop() as display, \
            desktop.DemoSite(compare.SITE_PORT, root=compare.game_site_root(folder, args.pixi)) as site:
        screen = compare.load_screen_reader()(display.display)
        button = compare.Button(display.display)
        for run in range(args.runs):
            # Which build goes first alternates, so that neither always follows the other.
            order = ("before", "after") if run % 2 == 0 else ("after", "before")
            for name in order:
                exe = args.before if name == "before" else args.after
                runs[name].append(compare.measure_launcher(exe, screen, button, site))
                time.sleep(1)
            print(f"run {run + 1}/{args.runs}: hand-over "
                  + ", ".join(f"{name} {runs[name][-1]['handover'] * 1000:.0f} ms" for name in runs),
                  flush=True)

    lines = [f"Measured {datetime.date.today()} on {os.cpu_count()} cores ({platform.machine()}), "
             f"{args.runs} runs of each build, taken in turns, on a 1920×1080 Xvfb desktop with "
             f"openbox (`bench/compare-builds.py`). Medians, with the spread.", "",
             "| figure | before | after | change of the medians | runs where after is higher |",
             "|---|---|---|---|---|"]
    for label, key, scale, digits in compare.FIGURES:
        before = [r[key] for r in runs["before"]]
        after = [r[key] for r in runs["after"]]
        change = (statistics.median(after) - statistics.median(before)) * scale
        higher = sum(1 for b, a in zip(before, after) if a > b)
        lines.append(f"| {label} | {compare.spread(before, scale, digits)} | "
                     f"{compare.spread(after, scale, digits)} | {change:+.{digits}f} | "
                     f"{higher} of {len(before)} |")
    print("\n" + "\n".join(lines))
    if args.markdown:
        path = Path(args.markdown)
        old = path.read_text() if path.exists() else "# Changes measured against the build before them\n"
        path.write_text(old.rstrip("\n") + f"\n\n## {args.change}\n\n" + "\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
