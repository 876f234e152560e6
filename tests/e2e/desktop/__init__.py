"""Helpers for the display tests: a virtual X desktop, the demo site, input through xdotool,
screenshots and their pixels, and programs launched with a stand-in for the default browser.

    with VirtualDesktop(tray=True), DemoSite(DEMO_SITE_PORT) as site, launch(exe) as app:
        window = find_window("^wd$")
        box = window_geometry(window)
        click(*box.point(845, 149))
        app.browser.wait_for_open(site.url("/"))

A desktop sets DISPLAY in os.environ while it runs, so one desktop at a time per test process.
Every program started here dies with the test process, even when that is killed.

Tests import everything from here; each part lives in a module of its own:
    waiting          HarnessError, wait_for
    processes        tools and programs of the harness, what /proc tells of a process
    virtual_desktop  Xvfb, openbox, the session bus and the tray host
    windows          finding and measuring windows
    input_events     the pointer and the keyboard
    screenshots      pictures of the screen
    png              reading PNG files and their pixels
    demo_site        demo/serve.py for a test and its request log
    launching        programs started with a private environment and a stand-in browser
    product          what the tests know of the launcher's windows, pages and tray
    runner           the shared desktop of a test class, and main()
    wine             a Wine prefix for the Windows client's tests
"""

from .demo_site import (DEMO_SITE, DEMO_SITE_PORT, DEMO_SITE_ROOT, REPO, SERVE, DemoSite, Request,
                        copy_demo_site, free_port, port_answers)
from .input_events import click, drag, key, move_mouse, type_text
from .launching import Launched, StandInBrowser, launch
from .png import Image, pixel, read_png
from .processes import TOOL_TIMEOUT, process_group, resident_kib
from .product import (ACCOUNT, LOG_IN, PASSWORD, QUIT_ROW, SHOW_ROW, band_shown, client_with_links,
                      launch_branded, log_in, login_page_shaped, tray_icons)
from .runner import DesktopTestCase, QuietRunner, main
from .screenshots import screenshot
from .virtual_desktop import SCREEN, VirtualDesktop, tray_owner, window_manager_running
from .waiting import TIME_SCALE, HarnessError, wait_for
from .wine import WinePrefix
from .windows import (Geometry, activate, find_window, find_windows, shape_extents, window_geometry,
                      window_name, window_visible)

__all__ = [
    "ACCOUNT", "DEMO_SITE", "DEMO_SITE_PORT", "DEMO_SITE_ROOT", "LOG_IN", "PASSWORD", "QUIT_ROW", "REPO",
    "SCREEN", "SERVE", "SHOW_ROW", "TIME_SCALE", "TOOL_TIMEOUT", "DemoSite", "DesktopTestCase", "Geometry",
    "HarnessError", "Image", "Launched", "QuietRunner", "Request", "StandInBrowser", "VirtualDesktop",
    "activate", "band_shown", "click", "client_with_links", "copy_demo_site", "drag", "find_window",
    "find_windows", "free_port", "key", "launch", "launch_branded", "log_in", "login_page_shaped",
    "main", "move_mouse", "pixel", "port_answers", "process_group", "read_png", "resident_kib",
    "screenshot", "shape_extents", "tray_icons", "tray_owner", "type_text", "wait_for",
    "window_geometry", "window_manager_running", "window_name", "window_visible",
]
