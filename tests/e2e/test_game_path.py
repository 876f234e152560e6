"""From the login page to the game and out again, on a virtual desktop against the demo site.

Environment: MICROCLIENT (the launcher), MICROCLIENT_NOLINKS (the same launcher with a link
trailer that holds no "|").
"""
import os
import shutil
import subprocess
import time
from pathlib import Path

import desktop
from desktop import click, find_window, find_windows, key, launch, log_in, wait_for, window_geometry

LAUNCHER = os.environ["MICROCLIENT"]
NOLINKS = os.environ["MICROCLIENT_NOLINKS"]
SITE = desktop.DEMO_SITE

# Window points of the login page (its frame sits at (287, 167) over the login window).
HELP = (805, 492)


def dialog():
    return find_window("^提示$", timeout=10)


def answer(window, name):
    subprocess.run(["xdotool", "windowactivate", "--sync", str(window)], check=False)
    key(name)


class GamePath(desktop.DesktopTestCase):

    def start(self, exe=LAUNCHER):
        # The last test's windows may still be on their way out.
        wait_for(lambda: not find_windows("^(wd|ZorvaWindow|Quillmere|提示)$"), 10, what="a clean desktop")
        self.requests_before = len(self.site.requests())
        app = launch(exe)
        self.addCleanup(app.stop)
        self.login = window_geometry(find_window("^wd$"))
        self.frame = find_window("^ZorvaWindow$")
        # The form lies on the page's opaque panel: once the page is in, it takes clicks.
        self.wait_for_new_request("/client/login.shtml")
        time.sleep(2)
        # The frame's native window may be made anew when its web view joins it: take the newest.
        self.frame = find_windows("^ZorvaWindow$")[-1]
        return app

    def wait_for_new_request(self, prefix):
        wait_for(lambda: any(path.startswith(prefix) for _, path in self.site.requests()[self.requests_before:]),
                 20, what=f"a request for {prefix} on the demo site")

    def log_in(self, account="player1"):
        log_in(self.login, account)
        play = find_window("^Quillmere$", timeout=20)
        wait_for(lambda: window_geometry(play).width == 1920, 10, what="the play window to be maximised")
        self.wait_for_new_request("/game/play.html")
        time.sleep(1.5)  # the title band settles at its maximised width
        return play

    def test_the_login_page_lies_over_its_rectangle(self):
        self.start()
        box = window_geometry(self.frame)
        self.assertEqual(tuple(box), (self.login.x + 287, self.login.y + 167, 576, 355))

    def test_logging_in_hands_over_to_the_maximised_game(self):
        app = self.start()
        play = self.log_in()
        self.assertEqual(tuple(window_geometry(play)), (0, 0, 1920, 1080))
        self.assertEqual(find_windows("^wd$"), [], "the login window is hidden")
        self.assertEqual(find_windows("^ZorvaWindow$"), [], "the login page is hidden")
        self.site.wait_for_request("/game/play.html?client=1&account=player1")
        time.sleep(1)
        games = [path for _, path in self.site.requests()[self.requests_before:] if path.startswith("/game/")]
        self.assertEqual(games, ["/game/play.html?client=1&account=player1"], "the game opened once, in the play window")

        # The title band shows the game page's title in near-white text.
        def title_drawn():
            shot = desktop.read_png(desktop.screenshot("/tmp/game-path-title.png"))
            return any(min(shot.pixel(x, y)) > 200 for x in range(34, 200, 2) for y in range(8, 24, 2))

        wait_for(title_drawn, 10, what="the page title in the title band")
        self.assertTrue(app.running())

    def test_every_close_asks_and_no_keeps_the_game(self):
        app = self.start()
        play = self.log_in()
        click(1920 - 40, 13)  # closebtn
        answer(dialog(), "Escape")
        wait_for(lambda: not find_windows("^提示$"), 5, what="the question to go")
        self.assertTrue(app.running())
        self.assertIn(play, find_windows("^Quillmere$"))

        subprocess.run(["xdotool", "windowactivate", "--sync", str(play)], check=False)
        key("alt+F4")
        answer(dialog(), "Return")  # Yes
        self.assertEqual(app.wait(15), 0)
        self.assertEqual(find_windows("^(wd|ZorvaWindow|Quillmere|提示)$"), [], "no window is left")

    def test_restore_and_maximise_swap_the_size(self):
        self.start()
        play = self.log_in()
        click(1920 - 68, 13)  # restorebtn
        wait_for(lambda: window_geometry(play).width == 1286, 10, what="the restored size")
        box = window_geometry(play)
        self.assertEqual((box.width, box.height), (1286, 768))
        click(*box.point(1286 - 68, 13))  # maxbtn, in the same spot
        wait_for(lambda: window_geometry(play).width == 1920, 10, what="the maximised size")

    def test_refresh_reloads_the_game(self):
        self.start()
        self.log_in()
        click(1920 - 122, 13)  # refreshbtn
        wait_for(lambda: len([p for _, p in self.site.requests()[self.requests_before:]
                              if p.startswith("/game/play.html")]) >= 2, 10, what="the game page to load again")

    def test_a_page_opening_a_new_window_reaches_the_default_browser(self):
        app = self.start()
        click(*self.login.point(*HELP))
        app.browser.wait_for_open(SITE + "/service.htm")
        self.assertTrue(app.running())

    def test_a_trailer_without_separator_gives_an_empty_login_frame(self):
        wait_for(lambda: not find_windows("^(wd|ZorvaWindow|Quillmere|提示)$"), 10, what="a clean desktop")
        before = len(self.site.requests())
        app = launch(NOLINKS)
        self.addCleanup(app.stop)
        find_window("^wd$")
        time.sleep(3)
        self.assertTrue(app.running())
        self.assertEqual(self.site.requests()[before:], [], "the login frame opens nothing")


class GameHistory(desktop.DesktopTestCase):
    """The game page as the first page of its window, whatever the window kept ready for it."""

    @classmethod
    def setUpClass(cls):
        site = desktop.copy_demo_site(cls, "microclient-history-")
        shutil.copyfile(Path(__file__).parent / "history" / "play.html", os.path.join(site, "game", "play.html"))
        super().setUpClass()

    start = GamePath.start
    wait_for_new_request = GamePath.wait_for_new_request
    log_in = GamePath.log_in

    def test_the_game_page_has_no_page_before_it(self):
        self.start()
        # Long enough for anything made ahead after the login page to be there.
        time.sleep(2)
        self.log_in()
        self.wait_for_new_request("/game/still-here")
        games = [path for _, path in self.site.requests()[self.requests_before:] if path.startswith("/game/play")]
        self.assertEqual(len(games), 1, "stepping back left the game page")


if __name__ == "__main__":
    desktop.main()
