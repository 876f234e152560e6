#!/usr/bin/env python3
"""Sorts the sanitizer report files of a run: a fault or leak with a frame in our sources is ours;
the rest belongs to the web engine, Qt or the system. Exits 1 when any is ours.

usage: sort-sanitizer-reports.py FOLDER
"""
import re
import sys
from collections import Counter
from pathlib import Path

OUR_SOURCE = re.compile(r"\s/\S*/(kit|app|login|play|platform|resources)/[^\s:]+\.(cpp|h):\d+")
# The sanitizer and C++ runtimes sit on every stack; the library that called them is meant.
RUNTIME = {"libasan", "libubsan", "libstdc++", "libc"}
LIBRARY = re.compile(r"\((?:/usr)?/lib/\S*/(lib[^/\s+]+?)\.so")


def blocks(text):
    """Each report of a file: a leak, an error, or a runtime error, with its stack."""
    current = []
    for line in text.splitlines():
        if (line.startswith(("Direct leak", "Indirect leak")) or "ERROR: AddressSanitizer" in line
                or "runtime error:" in line):
            if current:
                yield current
            current = [line]
        elif current:
            current.append(line)
    if current:
        yield current


def main():
    folder = Path(sys.argv[1])
    ours, theirs = [], Counter()
    for path in sorted(folder.iterdir()):
        for block in blocks(path.read_text(errors="replace")):
            stack = "\n".join(block)
            if OUR_SOURCE.search(stack):
                ours.append((path.name, block))
            else:
                libraries = [m.group(1) for m in map(LIBRARY.search, block) if m]
                first = next((name for name in libraries if name not in RUNTIME), "unknown")
                kind = "leak" if "leak of" in block[0] else "error"
                theirs[(kind, first)] += 1
    print(f"sanitizer reports in {folder}:")
    print(f"  ours: {len(ours)}")
    for name, block in ours:
        print(f"  --- {name}")
        print("\n".join("    " + line for line in block[:25]))
    if theirs:
        print("  in the engine, Qt or system libraries (first library on the stack):")
        for (kind, library), count in sorted(theirs.items()):
            print(f"    {count:4d} {kind} from {library}")
    return 1 if ours else 0


if __name__ == "__main__":
    sys.exit(main())
