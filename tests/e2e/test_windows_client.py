"""The Windows client under Wine on a virtual desktop with a tray host: the login window shaped
from its picture, dragging it, the painted tabs, the close mark, the hand-over to the play window,
the tray icon and its menu, the exit question, a second copy, and broken builds.

Debian's Wine has no HTML engine: its WebBrowser control is created and reports its navigations,
but shows no page. So the hand-over is driven by the control's own first navigation, to a login
entry that is the game's address, as a login page's navigation to it would be; what a page shows
(the login form, the game, the title the page gives the title band) is not tested here.

Environment: MICROCLIENT_WINDOWS (the 64-bit client), MICROCLIENT_WINDOWS_NOCONFIG (built without a
configuration), MICROCLIENT_WINDOWS_BROKENSKIN (a login layout that cannot be read),
MICROCLIENT_PACK (the pack tool), WINE (Wine's 64-bit loader), MICROCLIENT_WINEPREFIX (the Wine
prefix the tests use, made when missing).
"""
import os
import subprocess
import time

import desktop
from desktop import click, drag, find_window, find_windows, key, launch, wait_for, window_geometry

LAUNCHER = os.environ["MICROCLIENT_WINDOWS"]
NOCONFIG = os.environ["MICROCLIENT_WINDOWS_NOCONFIG"]
BROKENSKIN = os.environ["MICROCLIENT_WINDOWS_BROKENSKIN"]
PACK = os.environ["MICROCLIENT_PACK"]
WINE = os.environ["WINE"]
PREFIX = os.environ["MICROCLIENT_WINEPREFIX"]
SITE = "http://127.0.0.1:47810"
WINDOWS = "^(wd|ZorvaWindow|Quillmere|提示|Duilib)$"

# Client points of the shipped configuration and artwork.
CLOSE = (845, 149)
OFFICIAL_SITE = (380, 195)
TOP_UP = (500, 195)
BANNER = (520, 80)      # opaque artwork outside the login page: drags the window
MAGE = (140, 400)       # opaque artwork left of the panel
TRANSPARENT = (990, 5)  # outside the artwork's shape

# The desktop's own colour, so that what shows through a window can be told from what it paints.
BACKGROUND = (0x33, 0x66, 0x99)
KEY_GREEN = (0, 255, 0)

# Rows of the tray menu, from its top edge.
QUIT_ROW = 33


def wine_environment():
    return {"WINEPREFIX": PREFIX, "WINELOADER": WINE, "WINEDEBUG": "-all",
            # No installers of Wine's .NET and HTML engines: the client needs neither.
            "WINEDLLOVERRIDES": "mscoree=;mshtml="}


def wine(*args, check=True):
    env = dict(os.environ, **wine_environment())
    return subprocess.run([WINE, *args], env=env, check=check, capture_output=True, text=True,
                          timeout=300)


def prepare_prefix():
    """A Wine prefix for the tests: made once, with a font that has Chinese glyphs linked behind
    the system's dialog fonts (the message boxes' texts are Chinese)."""
    if os.path.exists(os.path.join(PREFIX, "system.reg")):
        return
    wine("wineboot", "--init")
    for font in ("Tahoma", "Microsoft Sans Serif"):
        wine("reg", "add", r"HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontLink\SystemLink",
             "/v", font, "/t", "REG_MULTI_SZ", "/d", "wqy-zenhei.ttc,WenQuanYi Zen Hei", "/f")
    subprocess.run(["wineserver", "-w"], env=dict(os.environ, **wine_environment()), timeout=120)


def tray_icons():
    """The icon windows docked in trayer's panel, as Geometry."""
    out = subprocess.run(["xwininfo", "-root", "-tree"], capture_output=True, text=True,
                         check=True).stdout
    icons, panel_depth = [], None
    for line in out.splitlines():
        depth = len(line) - len(line.lstrip())
        if panel_depth is not None and depth <= panel_depth and line.strip():
            panel_depth = None
        if '"panel": ("panel" "trayer")' in line:
            panel_depth = depth
        elif panel_depth is not None and depth == panel_depth + 3 and " 1x1+" not in line:
            # The icons docked in the panel; trayer keeps a 1x1 window of its own there too.
            icons.append(window_geometry(int(line.split()[0], 16)))
    return icons


class WindowsClient(desktop.DesktopTestCase):
    TRAY = True
    FOLDER_PREFIX = "microclient-windows-"

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        prepare_prefix()
        subprocess.run(["xsetroot", "-solid", "#%02x%02x%02x" % BACKGROUND], check=True)
        cls.shots = os.environ.get("MICROCLIENT_SCREENSHOTS", cls.folder)

    def start(self, exe=LAUNCHER):
        wait_for(lambda: not find_windows(WINDOWS), 20, what="a clean desktop")
        app = launch(WINE, exe, env=wine_environment())
        self.addCleanup(self.stop, app)
        return app

    def stop(self, app):
        app.stop()
        subprocess.run(["wineserver", "-k"], env=dict(os.environ, **wine_environment()),
                       check=False, timeout=60)

    def branded(self, links):
        """A copy of the client whose link trailer is links."""
        return desktop.client_with_links(LAUNCHER, PACK, self.folder,
                                         f"microclient-{self.id().rsplit('.', 1)[-1]}.exe", links)

    def login_window(self):
        return window_geometry(find_window("^wd$", timeout=30))

    def test_login_window_is_shaped_from_its_picture(self):
        self.start()
        box = self.login_window()
        self.assertEqual((box.width, box.height), (997, 595))
        self.assertLessEqual(abs(box.x + box.width // 2 - desktop.SCREEN[0] // 2), 1, "centred")
        time.sleep(1)
        shot = desktop.read_png(desktop.screenshot(os.path.join(self.shots, "windows-login.png")))
        self.assertEqual(shot.pixel(*box.point(*TRANSPARENT))[:3], BACKGROUND,
                         "the desktop shows where the picture is see-through")
        for name, point in (("banner", BANNER), ("mage", MAGE)):
            self.assertNotEqual(shot.pixel(*box.point(*point))[:3], BACKGROUND, name)
        greens = [(x, y) for y in range(0, box.height, 4) for x in range(0, box.width, 4)
                  if shot.pixel(*box.point(x, y))[:3] == KEY_GREEN]
        self.assertEqual(greens[:5], [], "no colour-key green shows")

    def test_dragging_the_artwork_moves_the_window(self):
        self.start()
        before = self.login_window()
        drag(before.point(*BANNER), before.point(BANNER[0] - 150, BANNER[1] - 100))
        after = wait_for(lambda: (lambda g: g if g != before else None)(
            window_geometry(find_window("^wd$"))), 5, what="the window to move")
        self.assertEqual((after.x - before.x, after.y - before.y), (-150, -100))

    def test_painted_tabs_open_the_publishers_pages_in_the_default_browser(self):
        app = self.start()
        box = self.login_window()
        time.sleep(1)
        click(*box.point(*OFFICIAL_SITE))
        app.browser.wait_for_open(SITE + "/", timeout=20)
        click(*box.point(*TOP_UP))
        app.browser.wait_for_open(SITE + "/pay.htm", timeout=20)
        self.assertTrue(app.running())

    def test_close_mark_ends_the_client_with_code_0(self):
        app = self.start()
        box = self.login_window()
        time.sleep(1)
        click(*box.point(*CLOSE))
        self.assertEqual(app.wait(20), 0)
        self.assertEqual(find_windows(WINDOWS), [])

    def test_hand_over_play_window_tray_and_the_exit_question(self):
        exe = self.branded(f"{SITE}/game/play.html?client=1|{SITE}/service.htm")
        app = self.start(exe)
        play = window_geometry(find_window("^Quillmere$", timeout=30))
        wait_for(lambda: not find_windows("^wd$"), 10, what="the login window to go")
        self.assertEqual(find_windows("^ZorvaWindow$"), [], "the login page's window went too")
        self.assertEqual((play.x, play.y), (0, 0), "maximised")
        self.assertGreaterEqual(play.width, desktop.SCREEN[0] - 2)
        icons = wait_for(tray_icons, 20, what="the icon in the tray")
        self.assertEqual(len(icons), 1)
        time.sleep(1)
        desktop.screenshot(os.path.join(self.shots, "windows-play.png"))

        before = find_windows(".", visible=True)
        click(*icons[0].center, button=3)
        menu = window_geometry(wait_for(
            lambda: [w for w in find_windows(".", visible=True) if w not in before], 10,
            what="the tray menu")[0])
        desktop.screenshot(os.path.join(self.shots, "windows-tray-menu.png"))
        click(menu.x + menu.width // 2, menu.y + QUIT_ROW)
        question = find_window("^提示$", timeout=10)
        time.sleep(0.5)
        desktop.screenshot(os.path.join(self.shots, "windows-exit-question.png"))
        subprocess.run(["xdotool", "windowactivate", "--sync", str(question)], check=False)
        key("Return")
        self.assertEqual(app.wait(20), 0)

    def test_a_second_copy_runs_beside_the_first(self):
        self.start()
        self.login_window()
        second = launch(WINE, LAUNCHER, env=wine_environment())
        self.addCleanup(second.stop)
        wait_for(lambda: len(find_windows("^wd$")) == 2, 30, what="two login windows")
        self.assertTrue(second.running())

    def test_without_configuration_it_runs_with_an_empty_login_window(self):
        app = self.start(NOCONFIG)
        time.sleep(8)
        self.assertTrue(app.running())
        self.assertIn("microclient.config: the configuration resource (XML 104) is missing",
                      app.stderr())

    def test_a_layout_that_cannot_be_built_is_reported_and_ends_with_code_1(self):
        app = self.start(BROKENSKIN)
        box = find_window("^Duilib$", timeout=30)
        time.sleep(0.5)
        desktop.screenshot(os.path.join(self.shots, "windows-fatal.png"))
        subprocess.run(["xdotool", "windowactivate", "--sync", str(box)], check=False)
        key("Return")
        self.assertEqual(app.wait(20), 1)
        self.assertIn("login.xml:3: value of attribute 'name' is not in double quotes",
                      app.stderr())


if __name__ == "__main__":
    desktop.main()
