"""Pictures of the current display's screen."""

from pathlib import Path

from .processes import run_tool


def screenshot(path):
    """The whole screen as an 8-bit RGB PNG at path; returns path."""
    run_tool("import", "-silent", "-window", "root", f"PNG24:{path}")
    return Path(path)
