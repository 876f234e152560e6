"""What the tests know of the launcher and the demo client: where the login page's fields are, how
its windows look once ready, its tray icon and menu, and branded copies of it."""

import os
import shutil

from .input_events import click, move_mouse, type_text
from .launching import launch
from .processes import run_tool
from .virtual_desktop import SCREEN
from .waiting import wait_for
from .windows import find_window, find_windows, shape_extents, window_geometry

# Rows of the tray menu, from its top edge.
SHOW_ROW, QUIT_ROW = 11, 33

# The demo login page's account and password fields and its log-in button, in the login window.
ACCOUNT, PASSWORD, LOG_IN = (716, 318), (716, 358), (716, 432)


def tray_icons():
    """The launcher's icon windows docked in trayer's panel, as (window, Geometry)."""
    out = run_tool("xwininfo", "-root", "-tree").stdout
    icons, panel_depth = [], None
    for line in out.splitlines():
        depth = len(line) - len(line.lstrip())
        if panel_depth is not None and depth <= panel_depth and line.strip():
            panel_depth = None  # past the panel's own windows
        if '"panel": ("panel" "trayer")' in line:
            panel_depth = depth
        elif panel_depth is not None and '("microclient" "microclient")' in line:
            window = int(line.split()[0], 16)
            icons.append((window, window_geometry(window)))
    return icons


def login_page_shaped(frame):
    """Whether the login web frame has the shape of its page (what is not green): before its page
    it is all see-through but a pixel, and a page without green leaves it whole (576 by 355)."""
    return shape_extents(frame).split("+")[0] not in ("", "576x355", "1x1")


def band_shown(shot):
    """Whether a maximised play window's blue title band runs across the top of a screenshot."""
    red, _, blue = shot.pixel(SCREEN[0] // 2, 12)[:3]
    return blue > red + 60


def log_in(login, account="player1", password="secret", press=True):
    """Fills in the demo login page inside the login window's client area login (a Geometry) and
    presses its log-in button; without press, only points at the button."""
    click(*login.point(*ACCOUNT))
    type_text(account)
    click(*login.point(*PASSWORD))
    type_text(password)
    if press:
        click(*login.point(*LOG_IN))
    else:
        move_mouse(*login.point(*LOG_IN))


def client_with_links(launcher, pack, folder, name, links):
    """A copy of launcher in folder, called name, whose link trailer is links."""
    exe = os.path.join(folder, name)
    shutil.copy2(launcher, exe)
    run_tool(str(pack), "links", "set", exe, links)
    return exe


def launch_branded(test, launcher, pack, links, windows):
    """Once no window matching windows is left, a copy of launcher with the link trailer links,
    started for test (a DesktopTestCase with a folder) and stopped when it ends; returns it and
    the geometry of its login window."""
    wait_for(lambda: not find_windows(windows), 10, what="a clean desktop")
    exe = client_with_links(launcher, pack, test.folder,
                            f"microclient-{test.id().rsplit('.', 1)[-1]}", links)
    app = launch(exe)
    test.addCleanup(app.stop)
    return app, window_geometry(find_window("^wd$"))
