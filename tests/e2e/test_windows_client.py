"""The Windows client under Wine on a virtual desktop: the login window shaped from its picture,
dragging it, the painted tabs, the close mark, the hand-over to the play window, the tray icon and
its menu, the exit question, a second copy, and broken builds.

Wine 8 docks its notification-area icons in an X tray host (trayer) but passes them no clicks, so
the tray is tried in Wine's own desktop, which has a taskbar with a notification area as Windows
has: a client of its own name runs there (a per-program setting of the prefix). Windows inside that
desktop are no X windows: they are found by what the screen shows, and driven by keys.

Debian's Wine has no HTML engine: its WebBrowser control is created and reports its navigations,
but shows no page. So the hand-over is driven by the control's own first navigation, to a login
entry that is the game's address, as a login page's navigation to it would be; what a page shows
(the login form, the game, the title the page gives the title band) is not tested here.

The WebBrowser control's document mode (the browser-emulation value set while the client runs) and
its end (the client's own notes) are read from outside; window.close() and script errors need a
page that runs, and are tested on the backend's own entry points (tests/windows).

Environment: MICROCLIENT_WINDOWS (the 64-bit client), MICROCLIENT_WINDOWS_NOCONFIG (built without a
configuration), MICROCLIENT_WINDOWS_BROKENSKIN (a login layout that cannot be read),
MICROCLIENT_WINDOWS_PROGID (a login page's layout that names another class by its program id),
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
PROGID = os.environ["MICROCLIENT_WINDOWS_PROGID"]
PACK = os.environ["MICROCLIENT_PACK"]
WINE = os.environ["WINE"]
PREFIX = os.environ["MICROCLIENT_WINEPREFIX"]
SITE = desktop.DEMO_SITE
WINDOWS = "^(wd|ZorvaWindow|Quillmere|提示|Duilib)$"

# Client points of the shipped configuration and artwork.
CLOSE = (845, 149)
OFFICIAL_SITE = (380, 195)
TOP_UP = (500, 195)
BANNER = (520, 80)      # opaque artwork outside the login page: drags the window
MAGE = (140, 400)       # opaque artwork left of the panel
TRANSPARENT = (990, 5)  # outside the artwork's shape

# Where the client sets the WebBrowser control's document mode for its executable while it runs.
EMULATION_KEY = (r"HKCU\Software\Microsoft\Internet Explorer\Main\FeatureControl"
                 r"\FEATURE_BROWSER_EMULATION")
EDGE_MODE = 11001

# The desktop's own colour, so that what shows through a window can be told from what it paints.
BACKGROUND = (0x33, 0x66, 0x99)
KEY_GREEN = (0, 255, 0)

# Wine's own desktop for the tray test: the client called SHELL_CLIENT runs in it.
SHELL_CLIENT = "microclient-shell.exe"
SHELL_DESKTOP = "shell"
# The notification area at the right end of that desktop's taskbar, and the taskbar's colour:
# grey in Wine 8, white in Wine 10.
TRAY_AREA = (1860, 1056, 1918, 1080)
TASKBAR = (212, 208, 200)
WHITE = (255, 255, 255)
# The play window's restore button, maximised on that desktop: Wine 10 maximises it over the
# taskbar, so the test restores it first.
RESTORE_BUTTON = (1920 - 68, 13)


WINE_PREFIX = desktop.WinePrefix(PREFIX, WINE)


def prepare_prefix():
    """The tests' prefix, with Wine's desktop with a taskbar for the client that runs in it."""
    width, height = desktop.SCREEN
    WINE_PREFIX.prepare("microclient-tests-1", settings=(
        (r"HKCU\Software\Wine\Explorer\Desktops", "/v", SHELL_DESKTOP, "/d", f"{width}x{height}"),
        (r"HKCU\Software\Wine\Explorer", "/v", "EnableShell", "/t", "REG_DWORD", "/d", "1"),
        (rf"HKCU\Software\Wine\AppDefaults\{SHELL_CLIENT}\Explorer", "/v", "Desktop", "/d",
         SHELL_DESKTOP)))


def emulation_value(exe):
    """The document mode set for the executable's file name, or None."""
    found = WINE_PREFIX.run("reg", "query", EMULATION_KEY, "/v", os.path.basename(exe), check=False)
    for line in found.stdout.splitlines():
        parts = line.split()
        if len(parts) == 3 and parts[0].lower() == os.path.basename(exe).lower():
            return int(parts[2], 16)
    return None


def region_pixels(shot, box):
    """The pixels of the screenshot in box (left, top, right, bottom)."""
    left, top, right, bottom = box
    return [shot.pixel(x, y)[:3] for y in range(top, bottom) for x in range(left, right)]


class WindowsClient(desktop.DesktopTestCase):
    FOLDER_PREFIX = "microclient-windows-"

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        prepare_prefix()
        subprocess.run(["xsetroot", "-solid", "#%02x%02x%02x" % BACKGROUND], check=True)
        cls.shots = os.environ.get("MICROCLIENT_SCREENSHOTS", cls.folder)

    def start(self, exe=LAUNCHER, **environment):
        wait_for(lambda: not find_windows(WINDOWS), 20, what="a clean desktop")
        app = launch(WINE, exe, env=dict(WINE_PREFIX.environment(), **environment))
        self.addCleanup(self.stop, app)
        return app

    def stop(self, app):
        app.stop()
        subprocess.run(["wineserver", "-k"], env=dict(os.environ, **WINE_PREFIX.environment()),
                       check=False, timeout=60)

    def branded(self, links, name=None, folder=None):
        """A copy of the client whose link trailer is links, in folder under the test's own."""
        name = name or f"microclient-{self.id().rsplit('.', 1)[-1]}.exe"
        where = os.path.join(self.folder, folder) if folder else self.folder
        os.makedirs(where, exist_ok=True)
        return desktop.client_with_links(LAUNCHER, PACK, where, name, links)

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
        time.sleep(1)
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

    def test_hand_over_opens_the_play_window_maximised(self):
        # Where players keep it: a folder and a file named in Chinese. The links come from the
        # file itself, so its name must open as it is.
        exe = self.branded(f"{SITE}/game/play.html?client=1|{SITE}/service.htm", "星落.exe",
                           "玩家的游戏")
        self.start(exe)
        play = window_geometry(find_window("^Quillmere$", timeout=30))
        wait_for(lambda: not find_windows("^wd$"), 10, what="the login window to go")
        self.assertEqual(find_windows("^ZorvaWindow$"), [], "the login page's window went too")
        self.assertEqual((play.x, play.y, play.width, play.height), (0, 0, *desktop.SCREEN),
                         "maximised over the work area (the whole screen: no panel here)")
        time.sleep(1)
        shot = desktop.read_png(desktop.screenshot(os.path.join(self.shots, "windows-play.png")))
        band = shot.pixel(play.width // 2, 12)[:3]
        self.assertEqual(band[2] > band[0], True, "the title band's blue across the top")

    def test_tray_menu_quits_through_the_exit_question(self):
        exe = self.branded(f"{SITE}/game/play.html?client=1|{SITE}/service.htm", SHELL_CLIENT)
        app = self.start(exe)
        find_window("Wine desktop", timeout=30)

        def band_shown():
            shot = desktop.read_png(desktop.screenshot(os.path.join(self.shots, "shell.png")))
            return desktop.band_shown(shot)
        wait_for(band_shown, 30, interval=1, what="the play window's title band")
        time.sleep(1)
        click(*RESTORE_BUTTON)

        def icon_shown():
            shot = desktop.read_png(desktop.screenshot(os.path.join(self.shots, "shell.png")))
            colours = [p for p in region_pixels(shot, TRAY_AREA) if p not in (TASKBAR, WHITE)]
            return len(colours) > 20
        wait_for(icon_shown, 30, interval=1, what="the icon in the notification area")
        time.sleep(1)
        before = desktop.read_png(desktop.screenshot(os.path.join(self.shots, "shell-play.png")))
        left, top, right, bottom = TRAY_AREA
        icon = next((x, y) for y in range(top, bottom) for x in range(right - 1, left, -1)
                    if before.pixel(x, y)[:3] not in (TASKBAR, WHITE))
        click(icon[0] - 6, icon[1] + 6, button=3)
        time.sleep(1.5)
        menu = desktop.read_png(desktop.screenshot(
            os.path.join(self.shots, "windows-tray-menu.png")))
        above = (left - 120, top - 60, right, top)
        self.assertNotEqual(region_pixels(menu, above), region_pixels(before, above),
                            "the menu opens above the icon")
        # The last item quits: it asks first. It is clicked (Wine 10's menu does not take the
        # keyboard here): the lowest row of what the menu changed.
        width, height = desktop.SCREEN
        changed = [(x, y) for y in range(top - 200, height) for x in range(left - 300, width)
                   if menu.pixel(x, y)[:3] != before.pixel(x, y)[:3]]
        menu_left = min(x for x, _ in changed)
        menu_right = max(x for x, _ in changed)
        menu_bottom = max(y for _, y in changed)
        click((menu_left + menu_right) // 2, menu_bottom - 8)
        time.sleep(1.5)
        asked = desktop.read_png(desktop.screenshot(
            os.path.join(self.shots, "windows-exit-question.png")))
        middle = (width // 2 - 60, height // 2 - 20, width // 2 + 60, height // 2 + 20)
        self.assertNotEqual(set(region_pixels(asked, middle)), {WHITE}, "a question in the middle")
        self.assertTrue(app.running(), "nothing ends before the answer")
        key("Return")  # the question's first button: yes
        self.assertEqual(app.wait(20), 0)

    def test_a_second_copy_runs_beside_the_first(self):
        self.start()
        self.login_window()
        second = launch(WINE, LAUNCHER, env=WINE_PREFIX.environment())
        self.addCleanup(second.stop)
        wait_for(lambda: len(find_windows("^wd$")) == 2, 30, what="two login windows")
        self.assertTrue(second.running())

    def test_edge_mode_is_set_while_the_client_runs_and_gone_after(self):
        self.assertIsNone(emulation_value(LAUNCHER), "nothing before the client starts")
        app = self.start(MICROCLIENT_LOGGING="microclient.*")
        box = self.login_window()
        wait_for(lambda: emulation_value(LAUNCHER) == EDGE_MODE, 30, interval=0.5,
                 what="the document mode while the client runs")
        time.sleep(1)
        click(*box.point(*CLOSE))
        self.assertEqual(app.wait(20), 0)
        self.assertIsNone(emulation_value(LAUNCHER), app.stderr())

    def test_edge_mode_stays_while_a_copy_runs_when_the_other_ends_first(self):
        first = self.start()
        box = self.login_window()
        wait_for(lambda: emulation_value(LAUNCHER) == EDGE_MODE, 30, interval=0.5,
                 what="the document mode of the first copy")
        second = launch(WINE, LAUNCHER, env=WINE_PREFIX.environment())
        self.addCleanup(second.stop)
        wait_for(lambda: len(find_windows("^wd$")) == 2, 30, what="two login windows")
        time.sleep(2)
        click(*box.point(*CLOSE))  # the later copy's window lies on top, at the same place
        wait_for(lambda: len(find_windows("^wd$")) == 1, 20, what="one copy to end")
        ended, running = (second, first) if not second.running() else (first, second)
        self.assertEqual(ended.wait(20), 0)
        self.assertTrue(running.running())
        self.assertEqual(emulation_value(LAUNCHER), EDGE_MODE, "the other copy still runs")
        time.sleep(1)
        click(*self.login_window().point(*CLOSE))
        self.assertEqual(running.wait(20), 0)
        self.assertIsNone(emulation_value(LAUNCHER), "gone with the last copy")

    def test_the_control_goes_while_its_window_exists_before_ole_ends(self):
        app = self.start(MICROCLIENT_LOGGING="microclient.*")
        box = self.login_window()
        time.sleep(2)
        click(*box.point(*CLOSE))
        self.assertEqual(app.wait(20), 0)
        lines = app.stderr().splitlines()
        steps = ["while its window exists", ": deactivated", ": events unadvised", ": closed",
                 ": released", "OLE and COM end after this"]
        at = []
        for step in steps:
            found = [i for i, line in enumerate(lines) if step in line]
            self.assertTrue(found, f"no note with {step!r} in:\n{app.stderr()}")
            at.append(found[0])
        self.assertEqual(at, sorted(at), f"in this order: {steps}\n{app.stderr()}")

    def test_a_layout_naming_another_class_leaves_the_login_page_empty(self):
        app = self.start(PROGID)
        self.login_window()
        wait_for(lambda: '"htmlfile" is not the web browser\'s' in app.stderr(), 30,
                 what="the refusal of the layout's class")
        self.assertTrue(app.running())
        self.assertIsNone(emulation_value(PROGID), "no control, no document mode")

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

    def test_a_layout_that_cannot_be_built_leaves_its_reason_in_the_debugger_output(self):
        # A GUI process on Windows has no console: a debugger is where its reason can be read.
        # Wine 8 shows what OutputDebugString is given as a warning of its seh channel.
        app = self.start(BROKENSKIN, WINEDEBUG="-all,warn+seh")
        box = find_window("^Duilib$", timeout=30)
        subprocess.run(["xdotool", "windowactivate", "--sync", str(box)], check=False)
        key("Return")
        self.assertEqual(app.wait(20), 1)
        debugger = [line for line in app.stderr().splitlines() if ":OutputDebugString" in line]
        self.assertTrue(any("login.xml:3: value of attribute" in line for line in debugger),
                        app.stderr())


if __name__ == "__main__":
    desktop.main()
