"""Faults around the launcher: the web engine's page process dying, the site going away.

Environment: MICROCLIENT (the launcher).
"""
import os
import signal
import time
import unittest
from pathlib import Path

import desktop
from desktop import click, find_window, find_windows, launch, log_in, wait_for, window_geometry

LAUNCHER = os.environ["MICROCLIENT"]
WINDOWS = "^(wd|ZorvaWindow|Quillmere|提示)$"
# The login page's frame over the login window.
FRAME = (287, 167)


def page_processes(group):
    """The engine's page (renderer) processes of the launcher's process group."""
    found = []
    for pid in desktop.process_group(group):
        try:
            if b"--type=renderer" in Path(f"/proc/{pid}/cmdline").read_bytes():
                found.append(pid)
        except OSError:
            continue
    return found


class Faults(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.desktop = desktop.VirtualDesktop()
        cls.desktop.__enter__()

    @classmethod
    def tearDownClass(cls):
        cls.desktop.__exit__(None, None, None)

    def setUp(self):
        wait_for(lambda: not find_windows(WINDOWS), 10, what="a clean desktop")
        self.site = desktop.DemoSite(desktop.DEMO_SITE_PORT)
        self.site.__enter__()
        self.addCleanup(lambda: self.site.__exit__(None, None, None))

    def start(self):
        before = len(self.site.requests())
        app = launch(LAUNCHER)
        self.addCleanup(app.stop)
        self.login = window_geometry(find_window("^wd$"))
        self.wait_for_requests("/client/login.shtml", before, 1)
        time.sleep(2)
        return app

    def login_requests(self, since=0):
        return len([r for r in self.site.requests()[since:] if r.path.startswith("/client/login.shtml")])

    def wait_for_requests(self, prefix, since, count, timeout=20):
        wait_for(lambda: len([r for r in self.site.requests()[since:] if r.path.startswith(prefix)]) >= count,
                 timeout, what=f"{count} request(s) for {prefix}")

    def kill_pages(self, app):
        pages = wait_for(lambda: page_processes(app.pid), 10, what="a page process")
        for pid in pages:
            os.kill(pid, signal.SIGKILL)
        return pages

    def test_a_killed_page_process_brings_the_page_back(self):
        app = self.start()
        before = len(self.site.requests())
        killed = self.kill_pages(app)
        self.wait_for_requests("/client/login.shtml", before, 1)
        self.assertTrue(app.running(), "the launcher outlives its page process")
        wait_for(lambda: set(page_processes(app.pid)) - set(killed), 10, what="a new page process")
        # The page is in again once the frame takes its shape; then logging in still hands over.
        # The frame may be mapped anew as its page comes back: wait for it, then take the newest.
        frame = wait_for(lambda: find_windows("^ZorvaWindow$"), 10, what="the login frame")[-1]
        wait_for(lambda: desktop.login_page_shaped(frame), 20, what="the login page again")
        time.sleep(2.5)  # as after a first start: the page takes clicks once it is laid out
        log_in(self.login)
        find_window("^Quillmere$", timeout=20)

    def test_a_page_process_that_keeps_dying_gets_a_page_to_try_again(self):
        app = self.start()
        frame = find_window("^ZorvaWindow$")
        for loss in range(4):
            before = len(self.site.requests())
            self.kill_pages(app)
            if loss < 3:
                # Reloaded: wait for it, as a busy machine may take longer than the pause below.
                self.wait_for_requests("/client/login.shtml", before, 1)
            time.sleep(2)
        self.assertTrue(app.running())
        # The fourth loss in a minute shows the retry page: a plain panel, no see-through green.
        wait_for(lambda: desktop.shape_extents(frame).startswith("576x355"), 10, what="the retry page")
        self.assertEqual(self.login_requests(before), 0, "no fourth reload")
        # Its link, in the middle of the page, brings the login page back (from the cache, it may
        # be): the frame is see-through again where the page is green.
        click(*self.login.point(FRAME[0] + 288, FRAME[1] + 190))
        wait_for(lambda: desktop.login_page_shaped(frame), 20, what="the login page again")
        self.assertTrue(app.running())

    def test_the_site_going_away_mid_game_leaves_the_game_running(self):
        app = self.start()
        log_in(self.login)
        play = find_window("^Quillmere$", timeout=20)
        wait_for(lambda: window_geometry(play).width == 1920, 10, what="the maximised game")
        time.sleep(2)
        self.site.__exit__(None, None, None)
        click(1920 - 122, 13)  # refresh, with nobody serving
        time.sleep(3)
        self.assertTrue(app.running())
        self.assertIn(play, find_windows("^Quillmere$"))
        # The site comes back; refresh brings the game back.
        self.site = desktop.DemoSite(desktop.DEMO_SITE_PORT)
        self.site.__enter__()
        click(1920 - 122, 13)
        self.wait_for_requests("/game/play.html", 0, 1)
        self.assertTrue(app.running())


if __name__ == "__main__":
    desktop.main()
