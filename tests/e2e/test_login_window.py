"""The launcher's login window on a virtual desktop with a window manager, used as a player would.

Environment: MICROCLIENT (the launcher), MICROCLIENT_NOCONFIG (built without a configuration),
MICROCLIENT_BROKENSKIN (built with a login layout that cannot be read).
"""
import os
import subprocess
import tempfile
import time
import unittest

import desktop
from desktop import click, drag, find_window, find_windows, key, launch, wait_for, window_geometry

LAUNCHER = os.environ["MICROCLIENT"]
NOCONFIG = os.environ["MICROCLIENT_NOCONFIG"]
BROKENSKIN = os.environ["MICROCLIENT_BROKENSKIN"]
SITE = desktop.DEMO_SITE

# Client points of the shipped configuration.
CLOSE = (845, 149)
OFFICIAL_SITE = (380, 195)
TOP_UP = (500, 195)
FORUM = (745, 195)
PANEL = (575, 470)      # opaque artwork under the login page's see-through green
BANNER = (520, 80)      # opaque artwork outside the login page: drags the window
TRANSPARENT = (990, 5)  # outside the artwork's shape


def wait_for_login_page():
    """The login page is in place once its frame takes the shape of what is not green."""
    find_window("^ZorvaWindow$")

    def shaped():
        frame = find_windows("^ZorvaWindow$")[-1:]  # the newest: an older one may be on its way out
        return bool(frame) and desktop.login_page_shaped(frame[0])

    try:
        wait_for(shaped, 40, what="the login page to show")
    except desktop.HarnessError:
        # Leave what the screen showed for whoever reads the failure.
        desktop.screenshot(os.path.join(tempfile.gettempdir(), "login-page-not-shaped.png"))
        raise


def slow_drag(start, end, steps=20):
    """A drag as a person makes it: press, a moment for the window manager to take over, then move."""
    (x0, y0), (x1, y1) = start, end
    argv = ["xdotool", "mousemove", "--sync", str(x0), str(y0), "mousedown", "1", "sleep", "0.4"]
    for i in range(1, steps + 1):
        argv += ["mousemove", str(x0 + (x1 - x0) * i // steps), str(y0 + (y1 - y0) * i // steps), "sleep", "0.03"]
    argv += ["sleep", "0.3", "mouseup", "1"]
    subprocess.run(argv, check=True, timeout=60)


def root_window():
    out = subprocess.run(["xwininfo", "-root"], capture_output=True, text=True).stdout
    return int(out.split("Window id:")[1].split()[0], 16)


def window_under_pointer(x, y):
    desktop.move_mouse(x, y)
    out = subprocess.run(["xdotool", "getmouselocation", "--shell"], capture_output=True, text=True).stdout
    return int(dict(line.split("=") for line in out.split())["WINDOW"])


class LoginWindow(desktop.DesktopTestCase):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.shots = tempfile.mkdtemp(prefix="login-window-")

    def start(self, exe=LAUNCHER, clean=True):
        # The last test's windows may still be on their way out.
        if clean:
            wait_for(lambda: not find_windows("^(wd|ZorvaWindow|Duilib)$"), 10, what="a clean desktop")
        app = launch(exe)
        self.addCleanup(app.stop)
        return app

    def test_shaped_window_of_the_configured_size_centred(self):
        app = self.start()
        window = find_window("^wd$")
        box = window_geometry(window)
        self.assertEqual((box.width, box.height), (997, 595))
        self.assertEqual((box.x, box.y), ((1920 - 997) // 2, (1080 - 595) // 2))
        time.sleep(1)
        shot = desktop.read_png(desktop.screenshot(os.path.join(self.shots, "login.png")))
        self.assertNotEqual(shot.pixel(*box.point(*PANEL))[:3], (0, 0, 0), "the artwork shows")
        self.assertEqual(shot.pixel(*box.point(*TRANSPARENT))[:3], (0, 0, 0), "the desktop shows through")
        self.assertEqual(window_under_pointer(*box.point(*TRANSPARENT)), root_window(),
                         "clicks there reach the window below")
        self.assertNotEqual(window_under_pointer(*box.point(*PANEL)), root_window(), "the artwork takes the mouse")
        self.assertTrue(app.running())

    def test_close_hot_spot_ends_the_program_with_code_0(self):
        app = self.start()
        box = window_geometry(find_window("^wd$"))
        click(*box.point(*CLOSE))
        self.assertEqual(app.wait(10), 0)
        self.assertEqual(app.stderr(), "")

    def test_dragging_the_artwork_moves_the_window(self):
        self.start()
        window = find_window("^wd$")
        box = window_geometry(window)
        # A person drags what has shown. While the page still loads, a busy machine may handle the
        # press late, and the move then starts where the pointer has got to by then.
        frame = find_window("^ZorvaWindow$")
        wait_for(lambda: desktop.login_page_shaped(frame), 20, what="the login page to show")
        slow_drag(box.point(*BANNER), box.point(BANNER[0] - 150, BANNER[1] - 100))
        moved = wait_for(lambda: window_geometry(window) if window_geometry(window)[:2] != box[:2] else None,
                         5, what="the window to move")
        time.sleep(0.5)
        moved = window_geometry(window)
        self.assertEqual((moved.x - box.x, moved.y - box.y), (-150, -100))
        # The login page moves with it, at the same place over the window.
        wait_for(lambda: window_geometry(frame)[:2] == (window_geometry(window).x + 287, window_geometry(window).y + 167),
                 5, what="the login page to follow the window")

    def test_enter_and_escape_do_nothing(self):
        app = self.start()
        window = find_window("^wd$")
        subprocess.run(["xdotool", "windowactivate", "--sync", str(window)], check=False)
        key("Return", "Escape", "KP_Enter")
        time.sleep(0.5)
        self.assertTrue(app.running())
        self.assertIn(window, find_windows("^wd$"))

    def test_hot_spots_open_the_site_in_the_default_browser(self):
        app = self.start()
        box = window_geometry(find_window("^wd$"))
        wait_for_login_page()
        for point in (OFFICIAL_SITE, TOP_UP, FORUM):
            click(*box.point(*point))
        wait_for(lambda: len(app.browser.opened()) >= 3, 10, what="three links opened")
        self.assertEqual(app.browser.opened(), [SITE + "/", SITE + "/pay.htm", SITE + "/"])
        self.assertTrue(app.running())

    def test_command_line_arguments_change_nothing(self):
        self.start_with = launch(LAUNCHER, "-geometry", "10x10+0+0", "--style", "fusion", "-platform", "offscreen")
        self.addCleanup(self.start_with.stop)
        box = window_geometry(find_window("^wd$"))
        self.assertEqual(tuple(box), ((1920 - 997) // 2, (1080 - 595) // 2, 997, 595))

    def test_a_second_copy_runs_too(self):
        self.start()
        find_window("^wd$")
        self.start(clean=False)
        wait_for(lambda: len(find_windows("^wd$")) == 2, 10, what="two login windows")

    def test_without_configuration_it_starts_and_keeps_running(self):
        app = self.start(NOCONFIG)
        time.sleep(2)
        self.assertTrue(app.running())
        self.assertEqual(find_windows("^wd$"), [], "a window of no size shows nothing")
        # It says what it lacks, once each: no configuration, and (this client has no links) no
        # login page.
        self.assertEqual(app.stderr().splitlines(), [
            "microclient.config: the configuration resource (XML 104) is missing; every setting "
            "keeps its default",
            f"microclient.links: the link trailer of {os.path.realpath(NOCONFIG)} gives no login "
            'entry ("<login page>|<service page>"): the login page stays empty'])

    def test_a_layout_that_cannot_be_built_is_reported_and_ends_with_code_1(self):
        app = self.start(BROKENSKIN)
        box = find_window("^Duilib$")
        time.sleep(0.3)
        shot = desktop.screenshot(os.path.join(self.shots, "fatal.png"))
        self.assertTrue(shot.exists())
        subprocess.run(["xdotool", "windowactivate", "--sync", str(box)], check=False)
        key("Return")
        self.assertEqual(app.wait(10), 1)
        self.assertIn("microclient: login.xml:3: value of attribute 'name' is not in double quotes\n",
                      app.stderr())


class WithoutWindowManager(unittest.TestCase):
    """A bare X server: the window moves itself when dragged."""

    def test_dragging_moves_the_window_without_a_window_manager(self):
        # The harness's desktop, so that the launcher has a session bus as on any desktop: without
        # one, Qt's accessibility bridge can keep it from showing its window.
        self.enterContext(desktop.VirtualDesktop(window_manager=False))
        app = launch(LAUNCHER)
        self.addCleanup(app.stop)
        try:
            window = find_window("^wd$")
        except desktop.HarnessError as error:
            state = "still runs" if app.running() else "has ended"
            raise AssertionError(f"{error}; the launcher {state}, its errors: {app.stderr()!r}") from None
        self.assertFalse(desktop.window_manager_running())
        box = window_geometry(window)
        slow_drag(box.point(*BANNER), box.point(BANNER[0] + 120, BANNER[1] + 60))
        moved = wait_for(lambda: window_geometry(window) if window_geometry(window)[:2] != box[:2] else None,
                         5, what="the window to move")
        time.sleep(0.5)
        moved = window_geometry(window)
        self.assertEqual((moved.x - box.x, moved.y - box.y), (120, 60))


if __name__ == "__main__":
    desktop.main()
