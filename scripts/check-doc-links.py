#!/usr/bin/env python3
"""Checks that every relative link and anchor in README.md and docs/*.md resolves: the file
exists, and an anchor names a heading of the file it points into (as GitHub makes heading
anchors). Prints each broken link with its file and line; exit code 1 if there is any.

usage: python3 scripts/check-doc-links.py [REPOSITORY]   (the checkout by default)
"""
import functools
import pathlib
import re
import sys

FENCE = re.compile(r"^\s*(```|~~~)")
HEADING = re.compile(r"^(#{1,6})\s+(.*?)\s*#*\s*$")
CODE_SPAN = re.compile(r"`+[^`]*`+")
LINK = re.compile(r"!?\[[^\]]*\]\(([^)\s]+)(?:\s+\"[^\"]*\")?\)")
EXTERNAL = re.compile(r"^[a-zA-Z][a-zA-Z0-9+.-]*:")


def prose_lines(path):
    """(line number, text) of the lines outside fenced code blocks."""
    in_fence = False
    for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
        if FENCE.match(line):
            in_fence = not in_fence
            continue
        if not in_fence:
            yield number, line


def slug(heading):
    """GitHub's anchor for a heading: lower case, punctuation dropped, spaces as hyphens."""
    text = heading.replace("`", "").lower()
    text = re.sub(r"[^\w\- ]", "", text)
    return text.replace(" ", "-")


@functools.cache
def anchors(path):
    """The anchors of a document's headings; a repeated heading gets -1, -2, ... as on GitHub."""
    seen = {}
    found = set()
    for _, line in prose_lines(path):
        match = HEADING.match(line)
        if not match:
            continue
        base = slug(match.group(2))
        count = seen.get(base, 0)
        seen[base] = count + 1
        found.add(base if count == 0 else f"{base}-{count}")
    return found


def broken_links(path):
    for number, line in prose_lines(path):
        for match in LINK.finditer(CODE_SPAN.sub("code", line)):
            target = match.group(1)
            if EXTERNAL.match(target):
                continue
            file_part, _, anchor = target.partition("#")
            linked = (path.parent / file_part).resolve() if file_part else path
            if not linked.exists():
                yield number, target, "no such file"
            elif anchor and linked.suffix == ".md" and anchor not in anchors(linked):
                yield number, target, f"no heading '{anchor}' in {linked.name}"


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).parent.parent)
    documents = [root / "README.md", *sorted((root / "docs").glob("*.md"))]
    failures = 0
    for document in documents:
        for number, target, reason in broken_links(document):
            print(f"{document.relative_to(root)}:{number}: {target}: {reason}")
            failures += 1
    print(f"{len(documents)} documents, {failures} broken links")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
