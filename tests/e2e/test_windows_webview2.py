"""The Windows client on WebView2, under Wine on a virtual desktop, against the project's own
stand-in runtime (tests/webview2-standin): no WebView2 runtime of Microsoft's exists here, so what
is shown is what the client does with the runtime's interfaces and events, never how Microsoft's
runtime draws a page.

The stand-in is installed both ways the client finds a runtime: as the installed Evergreen runtime
(its registry value and folder in the prefix) and as WebView2Loader.dll beside the client. Its
pages paint a colour and follow directives written in them (tests/e2e/webview2/); it logs every
call and event to MICROCLIENT_STANDIN_LOG, which the tests read.

Environment: MICROCLIENT_WINDOWS (the 64-bit client), MICROCLIENT_WINDOWS_WEBVIEW2_ONLY and
MICROCLIENT_WINDOWS_WEBBROWSER_ONLY (clients whose configuration fixes the engine),
MICROCLIENT_STANDIN (the stand-in DLL), MICROCLIENT_STANDIN_INSTALL (its installer script),
MICROCLIENT_PACK, WINE, MICROCLIENT_WINEPREFIX.
"""
import importlib.util
import os
import shutil
import subprocess
import time

import desktop
from desktop import click, find_window, find_windows, key, launch, wait_for, window_geometry

LAUNCHER = os.environ["MICROCLIENT_WINDOWS"]
WEBVIEW2_ONLY = os.environ["MICROCLIENT_WINDOWS_WEBVIEW2_ONLY"]
WEBBROWSER_ONLY = os.environ["MICROCLIENT_WINDOWS_WEBBROWSER_ONLY"]
STANDIN = os.environ["MICROCLIENT_STANDIN"]
PACK = os.environ["MICROCLIENT_PACK"]
WINE = os.environ["WINE"]
PREFIX = os.environ["MICROCLIENT_WINEPREFIX"]
HERE = os.path.dirname(os.path.abspath(__file__))
PAGES = os.path.join(HERE, "webview2")
SITE = desktop.DEMO_SITE
WINDOWS = "^(wd|ZorvaWindow|Quillmere|提示|Duilib|StandInPopup|StandInDialog)$"

_spec = importlib.util.spec_from_file_location("install_standin",
                                               os.environ["MICROCLIENT_STANDIN_INSTALL"])
install_standin = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(install_standin)

# Client points of the shipped configuration and artwork.
OFFICIAL_SITE = (380, 195)
LOGIN_PAGE = (287, 167, 863, 522)
# The login page's own colours (login.html): its panel, and its top band in the key colour.
PANEL = (0x20, 0x30, 0x50)
KEY_GREEN = (0, 255, 0)
BACKGROUND = (0x33, 0x66, 0x99)


WINE_PREFIX = desktop.WinePrefix(PREFIX, WINE)


def prepare_prefix():
    WINE_PREFIX.prepare("microclient-webview2-tests-1")


class StandInLog:
    """The stand-in's log of one run."""

    def __init__(self, path):
        self.path = path

    def lines(self):
        try:
            with open(self.path, encoding="utf-8", errors="replace") as file:
                return file.read().splitlines()
        except FileNotFoundError:
            return []

    def having(self, text):
        return [line for line in self.lines() if text in line]

    def wait_for(self, text, timeout=30):
        return wait_for(lambda: self.having(text), timeout, what=f"{text!r} in the stand-in's log")


class WebView2Client(desktop.DesktopTestCase):
    FOLDER_PREFIX = "microclient-webview2-"

    @classmethod
    def setUpClass(cls):
        site = desktop.copy_demo_site(cls, "microclient-webview2-site-")
        shutil.copytree(PAGES, os.path.join(site, "wv2"))
        super().setUpClass()
        prepare_prefix()
        subprocess.run(["xsetroot", "-solid", "#%02x%02x%02x" % BACKGROUND], check=True)
        cls.shots = os.environ.get("MICROCLIENT_SCREENSHOTS", cls.folder)

    def setUp(self):
        super().setUp()
        install_standin.remove(PREFIX, WINE)

    def install_runtime(self):
        install_standin.install_runtime(STANDIN, PREFIX, WINE)
        self.addCleanup(install_standin.remove, PREFIX, WINE)

    def branded(self, entry, name=None, exe=LAUNCHER, loader=False):
        """A copy of the client whose login entry is entry (a path on the site), in a folder of
        its own; with the stand-in beside it as WebView2Loader.dll when loader."""
        name = name or f"microclient-{self.id().rsplit('.', 1)[-1]}.exe"
        where = os.path.join(self.folder, name.rsplit(".", 1)[0])
        os.makedirs(where, exist_ok=True)
        client = desktop.client_with_links(exe, PACK, where, name,
                                           f"{SITE}{entry}|{SITE}/service.htm")
        if loader:
            install_standin.install_loader(STANDIN, client)
        return client

    def start(self, exe, log_name="standin", **environment):
        wait_for(lambda: not find_windows(WINDOWS), 20, what="a clean desktop")
        # One log for each run of each case: the class's folder is shared.
        case = self.id().rsplit(".", 1)[-1]
        log = StandInLog(os.path.join(self.folder, f"{case}-{log_name}.log"))
        environment = dict(WINE_PREFIX.environment(), MICROCLIENT_STANDIN_LOG=log.path,
                           MICROCLIENT_LOGGING="microclient.web", **environment)
        app = launch(WINE, exe, env=environment)
        self.addCleanup(self.stop, app)
        return app, log

    def stop(self, app):
        app.stop()
        subprocess.run(["wineserver", "-k"], env=dict(os.environ, **WINE_PREFIX.environment()),
                       check=False, timeout=60)

    def screenshot(self, name):
        return desktop.read_png(desktop.screenshot(os.path.join(self.shots, name)))

    def quit_through_the_exit_question(self, app, window="^Quillmere$"):
        subprocess.run(["xdotool", "windowactivate", "--sync", str(find_window(window))],
                       check=False)
        key("alt+F4")
        find_window("^提示$", timeout=20)
        self.assertTrue(app.running(), "nothing ends before the answer")
        key("Return")  # yes
        self.assertEqual(app.wait(20), 0, app.stderr())

    def test_login_page_is_see_through_at_its_key_colour_and_the_tabs_take_clicks(self):
        self.install_runtime()
        app, log = self.start(self.branded("/wv2/login.html"))
        log.wait_for("event NavigationCompleted")
        self.assertTrue(log.having(f"Navigate {SITE}/wv2/login.html"), log.lines())
        box = window_geometry(find_window("^wd$", timeout=30))
        # The page's frame is a window the login window owns, so Windows keeps it above; openbox
        # under Wine stacks it below once the login window is activated. Raised here as Windows
        # would have it: what is tested is its shape and what shows through it.
        subprocess.run(["xdotool", "windowraise", str(find_window("^ZorvaWindow$"))], check=False)
        time.sleep(2)  # the shape is taken again as the page settles
        shot = self.screenshot("webview2-login.png")
        left, top, right, bottom = LOGIN_PAGE
        panel = shot.commonest(*box.point(left + 100, top + 150), *box.point(left + 200, top + 250))
        self.assertEqual(panel, PANEL, "the page's panel shows in the login window")
        band = shot.commonest(*box.point(left + 10, top + 5), *box.point(right - 10, top + 55))
        self.assertNotIn(band, (KEY_GREEN, PANEL), "under the key-coloured band: the artwork")
        self.assertNotEqual(shot.pixel(*box.point(*OFFICIAL_SITE)), KEY_GREEN)
        click(*box.point(*OFFICIAL_SITE))
        app.browser.wait_for_open(SITE + "/", timeout=20)
        self.assertTrue(app.running())
        self.assertTrue(log.having("put_DefaultBackgroundColor"), "a see-through background")
        self.assertTrue(log.having("CapturePreview"), "the shape comes from the page's pixels")

    def test_keyword_hands_over_titles_the_band_and_quits_with_code_0(self):
        # The publisher's copy of the loader beside the client, as the other way in.
        app, log = self.start(self.branded("/wv2/hands-over.html", loader=True))
        log.wait_for("event NavigationStarting")
        play = window_geometry(find_window("^Quillmere$", timeout=30))
        wait_for(lambda: not find_windows("^wd$"), 10, what="the login window to go")
        self.assertEqual((play.width, play.height), desktop.SCREEN, "maximised")
        log.wait_for(f"Navigate {SITE}/wv2/game.html?client=1")
        handed = [line for line in log.lines() if "game.html?client=1" in line]
        self.assertTrue(any(line.startswith("put_Cancel 1") for line in log.lines()),
                        "the login page's navigation to the game is cancelled")
        self.assertTrue(handed, log.lines())
        log.wait_for("event DocumentTitleChanged")
        time.sleep(1)
        shot = self.screenshot("webview2-play.png")
        page = shot.commonest(play.width // 2 - 50, play.height // 2 - 50,
                              play.width // 2 + 50, play.height // 2 + 50)
        self.assertEqual(page, (0x40, 0x20, 0x60), "the game's page fills the play window")
        self.assertTrue(desktop.band_shown(shot), "the title band across the top")
        self.assertTrue(log.having("MoveFocus"), "the game's page takes the keys without a click")
        self.quit_through_the_exit_question(app)

    def test_windows_permissions_sound_and_boxes_follow_the_rules(self):
        self.install_runtime()
        app, log = self.start(self.branded("/wv2/asks.html"))
        log.wait_for("newwindow https://stranger.test/ad.html")
        self.assertTrue(log.having("newwindow https://stranger.test/ad.html handled=1"),
                        log.lines())
        self.assertEqual(find_windows("^StandInPopup$"), [], "no window of the engine's own")
        log.wait_for("permission geolocation ->")
        self.assertTrue(log.having("permission geolocation -> deny"), log.lines())
        log.wait_for("permission autoplay ->")
        self.assertTrue(log.having("permission autoplay -> allow"),
                        "the publisher's page plays sound without a click")
        box = find_window("上的网页显示$", timeout=20)
        self.assertEqual(find_windows("^StandInDialog$"), [], "no box of the engine's own")
        subprocess.run(["xdotool", "windowactivate", "--sync", str(box)], check=False)
        key("Return")
        log.wait_for("Deferral Complete")
        self.assertTrue(log.having("dialog alert accepted=1"), log.lines())
        self.assertTrue(app.running())

    def test_fullscreen_takes_the_screen_and_escape_gives_it_back(self):
        self.install_runtime()
        app, log = self.start(self.branded("/wv2/fullscreen.html?client=1"))
        find_window("^Quillmere$", timeout=30)
        log.wait_for("event ContainsFullScreenElementChanged")
        time.sleep(1)
        play = window_geometry(find_window("^Quillmere$"))
        self.assertEqual((play.x, play.y, play.width, play.height), (0, 0, *desktop.SCREEN))
        shot = self.screenshot("webview2-fullscreen.png")
        self.assertFalse(desktop.band_shown(shot), "the page covers the title band")
        key("Escape")
        log.wait_for("exitFullscreen")
        wait_for(lambda: desktop.band_shown(self.screenshot("webview2-after-fullscreen.png")), 10,
                 what="the title band back")
        self.assertTrue(app.running())

    def test_a_crashed_page_comes_back(self):
        self.install_runtime()
        app, log = self.start(self.branded("/wv2/crashes.html?client=1"))
        log.wait_for("event ProcessFailed")
        log.wait_for("Reload", timeout=20)
        # It keeps crashing: the player gets the launcher's page to try again from.
        log.wait_for("NavigateToString", timeout=60)
        self.assertTrue(app.running())

    def test_two_copies_keep_two_profiles(self):
        self.install_runtime()
        exe = self.branded("/wv2/login.html")
        first, first_log = self.start(exe, "first")
        first_log.wait_for("event NavigationCompleted")
        second_log = StandInLog(os.path.join(self.folder, "two-copies-second.log"))
        second = launch(WINE, exe, env=dict(WINE_PREFIX.environment(),
                                            MICROCLIENT_STANDIN_LOG=second_log.path,
                                            MICROCLIENT_LOGGING="microclient.web"))
        self.addCleanup(second.stop)
        second_log.wait_for("event NavigationCompleted")
        folders = [log.having("environment ")[0].split(" ", 1)[1]
                   for log in (first_log, second_log)]
        self.assertNotEqual(folders[0], folders[1])
        self.assertFalse(any("failed" in folder for folder in folders), folders)
        self.assertTrue(all("\\AppData\\Local\\" in folder or "\\Local Settings\\" in folder
                            for folder in folders), folders)

    def test_without_a_runtime_the_control_shows_the_pages(self):
        app, log = self.start(self.branded("/wv2/login.html"))
        find_window("^wd$", timeout=30)
        wait_for(lambda: "no WebView2 runtime" in app.stderr(), 30, what="the note of no runtime")
        time.sleep(2)
        self.assertEqual(log.lines(), [], "the stand-in is never loaded")
        self.assertTrue(app.running())

    def test_the_publisher_can_require_webview2(self):
        app, log = self.start(self.branded("/wv2/login.html", exe=WEBVIEW2_ONLY))
        find_window("^提示$", timeout=30)
        self.assertTrue(app.running())
        key("n")  # not now: no page opens
        time.sleep(1)
        self.assertTrue(app.running())

    def test_the_publisher_can_keep_the_control(self):
        self.install_runtime()
        app, log = self.start(self.branded("/wv2/login.html", exe=WEBBROWSER_ONLY))
        find_window("^wd$", timeout=30)
        time.sleep(4)
        self.assertEqual(log.lines(), [], "the installed runtime is left alone")
        self.assertNotIn("pages show in WebView2", app.stderr())


if __name__ == "__main__":
    desktop.main()
