"""The launcher on scaled screens (150 % through QT_SCALE_FACTOR, 200 % through Xft.dpi as desktop
settings write it), on virtual desktops of fitting sizes: the artwork at the scaled size, the
login page whole with no see-through green left, hot spots where they are drawn.

Environment: MICROCLIENT (the launcher).
"""
import os
import subprocess
import tempfile
import time
import unittest

import desktop
from desktop import click, find_window, find_windows, launch, log_in, wait_for, window_geometry

LAUNCHER = os.environ["MICROCLIENT"]
LOGIN_SIZE = (997, 595)  # the login window's client size at 100 %
CLOSE = (845, 149)       # the login window's close hot spot, in its own units
OFFICIAL_SITE = (380, 195)  # its official-site tab


def greenish(shot, box):
    """Pixels of box (a Geometry) that are the login page's see-through green, or near it."""
    count = 0
    for y in range(box.y, box.y + box.height, 1):
        for x in range(box.x, box.x + box.width, 1):
            r, g, b = shot.pixel(x, y)
            if g > 180 and r < 100 and b < 100:
                count += 1
    return count


class Scaled(unittest.TestCase):

    def run_at(self, ratio, screen, env=None, xft_dpi=None, note=""):
        with desktop.VirtualDesktop(size=screen), desktop.DemoSite(desktop.DEMO_SITE_PORT) as site:
            if xft_dpi:
                subprocess.run(["xrdb", "-merge"], input=f"Xft.dpi: {xft_dpi}\n", text=True, check=True)
            app = launch(LAUNCHER, env=env or {})
            self.addCleanup(app.stop)
            login = window_geometry(find_window("^wd$", timeout=20))
            # Qt rounds a fractional ratio's half pixels its own way.
            for shown, side in zip((login.width, login.height), LOGIN_SIZE):
                self.assertLessEqual(abs(shown - side * ratio), 2, f"drawn at the scaled size: {login}")
            # Whole on the screen.
            self.assertGreaterEqual(min(login.x, login.y), 0)
            self.assertLessEqual(login.x + login.width, screen[0])
            self.assertLessEqual(login.y + login.height, screen[1])
            wait_for(lambda: any(r.path.startswith("/client/login.shtml") for r in site.requests()), 20,
                     what="the login page")
            wait_for(lambda: desktop.login_page_shaped(find_windows("^ZorvaWindow$")[-1]), 30,
                     what="the login page to show")
            time.sleep(2)

            def scaled(point):
                return login.x + round(point[0] * ratio), login.y + round(point[1] * ratio)

            shot = desktop.read_png(desktop.screenshot(
                os.path.join(tempfile.gettempdir(), f"scaled-{ratio}.png")))
            self.assertEqual(greenish(shot, login), 0, "no see-through green is left")
            # The page shows whole: its account field and its log-in button, where they belong.
            self.assertGreater(min(shot.pixel(*scaled(desktop.ACCOUNT))), 200, "the account field")
            r, g, b = shot.pixel(*scaled(desktop.LOG_IN))
            self.assertTrue(r > 180 and g > 140 and b < 140, f"the gold log-in button: {(r, g, b)}")
            # The tabs answer where they are drawn, and the desktop's browser gets the player's
            # own scale, whatever the launcher runs at.
            click(*scaled(OFFICIAL_SITE))
            app.browser.wait_for_open()
            scale = (env or {}).get("QT_SCALE_FACTOR", "(unset)")
            self.assertEqual(app.browser.environments(), [f"QT_SCALE_FACTOR={scale}"])
            # The close hot spot answers where it is drawn.
            click(*scaled(CLOSE))
            self.assertEqual(app.wait(15), 0, app.stderr())
            self.assertEqual(app.stderr().strip(), note)

    def test_150_percent(self):
        self.run_at(1.5, (2880, 1620), env={"QT_SCALE_FACTOR": "1.5"})

    def test_200_percent_from_the_desktop_settings(self):
        self.run_at(2.0, (3840, 2160), xft_dpi=192)

    def test_200_percent_on_a_screen_too_small_for_it(self):
        # 997x595 at 200 % is 1994x1190: the login window opens at the largest step that fits.
        self.run_at(1.75, (1920, 1080), xft_dpi=192,
                    note="microclient: the login window does not fit the screen at 200 %: "
                         "it opens at 175 %")


if __name__ == "__main__":
    desktop.main()
