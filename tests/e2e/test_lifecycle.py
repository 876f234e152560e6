"""The launcher's whole life on a desktop with a tray host (trayer): start, login, hand-over, the
tray icon and its menu, and every way out.

Environment: MICROCLIENT (the launcher).
"""
import os
import subprocess
import time

import desktop
from desktop import (QUIT_ROW, SHOW_ROW, click, find_window, find_windows, key, launch, log_in, tray_icons,
                     wait_for, window_geometry)

LAUNCHER = os.environ["MICROCLIENT"]
WINDOWS = "^(wd|ZorvaWindow|Quillmere|提示)$"

def new_windows(before):
    return [w for w in find_windows(".", visible=True) if w not in before]


def distance(point, box):
    x, y = point
    dx = max(box.x - x, 0, x - (box.x + box.width))
    dy = max(box.y - y, 0, y - (box.y + box.height))
    return max(dx, dy)


class Lifecycle(desktop.DesktopTestCase):
    TRAY = True

    def start(self):
        wait_for(lambda: not find_windows(WINDOWS) and not tray_icons(), 10, what="a clean desktop")
        before = len(self.site.requests())
        app = launch(LAUNCHER)
        self.addCleanup(app.stop)
        self.login = window_geometry(find_window("^wd$"))
        wait_for(lambda: any(r.path.startswith("/client/login.shtml") for r in self.site.requests()[before:]),
                 20, what="the login page")
        time.sleep(2)
        return app

    def play(self):
        """Logs in; the play window and the tray icon's centre."""
        log_in(self.login)
        play = find_window("^Quillmere$", timeout=20)
        icons = wait_for(tray_icons, 10, what="the icon in the tray")
        self.assertEqual(len(icons), 1, "one icon")
        time.sleep(1.5)
        return play, icons[0][1].center

    def open_menu(self, icon):
        before = find_windows(".", visible=True)
        click(*icon, button=3)
        menus = wait_for(lambda: new_windows(before), 5, what="the tray menu")
        return window_geometry(menus[0])

    def test_icon_docks_with_the_client_name_as_its_tip(self):
        self.start()
        self.assertEqual(tray_icons(), [], "no icon in the login stage")
        play, icon = self.play()
        before = find_windows(".", visible=True)
        subprocess.run(["xdotool", "mousemove", "--sync", str(icon[0]), str(icon[1])], check=True)
        tips = wait_for(lambda: new_windows(before), 10, what="the icon's tip")
        tip = window_geometry(tips[0])
        self.assertLess(distance(icon, tip), 60, "the tip shows by the icon")
        # "game" in one short line.
        self.assertLess(tip.width, 80)
        self.assertLess(tip.height, 30)

    def test_left_click_shows_a_hidden_play_window_and_leaves_a_shown_one(self):
        self.start()
        play, icon = self.play()
        shown = window_geometry(play)
        click(*icon)
        time.sleep(1)
        self.assertEqual(window_geometry(play), shown, "a shown window is left as it is")

        subprocess.run(["xdotool", "windowunmap", "--sync", str(play)], check=True)
        wait_for(lambda: play not in find_windows("^Quillmere$"), 5, what="the play window to go")
        click(*icon)
        wait_for(lambda: play in find_windows("^Quillmere$"), 10, what="the play window to come back")

    def test_menu_opens_at_the_cursor_and_show_acts_like_a_left_click(self):
        self.start()
        play, icon = self.play()
        menu = self.open_menu(icon)
        self.assertLess(distance(icon, menu), 40, "the menu opens at the cursor")
        self.assertGreaterEqual(menu.height, 2 * 18, "two rows")
        key("Escape")
        time.sleep(0.5)

        subprocess.run(["xdotool", "windowunmap", "--sync", str(play)], check=True)
        wait_for(lambda: play not in find_windows("^Quillmere$"), 5, what="the play window to go")
        menu = self.open_menu(icon)
        click(menu.x + menu.width // 2, menu.y + SHOW_ROW)
        wait_for(lambda: play in find_windows("^Quillmere$"), 10, what="the play window to come back")

    def test_quit_from_the_menu_asks_no_keeps_all_and_yes_ends_everything(self):
        app = self.start()
        play, icon = self.play()
        menu = self.open_menu(icon)
        click(menu.x + menu.width // 2, menu.y + QUIT_ROW)
        question = find_window("^提示$", timeout=10)
        subprocess.run(["xdotool", "windowactivate", "--sync", str(question)], check=False)
        key("Escape")
        wait_for(lambda: not find_windows("^提示$"), 5, what="the question to go")
        time.sleep(1)
        self.assertTrue(app.running())
        self.assertIn(play, find_windows("^Quillmere$"))
        self.assertEqual(len(tray_icons()), 1, "the icon stays")

        menu = self.open_menu(icon)
        click(menu.x + menu.width // 2, menu.y + QUIT_ROW)
        question = find_window("^提示$", timeout=10)
        subprocess.run(["xdotool", "windowactivate", "--sync", str(question)], check=False)
        key("Return")  # Yes
        self.assertEqual(app.wait(15), 0)
        self.assertEqual(find_windows(WINDOWS), [], "no window is left")
        wait_for(lambda: not tray_icons(), 5, what="the icon to go")

    def test_a_restarted_tray_host_gets_the_icon_again(self):
        app = self.start()
        play, icon = self.play()
        self.desktop.restart_tray()
        icons = wait_for(tray_icons, 15, what="the icon in the new tray")
        self.assertEqual(len(icons), 1)
        self.assertTrue(app.running())
        # And it still works: its menu quits through the question.
        menu = self.open_menu(icons[0][1].center)
        click(menu.x + menu.width // 2, menu.y + QUIT_ROW)
        question = find_window("^提示$", timeout=10)
        subprocess.run(["xdotool", "windowactivate", "--sync", str(question)], check=False)
        key("Return")
        self.assertEqual(app.wait(15), 0)

    def test_the_system_close_command_in_the_login_stage_ends_with_code_0(self):
        app = self.start()
        subprocess.run(["xdotool", "windowactivate", "--sync", str(find_window("^wd$"))], check=False)
        key("alt+F4")
        self.assertEqual(app.wait(15), 0)
        self.assertEqual(find_windows(WINDOWS), [])


if __name__ == "__main__":
    desktop.main()
