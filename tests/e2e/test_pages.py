"""Hostile or broken pages in the launcher's two browsers, on a virtual desktop against the demo
site: each test gives a copy of the launcher its own login page through the link trailer.

Environment: MICROCLIENT (the launcher), MICROCLIENT_PACK (the pack tool).
"""
import os
import subprocess
import time
import urllib.parse

import desktop
from desktop import click, find_window, find_windows, wait_for, window_geometry

LAUNCHER = os.environ["MICROCLIENT"]
PACK = os.environ["MICROCLIENT_PACK"]
SITE = desktop.DEMO_SITE
WINDOWS = "^(wd|ZorvaWindow|Quillmere|提示)$"
CLOSE = (845, 149)  # the login window's close hot spot


class Pages(desktop.DesktopTestCase):
    FOLDER_PREFIX = "microclient-pages-"

    def start(self, login_page):
        """A copy of the launcher whose login page is login_page (a path of the demo site)."""
        self.before = len(self.site.requests())
        app, self.login = desktop.launch_branded(self, LAUNCHER, PACK,
                                                 f"{SITE}{login_page}|{SITE}/service.htm", WINDOWS)
        return app

    def requests(self, prefix):
        return [r.path for r in self.site.requests()[self.before:] if r.path.startswith(prefix)]

    def assert_closes(self, app):
        """The launcher still answers: its close hot spot ends it with code 0."""
        subprocess.run(["xdotool", "windowactivate", "--sync", str(find_window("^wd$"))], check=False)
        click(*self.login.point(*CLOSE))
        self.assertEqual(app.wait(15), 0)

    def test_a_page_that_navigates_in_a_loop_leaves_the_launcher_answering(self):
        app = self.start("/faults/loop.html")
        wait_for(lambda: len(self.requests("/faults/loop.html")) > 20, 20, what="the page to loop")
        self.assert_closes(app)

    def test_a_redirect_to_the_keyword_address_hands_over(self):
        target = urllib.parse.quote("/game/play.html?client=1&from=redirect", safe="")
        self.start("/faults/go.html?to=" + urllib.parse.quote(f"/faults/redirect?to={target}", safe=""))
        find_window("^Quillmere$", timeout=20)
        wait_for(lambda: self.requests("/game/"), 20, what="the game page")
        self.assertEqual(self.requests("/game/"), ["/game/play.html?client=1&from=redirect"])
        self.assertEqual(find_windows("^wd$"), [], "the login stage is hidden")

    def test_the_title_band_shows_the_title_before_the_page_has_loaded(self):
        self.start("/faults/go.html?to=" + urllib.parse.quote("/faults/slowtitle.html?client=1", safe=""))
        play = find_window("^Quillmere$", timeout=20)
        wait_for(lambda: self.requests("/faults/stall"), 20, what="the picture that never comes")

        def band():
            shot = desktop.read_png(desktop.screenshot(os.path.join(self.folder, "band.png")))
            g = window_geometry(play)
            return [shot.pixel(g.x + x, g.y + y) for x in range(34, 400, 2) for y in range(8, 24, 2)]

        def written(pixels):
            return any(min(p) > 200 for p in pixels)  # near-white text on the band

        first = wait_for(lambda: (lambda b: b if written(b) else None)(band()), 8, what="the title")
        # The page's later title replaces it, the picture still not in.
        wait_for(lambda: (lambda b: written(b) and b != first)(band()), 8, what="the later title")
        self.assertEqual(len(self.requests("/faults/stall")), 1)

    def test_a_keyword_address_in_a_frame_never_hands_over(self):
        app = self.start("/faults/frame.html")
        wait_for(lambda: self.requests("/faults/frame.html"), 20, what="the page")
        time.sleep(3)
        self.assertEqual(find_windows("^Quillmere$"), [])
        self.assertEqual(self.requests("/game/"), [], "the frame's request was stopped")
        self.assert_closes(app)

    def test_a_page_opening_many_windows_without_a_click_opens_none(self):
        app = self.start("/faults/windows.html")
        wait_for(lambda: self.requests("/faults/windows.html"), 20, what="the page")
        time.sleep(3)
        self.assertEqual(app.browser.opened(), [])
        self.assertTrue(app.running())
        self.assert_closes(app)

    def test_an_enormous_title_is_shown_cut_in_the_title_band(self):
        app = self.start("/faults/go.html?to=" + urllib.parse.quote("/faults/title.html?client=1", safe=""))
        play = find_window("^Quillmere$", timeout=20)
        wait_for(lambda: self.requests("/faults/title.html"), 20, what="the title page")
        time.sleep(3)
        self.assertTrue(app.running())
        self.assertIn(play, find_windows("^Quillmere$"))
        # The launcher holds the title once, not by the thousand.
        self.assertLess(desktop.resident_kib(app.pid), 400 * 1024)
        shot = desktop.read_png(desktop.screenshot(os.path.join(self.folder, "title.png")))
        drawn = [x for x in range(34, 400, 2) if min(shot.pixel(x, 16)) > 150]
        self.assertTrue(drawn, "title text drawn in the band")

    def test_a_page_that_never_finishes_loading_leaves_the_launcher_answering(self):
        app = self.start("/faults/stall")
        wait_for(lambda: self.requests("/faults/stall"), 20, what="the stalled page")
        time.sleep(2)
        self.assert_closes(app)


if __name__ == "__main__":
    desktop.main()
