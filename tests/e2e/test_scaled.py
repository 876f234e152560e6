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

    def run_at(self, ratio, screen, env=None, xft_dpi=None):
        with desktop.VirtualDesktop(size=screen), desktop.DemoSite(desktop.DEMO_SITE_PORT) as site:
            if xft_dpi:
                subprocess.run(["xrdb", "-merge"], input=f"Xft.dpi: {xft_dpi}\n", text=True, check=True)
            app = launch(LAUNCHER, env=env or {})
            self.addCleanup(app.stop)
            login = window_geometry(find_window("^wd$", timeout=20))
            self.assertEqual((login.width, login.height),
                             tuple(round(side * ratio) for side in LOGIN_SIZE), "drawn at the scaled size")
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
            # The close hot spot answers where it is drawn.
            click(*scaled(CLOSE))
            self.assertEqual(app.wait(15), 0, app.stderr())

    def test_150_percent(self):
        self.run_at(1.5, (2880, 1620), env={"QT_SCALE_FACTOR": "1.5"})

    def test_200_percent_from_the_desktop_settings(self):
        self.run_at(2.0, (3840, 2160), xft_dpi=192)


if __name__ == "__main__":
    desktop.main()
