"""The game as players play it, on a virtual desktop: sound from the first frame, the game's own
fullscreen, pointer lock, and Chinese typed through an input method. The publisher's game page
(playing/play.html, in a copy of the demo site) tells the site what it could do as
/report/<what>; a stranger's frame inside it, from 127.0.0.2, reports as /report/stranger-<what>.

Environment: MICROCLIENT (the launcher), MICROCLIENT_PACK (the pack tool).
"""
import math
import os
import shutil
import struct
import subprocess
import tempfile
import time
import urllib.parse
import wave

import desktop
from desktop import click, find_window, find_windows, key, launch, log_in, type_text, wait_for, window_geometry

LAUNCHER = os.environ["MICROCLIENT"]
PACK = os.environ["MICROCLIENT_PACK"]
SITE = desktop.DEMO_SITE
HERE = os.path.dirname(os.path.abspath(__file__))
WINDOWS = "^(wd|ZorvaWindow|Quillmere|提示)$"

# Points of the game page (playing/play.html), which starts 2 pixels right of and 32 below the
# play window's corner, or at the screen's corner in fullscreen.
PAGE_IN_WINDOW = (2, 32)
FULLSCREEN_BUTTON = (160, 90)
CHAT = (200, 180)
ARENA = (670, 260)
STRANGER_FRAME = (1230, 260)
PAGE_GREEN = (0x1E, 0x6A, 0x2C)


def write_tone(path, seconds=2):
    """A quiet 440 Hz tone as a WAV file."""
    rate = 22050
    with wave.open(str(path), "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(rate)
        out.writeframes(b"".join(struct.pack("<h", int(3000 * math.sin(2 * math.pi * 440 * i / rate)))
                                 for i in range(rate * seconds)))


class InputMethod:
    """ibus-daemon with its Pinyin engine and its candidate panel on the test desktop, its
    settings in folder; env is what a program needs to type through it."""

    PANEL = "/usr/libexec/ibus-ui-gtk3"
    SETTINGS = "/usr/libexec/ibus-memconf"

    def __init__(self, folder):
        self.config = os.path.join(folder, "ime-config")
        self.env = {"XDG_CONFIG_HOME": self.config, "QT_IM_MODULE": "ibus"}

    def __enter__(self):
        for program in ("ibus-daemon", "ibus", self.PANEL, "/usr/libexec/ibus-engine-libpinyin"):
            if not shutil.which(program):
                raise desktop.HarnessError(f"{program} is missing: scripts/install-deps.sh installs it")
        self.daemon_env = dict(os.environ, XDG_CONFIG_HOME=self.config, GSETTINGS_BACKEND="memory",
                               XDG_CACHE_HOME=os.path.join(self.config, "cache"))
        self.log = open(os.path.join(os.path.dirname(self.config), "ibus.log"), "wb")
        self.daemon = subprocess.Popen(["ibus-daemon", "--replace", "--panel", self.PANEL, "--config",
                                        self.SETTINGS], env=self.daemon_env, stdout=self.log,
                                       stderr=subprocess.STDOUT)
        bus = os.path.join(self.config, "ibus", "bus")
        wait_for(lambda: os.path.isdir(bus) and os.listdir(bus), 15, what="ibus-daemon's address")
        return self

    def choose_pinyin(self):
        """Makes Pinyin the engine of the input field that has the focus."""
        subprocess.run(["ibus", "engine", "libpinyin"], env=self.daemon_env, check=False,
                       capture_output=True, timeout=10)
        time.sleep(0.5)

    def __exit__(self, *exc):
        self.daemon.terminate()
        try:
            self.daemon.wait(10)
        except subprocess.TimeoutExpired:
            self.daemon.kill()
        self.log.close()


def changed(before, after, box):
    """How many pixels in box (left, top, right, bottom) differ between two screenshots."""
    left, top, right, bottom = box
    return sum(before.pixel(x, y)[:3] != after.pixel(x, y)[:3]
               for y in range(top, bottom, 2) for x in range(left, right, 2))


class GameSite(desktop.DesktopTestCase):
    """The demo site with the test's game page, a stranger's site beside it, and what playing on
    them needs."""

    FOLDER_PREFIX = "microclient-playing-"

    @classmethod
    def setUpClass(cls):
        site = desktop.copy_demo_site(cls, "microclient-playing-site-")
        shutil.copyfile(os.path.join(HERE, "playing", "play.html"), os.path.join(site, "game", "play.html"))
        os.makedirs(os.path.join(site, "playing"))
        shutil.copyfile(os.path.join(HERE, "playing", "login-fullscreen.html"),
                        os.path.join(site, "playing", "login-fullscreen.html"))
        write_tone(os.path.join(site, "game", "tone.wav"))
        stranger = tempfile.mkdtemp(prefix="microclient-playing-stranger-")
        cls.addClassCleanup(shutil.rmtree, stranger, True)
        shutil.copyfile(os.path.join(HERE, "playing-stranger", "frame.html"), os.path.join(stranger, "frame.html"))
        write_tone(os.path.join(stranger, "tone.wav"))
        super().setUpClass()
        cls.shots = os.environ.get("MICROCLIENT_SCREENSHOTS", cls.folder)
        cls.stranger = desktop.DemoSite(desktop.DEMO_SITE_PORT, root=stranger, host="127.0.0.2")
        cls.stranger.__enter__()
        cls.addClassCleanup(cls.stranger.__exit__, None, None, None)

    def play(self, account="player1", env=None, type_account=None):
        """Starts the launcher, logs in and waits for the game page; the play window."""
        wait_for(lambda: not find_windows(WINDOWS), 10, what="a clean desktop")
        self.before = len(self.site.requests())
        self.app = launch(LAUNCHER, env=env)
        self.addCleanup(self.app.stop)
        login = window_geometry(find_window("^wd$"))
        wait_for(lambda: any(r.path.startswith("/client/login.shtml") for r in self.site.requests()[self.before:]),
                 20, what="the login page")
        time.sleep(2)
        if type_account is not None:
            type_account(login)
        else:
            log_in(login, account)
        play = find_window("^Quillmere$", timeout=20)
        wait_for(lambda: window_geometry(play).width == desktop.SCREEN[0], 10, what="the play window maximised")
        self.wait_for_report("account-")
        time.sleep(1.5)
        return play

    def reports(self):
        return [urllib.parse.unquote(r.path.split("?", 1)[0][len("/report/"):])
                for r in self.site.requests()[self.before:] if r.path.startswith("/report/")]

    def wait_for_report(self, what, count=1, timeout=15):
        wait_for(lambda: self.reports().count(what) >= count if not what.endswith("-")
                 else any(r.startswith(what) for r in self.reports()), timeout, what=f"the page's report {what}")

    def shot(self, name):
        return desktop.read_png(desktop.screenshot(os.path.join(self.shots, name)))

    def enter_fullscreen(self, window, count=1):
        """Clicks the game's fullscreen button in the maximised window; waits for fullscreen."""
        page = window_geometry(window).point(*PAGE_IN_WINDOW)
        click(page[0] + FULLSCREEN_BUTTON[0], page[1] + FULLSCREEN_BUTTON[1])
        self.wait_for_report("fullscreen-in", count)
        wait_for(lambda: window_geometry(window) == (0, 0) + desktop.SCREEN, 10,
                 what="the play window over the whole screen")
        time.sleep(1)


class Playing(GameSite):

    def test_the_game_plays_sound_at_once_and_a_strangers_frame_only_after_a_click(self):
        self.play()
        for what in ("music-", "context-", "stranger-music-", "stranger-context-"):
            self.wait_for_report(what)
        reports = self.reports()
        self.assertIn("music-playing", reports)
        self.assertIn("context-running", reports)
        self.assertIn("stranger-music-refused-NotAllowedError", reports)
        self.assertIn("stranger-context-suspended", reports)

    def test_pointer_lock_after_a_click_released_by_escape_and_never_for_a_stranger(self):
        play = window_geometry(self.play())
        self.wait_for_report("pointer-refused")  # asked for before any click
        page = play.point(*PAGE_IN_WINDOW)
        click(page[0] + ARENA[0], page[1] + ARENA[1])
        self.wait_for_report("pointer-locked")
        key("Escape")
        self.wait_for_report("pointer-released")
        click(page[0] + STRANGER_FRAME[0], page[1] + STRANGER_FRAME[1])
        self.wait_for_report("stranger-pointer-refused")
        self.assertNotIn("stranger-pointer-locked", self.reports())
        self.assertEqual(self.reports().count("pointer-locked"), 1)

    def test_fullscreen_without_the_band_and_back_maximised_with_it(self):
        window = self.play()
        maximised = window_geometry(window)

        def enter(count):
            self.enter_fullscreen(window, count)

        def back_maximised(name):
            wait_for(lambda: window_geometry(window) == maximised, 10, what="the play window maximised again")
            time.sleep(1)
            self.assertTrue(desktop.band_shown(self.shot(name)), "the title band is back")

        # In by the game's button, out by Escape.
        enter(1)
        shot = self.shot("playing-fullscreen.png")
        self.assertEqual(shot.pixel(desktop.SCREEN[0] // 2, 12)[:3], PAGE_GREEN, "no band in fullscreen")
        key("Escape")
        self.wait_for_report("fullscreen-out", 1)
        back_maximised("playing-after-escape.png")

        # Out by the game's own exitFullscreen (the same button, now at the screen's corner).
        enter(2)
        click(*FULLSCREEN_BUTTON)
        self.wait_for_report("fullscreen-out", 2)
        back_maximised("playing-after-exit.png")

        # Alt+F4 in fullscreen asks; No keeps the game where it was.
        enter(3)
        key("alt+F4")
        question = find_window("^提示$", timeout=10)
        self.shot("playing-fullscreen-question.png")
        subprocess.run(["xdotool", "windowactivate", "--sync", str(question)], check=False)
        key("Escape")
        wait_for(lambda: not find_windows("^提示$"), 5, what="the question to go")
        self.assertTrue(self.app.running())

        # Minimised in fullscreen, it comes back maximised with its band.
        subprocess.run(["xdotool", "windowminimize", "--sync", str(window)], check=False)
        time.sleep(1)
        subprocess.run(["xdotool", "windowactivate", "--sync", str(window)], check=False)
        self.wait_for_report("fullscreen-out", 3)
        back_maximised("playing-after-minimise.png")
        self.assertEqual(self.reports().count("fullscreen-in"), 3)
        self.assertFalse([r for r in self.reports() if r.startswith("fullscreen-refused")])


    def test_the_login_page_never_goes_fullscreen(self):
        wait_for(lambda: not find_windows(WINDOWS), 10, what="a clean desktop")
        self.before = len(self.site.requests())
        _, login = desktop.launch_branded(self, LAUNCHER, PACK,
                                          f"{SITE}/playing/login-fullscreen.html|{SITE}/service.htm", WINDOWS)
        self.wait_for_report("login-ready-without-fullscreen")
        time.sleep(1.5)
        click(*login.point(287 + 288, 167 + 177))  # the page's one button, over all of it
        self.wait_for_report("login-fullscreen-refused-")
        time.sleep(1)
        self.assertFalse({"login-fullscreen-granted", "login-fullscreen-in"} & set(self.reports()))
        self.assertEqual(window_geometry(find_window("^wd$")), login, "the login window stays as it was")

    def type_pinyin(self, pinyin, caret, name):
        """Types pinyin at caret (the screen point of the field just clicked) and picks the first
        candidate; checks that the candidate list opened next to the caret, not in a corner."""
        before = self.shot(name.replace(".png", "-before.png"))
        type_text(pinyin)
        time.sleep(1.5)
        after = self.shot(name)
        x, y = caret
        under_caret = (max(0, x - 100), y + 20, x + 400, y + 120)
        self.assertGreater(changed(before, after, under_caret), 200,
                           "the candidate list opens just under the caret")
        self.assertEqual(changed(before, after, (0, 0, 300, 120)), 0, "nothing opens in the corner")
        key("space")
        time.sleep(0.5)

    def test_chinese_typed_through_an_input_method_reaches_both_pages(self):
        with InputMethod(self.folder) as method:
            def log_in_as_nihao(login):
                click(*login.point(*desktop.ACCOUNT))
                time.sleep(0.5)
                method.choose_pinyin()
                self.type_pinyin("nihao", login.point(*desktop.ACCOUNT), "playing-ime-login.png")
                # IBus 1.5.32 (Debian 13) leaves an empty box of its list under the caret until
                # the focus moves: the password field is clicked to the right of it.
                x, y = desktop.PASSWORD
                click(*login.point(x + 80, y))
                type_text("secret")
                click(*login.point(*desktop.LOG_IN))

            play = window_geometry(self.play(env=method.env, type_account=log_in_as_nihao))
            self.assertIn("account-你好", self.reports())
            page = play.point(*PAGE_IN_WINDOW)
            chat = (page[0] + CHAT[0], page[1] + CHAT[1])
            # Pinyin stays chosen from the login, as for a player: the game's field has to reach
            # the input method by itself, or the list opens at the login window's last caret.
            click(*chat)
            time.sleep(0.5)
            self.type_pinyin("youxi", (chat[0] - 140, chat[1]), "playing-ime-game.png")
            key("Return")
            self.wait_for_report("chat-游戏")


class PlayingWithTray(GameSite):
    TRAY = True

    def test_the_tray_menu_asks_over_the_fullscreen_game(self):
        window = self.play()
        maximised = window_geometry(window)
        icons = wait_for(desktop.tray_icons, 10, what="the icon in the tray")
        self.enter_fullscreen(window)
        self.assertEqual(len(desktop.tray_icons()), 1, "the icon stays")
        # The panel lies under the game now: the right click is sent to the icon itself, as a
        # panel the player brings up by keyboard passes it on.
        before = find_windows(".", visible=True)
        subprocess.run(["xdotool", "click", "--window", str(icons[0][0]), "3"], check=True)
        menus = wait_for(lambda: [w for w in find_windows(".", visible=True) if w not in before], 5,
                         what="the tray menu")
        menu = window_geometry(menus[0])
        self.shot("playing-fullscreen-tray-menu.png")
        click(menu.x + menu.width // 2, menu.y + desktop.QUIT_ROW)
        question = find_window("^提示$", timeout=10)
        self.shot("playing-fullscreen-tray-question.png")
        subprocess.run(["xdotool", "windowactivate", "--sync", str(question)], check=False)
        key("Escape")  # No
        wait_for(lambda: not find_windows("^提示$"), 5, what="the question to go")
        self.assertTrue(self.app.running())
        self.assertEqual(window_geometry(window), (0, 0) + desktop.SCREEN, "the game stays in fullscreen")
        subprocess.run(["xdotool", "windowactivate", "--sync", str(window)], check=False)
        key("Escape")
        self.wait_for_report("fullscreen-out")
        wait_for(lambda: window_geometry(window) == maximised, 10, what="the play window maximised again")


if __name__ == "__main__":
    desktop.main()
