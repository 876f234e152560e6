"""Windows on the current display, found, measured and raised through xdotool and xwininfo."""

import collections
import re
import shlex

from .processes import run_tool
from .waiting import HarnessError, wait_for


class Geometry(collections.namedtuple("Geometry", "x y width height")):
    """A window's client area on the screen (inside any frame the window manager adds)."""

    __slots__ = ()

    def point(self, x, y):
        """Screen coordinates of a point given in window coordinates."""
        return self.x + x, self.y + y

    @property
    def center(self):
        return self.x + self.width // 2, self.y + self.height // 2


def find_windows(pattern, visible=True):
    """Windows whose name, class or class name matches the regular expression, oldest first."""
    found = []
    for field in ("--name", "--class", "--classname"):
        argv = ["xdotool", "search", *(["--onlyvisible"] if visible else []), field, pattern]
        result = run_tool(*argv, check=False)
        if result.returncode not in (0, 1):
            raise HarnessError(f"{shlex.join(argv)} failed: {result.stderr.strip()}")
        found += [int(line) for line in result.stdout.split() if int(line) not in found]
    return found


def find_window(pattern, timeout=10, visible=True):
    """The first window matching pattern (see find_windows), waiting up to timeout seconds."""
    try:
        return wait_for(lambda: find_windows(pattern, visible)[:1], timeout,
                        what=f"a window matching {pattern!r}")[0]
    except HarnessError:
        names = sorted({window_name(w) for w in find_windows(".", visible=True)} - {""})
        raise HarnessError(f"no window matching {pattern!r} within {timeout} s; "
                           f"visible windows: {', '.join(map(repr, names)) or 'none'}") from None


def window_name(window):
    return run_tool("xdotool", "getwindowname", str(window), check=False).stdout.rstrip("\n")


def _window_info(window):
    text = run_tool("xwininfo", "-id", str(window)).stdout
    return dict(re.findall(r"^\s*([A-Za-z -]+):\s+(.*)$", text, re.M))


def window_geometry(window):
    """The client area of a window in screen coordinates. xwininfo, because xdotool's own
    geometry counts the frame offset twice under a reparenting window manager."""
    info = _window_info(window)
    try:
        return Geometry(int(info["Absolute upper-left X"]), int(info["Absolute upper-left Y"]),
                        int(info["Width"]), int(info["Height"]))
    except (KeyError, ValueError):
        raise HarnessError(f"xwininfo gave no geometry for window {window}") from None


def window_visible(window):
    return _window_info(window).get("Map State") == "IsViewable"


def shape_extents(window):
    """The window's bounding shape as xwininfo gives it ("576x355+0+0"), or "" when unknown."""
    out = run_tool("xwininfo", "-id", str(window), "-shape", check=False).stdout
    return out.split("Window shape extents:")[1].split()[0] if "Window shape extents:" in out else ""


def activate(window):
    """Raises the window and gives it the keyboard focus, through the window manager."""
    run_tool("xdotool", "windowactivate", "--sync", str(window))
