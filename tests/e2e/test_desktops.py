"""The launcher on desktops as players have them: no display, Wayland sessions, and the desktop
asking it to end (SIGTERM, SIGINT, SIGHUP).

Environment: MICROCLIENT (the launcher).
"""
import glob
import os
import signal
import sqlite3
import subprocess
import tempfile
import time

import desktop
from desktop import click, find_window, find_windows, launch, log_in, wait_for, window_geometry

LAUNCHER = os.environ["MICROCLIENT"]
WINDOWS = "^(wd|ZorvaWindow|Quillmere|提示)$"
REMEMBER = (615, 394)  # the login page's "remember me" box, in the login window
CLOSE = (1920 - 40, 13)  # the play window's close button, maximised


class Desktops(desktop.DesktopTestCase):

    def launch(self, **env):
        wait_for(lambda: not find_windows(WINDOWS), 10, what="a clean desktop")
        app = launch(LAUNCHER, env=env)
        self.addCleanup(app.stop)
        return app

    def start(self, **env):
        """The launcher with its login page in place."""
        before = len(self.site.requests())
        app = self.launch(**env)
        self.login = window_geometry(find_window("^wd$", timeout=20))
        wait_for(lambda: any(r.path.startswith("/client/login.shtml") for r in self.site.requests()[before:]),
                 20, what="the login page")
        frame = find_window("^ZorvaWindow$")
        wait_for(lambda: desktop.login_page_shaped(frame), 20, what="the login page to show")
        time.sleep(1.5)
        return app

    def log_in_remembered(self, account):
        """Logs in with "remember me" ticked once the page takes typing."""
        log_in(self.login, account=account, press=False)
        click(*self.login.point(*REMEMBER))
        click(*self.login.point(*desktop.LOG_IN))

    def assert_refused(self, app, message):
        code = app.wait(20)
        self.assertEqual(code, 1, app.stderr())
        self.assertIn(message, app.stderr())
        self.assertEqual(len(app.stderr().strip().splitlines()), 1, app.stderr())

    def test_without_a_display_it_says_which_variable_to_set(self):
        cases = [
            ({"DISPLAY": None, "WAYLAND_DISPLAY": None}, "set DISPLAY to an X11 display"),
            ({"DISPLAY": ":97", "WAYLAND_DISPLAY": None}, 'cannot open the X11 display ":97"'),
            ({"DISPLAY": None, "WAYLAND_DISPLAY": "wayland-0", "XDG_SESSION_TYPE": "wayland"},
             "this Wayland session has no X11 display (XWayland)"),
        ]
        for env, message in cases:
            with self.subTest(env=env):
                self.assert_refused(self.launch(**env), message)

    def test_a_wayland_session_runs_it_on_x11_and_says_so_once(self):
        for extra in ({}, {"QT_QPA_PLATFORM": "wayland"}):
            with self.subTest(extra=extra):
                app = self.start(WAYLAND_DISPLAY="wayland-0", XDG_SESSION_TYPE="wayland", **extra)
                lines = app.stderr().strip().splitlines()
                self.assertEqual(len(lines), 1, app.stderr())
                self.assertIn("Wayland session: running on its X11 display", lines[0])
                log_in(self.login)
                find_window("^Quillmere$", timeout=20)
                os.kill(app.pid, signal.SIGTERM)
                self.assertEqual(app.wait(20), 0)
                app.stop()

    def test_the_desktop_ending_it_is_a_normal_quit(self):
        for signum in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
            with self.subTest(signal=signum.name):
                app = self.start()
                os.kill(app.pid, signum)
                self.assertEqual(app.wait(20), 0, app.stderr())
                self.assertEqual(find_windows("^提示$"), [], "no exit question")
                app.stop()

    def test_ending_it_under_the_exit_question_quits_without_an_answer(self):
        app = self.start()
        log_in(self.login)
        play = find_window("^Quillmere$", timeout=20)
        wait_for(lambda: window_geometry(play).width == 1920, 10, what="the play window to be maximised")
        time.sleep(1.5)  # the title band settles at its maximised width
        click(*CLOSE)
        find_window("^提示$", timeout=10)
        os.kill(app.pid, signal.SIGTERM)
        self.assertEqual(app.wait(20), 0, app.stderr())

    def test_the_exit_questions_buttons_speak_the_players_language(self):
        shots = {}
        for lang in ("zh_CN.UTF-8", "C.UTF-8"):
            app = self.start(LANG=lang, LC_ALL=None, LC_MESSAGES=None, LANGUAGE=None)
            log_in(self.login)
            play = find_window("^Quillmere$", timeout=20)
            wait_for(lambda: window_geometry(play).width == 1920, 10, what="the maximised game")
            time.sleep(1.5)
            click(*CLOSE)
            # By the name a window manager shows (_NET_WM_NAME): the legacy name follows the locale.
            question = window_geometry(wait_for(
                lambda: [w for w in find_windows(".") if desktop.window_name(w) == "提示"][:1], 10,
                what="the exit question")[0])
            time.sleep(0.5)
            path = desktop.screenshot(os.path.join(tempfile.gettempdir(), f"question-{lang}.png"))
            shot = desktop.read_png(path)
            shots[lang] = [shot.pixel(x, y)
                           for x in range(question.x, question.x + question.width, 2)
                           for y in range(question.y + question.height * 2 // 3,
                                          question.y + question.height, 2)]
            os.kill(app.pid, signal.SIGTERM)
            self.assertEqual(app.wait(20), 0)
            app.stop()
        # The same question, the same box: only the buttons' words differ (是/否 against Yes/No).
        self.assertNotEqual(shots["zh_CN.UTF-8"], shots["C.UTF-8"])

    def test_typing_right_after_start_goes_into_the_login_page(self):
        app = self.start()
        before = len(self.site.requests())
        desktop.type_text("keys1")  # into the field the page focuses, with no click first
        desktop.key("Tab")
        desktop.type_text("secret")
        desktop.key("Return")
        find_window("^Quillmere$", timeout=20)
        self.site.wait_for_request("/game/play.html?client=1&account=keys1")
        self.assertTrue(app.running())
        self.assertGreater(len(self.site.requests()), before)

    def test_alt_f4_in_the_login_page_ends_the_launcher(self):
        app = self.start()
        click(*self.login.point(*desktop.ACCOUNT))
        desktop.key("alt+F4")
        self.assertEqual(app.wait(15), 0, app.stderr())

    def test_a_second_copy_keeps_a_login_of_its_own(self):
        first = self.start()
        self.log_in_remembered("first")
        find_window("^Quillmere$", timeout=20)
        # The second copy shares the player's folders, as two starts from one desktop do.
        shared = {name: first.env[name] for name in
                  ("XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_CONFIG_HOME", "XDG_RUNTIME_DIR")}
        before = len(self.site.requests())
        second = launch(LAUNCHER, env=shared)
        self.addCleanup(second.stop)
        wait_for(lambda: any(r.path.startswith("/client/login.shtml") for r in self.site.requests()[before:]),
                 20, what="the second copy's login page")
        frame = find_window("^ZorvaWindow$")
        wait_for(lambda: desktop.login_page_shaped(frame), 20, what="the second login page to show")
        time.sleep(1.5)
        self.log_in_remembered("second")
        self.site.wait_for_request("/game/play.html?client=1&account=second")
        for app in (first, second):
            os.kill(app.pid, signal.SIGTERM)
            self.assertEqual(app.wait(20), 0, app.stderr())
        accounts = {}
        for store in glob.glob(str(first.folder / "data" / "**" / "Cookies"), recursive=True):
            with sqlite3.connect(store) as db:
                rows = db.execute("SELECT value FROM cookies WHERE name = 'quillmere_account'").fetchall()
            accounts[os.path.basename(os.path.dirname(store))] = [value for value, in rows]
        self.assertEqual(sorted(accounts.values()), [["first"], ["second"]], accounts)
        names = sorted(accounts)
        self.assertEqual(names[1], names[0] + ".2", "the second copy's profile is the next one")

    def test_the_login_page_goes_and_comes_with_its_window(self):
        app = self.start()
        login = find_window("^wd$")
        frame = find_window("^ZorvaWindow$")
        placed = window_geometry(frame)
        xprop = subprocess.run(["xprop", "-id", str(frame), "_NET_WM_STATE", "WM_TRANSIENT_FOR"],
                               capture_output=True, text=True, check=True).stdout
        self.assertIn("_NET_WM_STATE_SKIP_TASKBAR", xprop)
        self.assertIn("_NET_WM_STATE_SKIP_PAGER", xprop)
        self.assertIn(hex(login), xprop, "transient for the login window")
        ways = [
            (["windowminimize", "--sync"], ["windowactivate", "--sync"]),  # the window manager
            (["windowunmap", "--sync"], ["windowmap", "--sync"]),  # another program
        ]
        for away, back in ways:
            with self.subTest(away=away[0]):
                subprocess.run(["xdotool", *away, str(login)], check=True)
                wait_for(lambda: not find_windows("^ZorvaWindow$"), 10, what="the page to go")
                time.sleep(1)
                self.assertEqual(find_windows("^ZorvaWindow$"), [], "the page stays away")
                subprocess.run(["xdotool", *back, str(login)], check=True)
                frame = wait_for(lambda: find_windows("^ZorvaWindow$")[-1:], 10, what="the page")[0]
                wait_for(lambda: window_geometry(frame) == placed, 10, what="the page in its place")
                wait_for(lambda: desktop.login_page_shaped(frame), 20, what="the page to show")
        # Clicks on the artwork and the painted tabs leave the page over the artwork.
        for point in ((520, 80), (500, 195), (575, 470)):
            click(*window_geometry(login).point(*point))
        time.sleep(1)
        shot = desktop.read_png(desktop.screenshot(os.path.join(tempfile.gettempdir(), "after-clicks.png")))
        field = shot.pixel(*window_geometry(login).point(*desktop.ACCOUNT))
        self.assertGreater(min(field), 200, f"the account field shows, not the artwork: {field}")
        self.assertTrue(app.running())

    def test_what_the_page_stored_just_before_survives(self):
        app = self.start()
        self.log_in_remembered("rememberme")
        find_window("^Quillmere$", timeout=20)
        os.kill(app.pid, signal.SIGTERM)  # seconds after the page set its cookie
        self.assertEqual(app.wait(20), 0, app.stderr())
        stores = glob.glob(str(app.folder / "data" / "**" / "Cookies"), recursive=True)
        self.assertEqual(len(stores), 1, stores)
        with sqlite3.connect(stores[0]) as db:
            rows = db.execute("SELECT value FROM cookies WHERE name = 'quillmere_account'").fetchall()
        self.assertEqual(rows, [("rememberme",)])


if __name__ == "__main__":
    desktop.main()
