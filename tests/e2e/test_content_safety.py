"""Pages that attack the launcher, on a virtual desktop: the publisher is the demo site on
127.0.0.1, a stranger's site answers on 127.0.0.2. Each test gives a copy of the launcher its own
login page through the link trailer. The stranger's site must never hear from the launcher's own
windows, the stand-in browser gets only what a click sent it, and the launcher still ends with
code 0.

Environment: MICROCLIENT (the launcher), MICROCLIENT_PACK (the pack tool).
"""
import os
import shutil
import signal
import subprocess
import time
import urllib.parse

import desktop
from desktop import click, find_window, find_windows, key, launch, wait_for

LAUNCHER = os.environ["MICROCLIENT"]
PACK = os.environ["MICROCLIENT_PACK"]
SITE = desktop.DEMO_SITE
STRANGER = f"http://127.0.0.2:{desktop.DEMO_SITE_PORT}"
HERE = os.path.dirname(os.path.abspath(__file__))
STRANGER_ROOT = os.path.join(HERE, "stranger")
ATTACKS = os.path.join(HERE, "attacks")
WINDOWS = "^(wd|ZorvaWindow|Quillmere|提示)$"
PAGE_DIALOG = "上的网页显示$"
WEB_RECT = (287, 167)  # where the login page sits in the login window
OFFICIAL_SITE = (380, 195)  # a painted tab, above the page's middle


def go(path):
    return "/faults/go.html?to=" + urllib.parse.quote(path, safe="")


class ContentSafety(desktop.DesktopTestCase):
    FOLDER_PREFIX = "microclient-safety-"

    @classmethod
    def setUpClass(cls):
        # The publisher's site: the demo site with the attack pages under /attacks/ (pages that
        # name the stranger's site stay out of the demo itself).
        site = desktop.copy_demo_site(cls, "microclient-publisher-")
        shutil.copytree(ATTACKS, os.path.join(site, "attacks"))
        super().setUpClass()
        cls.stranger = desktop.DemoSite(desktop.DEMO_SITE_PORT, root=STRANGER_ROOT, host="127.0.0.2")
        cls.stranger.__enter__()
        cls.addClassCleanup(cls.stranger.__exit__, None, None, None)

    def start(self, login_page, site=SITE):
        """A copy of the launcher whose login page is login_page (a path of site)."""
        self.before = len(self.site.requests())
        self.stranger_before = len(self.stranger.requests())
        app, self.login = desktop.launch_branded(self, LAUNCHER, PACK,
                                                 f"{site}{login_page}|{SITE}/service.htm", WINDOWS)
        return app

    def requests(self, prefix):
        return [r.path for r in self.site.requests()[self.before:] if r.path.startswith(prefix)]

    def stranger_requests(self):
        return [r.path for r in self.stranger.requests()[self.stranger_before:]]

    def wait_for_page(self, what):
        """Until the login page has a shape of its own. Looked up each time: the frame's native
        window is made again when its web view joins it."""
        find_window("^ZorvaWindow$", timeout=20)
        wait_for(lambda: any(desktop.login_page_shaped(frame)
                             for frame in find_windows("^ZorvaWindow$")), 30, what=what)

    def page_point(self, x, y):
        return self.login.point(WEB_RECT[0] + x, WEB_RECT[1] + y)

    def assert_closes(self, app):
        subprocess.run(["xdotool", "windowactivate", "--sync", str(find_window("^wd$"))], check=False)
        click(*self.login.point(845, 149))
        self.assertEqual(app.wait(15), 0, app.stderr())

    def test_a_strangers_frame_cannot_take_the_hand_over(self):
        app = self.start("/attacks/frame.html")
        wait_for(lambda: self.stranger_requests(), 20, what="the stranger's frame")
        time.sleep(3)
        self.assertEqual(find_windows("^Quillmere$"), [], "no game window")
        self.assertEqual(self.stranger_requests(), ["/hijack.html"],
                         "the frame loads; neither it nor the top page reach the stranger's page")
        self.assert_closes(app)

    def test_a_keyword_address_is_never_cut_to_a_strangers_address(self):
        back = f"{STRANGER}/phish.html"
        app = self.start(go(f"/game/play.html?client=1&back={back}"))
        find_window("^Quillmere$", timeout=20)
        wait_for(lambda: self.requests("/game/"), 20, what="the game page")
        time.sleep(2)
        self.assertEqual(self.requests("/game/"), [f"/game/play.html?client=1&back={back}"])
        self.assertEqual(self.stranger_requests(), [])
        self.assertTrue(app.running())

    def test_wrapped_addresses_in_data_frames_open_nothing(self):
        app = self.start("/attacks/data.html")
        wait_for(lambda: self.requests("/attacks/data.html"), 20, what="the page")
        time.sleep(4)
        self.assertEqual(find_windows("^Quillmere$"), [])
        self.assertEqual(self.stranger_requests(), [])
        self.assert_closes(app)

    def test_links_elsewhere_go_out_by_click_only_and_only_as_web_or_mail_addresses(self):
        app = self.start("/attacks/links.html")
        wait_for(lambda: self.requests("/attacks/links.html"), 20, what="the page")
        self.wait_for_page("the page to show")
        time.sleep(2)  # the flood and the script's navigation have been tried
        self.assertEqual(app.browser.opened(), [], "nothing opened without a click")
        for x, y in ((135, 35), (135, 95), (135, 155), (135, 215), (425, 35), (425, 95)):
            click(*self.page_point(x, y))
            time.sleep(0.7)
        wait_for(lambda: len(app.browser.opened()) >= 4, 10, what="the clicked links")
        time.sleep(1)
        self.assertEqual(sorted(app.browser.opened()), sorted([
            f"{STRANGER}/other.html",
            "mailto:help@example.com",
            f"{SITE}/pay.htm?popup=1",
            f"{SITE}/pay.htm?blank=1",
        ]))
        self.assertEqual(self.stranger_requests(), [], "the launcher itself never went there")
        self.assertEqual(self.requests("/pay.htm"), [], "popups open in the browser, not here")
        self.assert_closes(app)

    def test_a_game_page_flooding_alerts_gets_three_and_the_launcher_still_ends(self):
        app = self.start(go("/faults/alerts.html?client=1"))
        play = find_window("^Quillmere$", timeout=20)
        for shown in range(3):
            box = find_window(PAGE_DIALOG, timeout=15)
            self.assertIn("127.0.0.1", desktop.window_name(box), "the dialog names the page's host")
            subprocess.run(["xdotool", "windowactivate", "--sync", str(box)], check=False)
            key("Return")
            wait_for(lambda: not find_windows(PAGE_DIALOG), 5, what="the dialog to go")
        time.sleep(3)
        self.assertEqual(find_windows(PAGE_DIALOG), [], "no more after three in ten seconds")
        self.assertGreater(len(self.requests("/faults/pause?ms=100&alert=")), 4,
                           "the page went on: its later alerts were answered without being shown")
        # The next document may ask again; meanwhile a dialog is up, the title band still works.
        click(1920 - 122, 13)  # refreshbtn
        find_window(PAGE_DIALOG, timeout=15)
        subprocess.run(["xdotool", "windowactivate", "--sync", str(play)], check=False)
        click(1920 - 40, 13)  # closebtn
        question = find_window("^提示$", timeout=10)
        subprocess.run(["xdotool", "windowactivate", "--sync", str(question)], check=False)
        key("Return")  # Yes
        self.assertEqual(app.wait(15), 0, app.stderr())
        self.assertEqual(find_windows(WINDOWS), [])

    def test_the_hidden_login_page_raises_no_dialog_over_the_game(self):
        app = self.start("/faults/alerts-login.html")
        find_window("^Quillmere$", timeout=20)
        # A hidden page's timers are slowed down: its alerts come about once a second, each
        # answered at once, none shown.
        seen = []

        def three_alerts():
            seen.extend(find_windows(PAGE_DIALOG))
            return len(self.requests("/faults/pause?ms=0&hidden-alert")) >= 3

        wait_for(three_alerts, 30, what="three alerts of the hidden page")
        self.assertEqual(seen + find_windows(PAGE_DIALOG), [])
        os.kill(app.pid, signal.SIGTERM)
        self.assertEqual(app.wait(15), 0)

    def test_permissions_are_denied_and_the_pages_promises_settle(self):
        app = self.start("/faults/permissions.html")
        answers = lambda: {p.split("&", 1)[1].split("=")[0]: p.split("=")[-1]  # noqa: E731
                           for p in self.requests("/faults/pause?ms=0&")}
        wait_for(lambda: len(answers()) >= 6, 20, what=f"every answer (so far {answers()})")
        for what, answer in answers().items():
            self.assertNotEqual(answer, "granted", what)
        self.assertEqual(answers()["notifications"], "denied")
        self.assert_closes(app)

    def test_session_cookies_end_with_the_run_and_kept_ones_stay(self):
        first = self.start("/faults/cookies.html")
        wait_for(lambda: self.requests("/faults/pause?ms=0&cookies=set"), 20, what="the cookies")
        self.assertEqual(self.requests("/faults/pause?ms=0&found="), ["/faults/pause?ms=0&found=none"])
        os.kill(first.pid, signal.SIGTERM)
        self.assertEqual(first.wait(15), 0)
        # The next run on the same profile: the kept cookie is sent, the session's is not.
        wait_for(lambda: not find_windows(WINDOWS), 10, what="a clean desktop")
        self.before = len(self.site.requests())
        second = launch(first.process.argv[0], env={
            name: str(first.folder / folder) for name, folder in
            (("XDG_DATA_HOME", "data"), ("XDG_CONFIG_HOME", "config"), ("XDG_CACHE_HOME", "cache"))})
        self.addCleanup(second.stop)
        wait_for(lambda: self.requests("/faults/pause?ms=0&found="), 20, what="the second run's page")
        self.assertEqual(self.requests("/faults/pause?ms=0&found="),
                         ["/faults/pause?ms=0&found=mc_remember"])
        os.kill(second.pid, signal.SIGTERM)
        self.assertEqual(second.wait(15), 0)

    def test_an_unreachable_site_shows_the_launchers_page_and_comes_back_by_itself(self):
        port = desktop.free_port()
        app = self.start("/client/login.shtml", site=f"http://127.0.0.1:{port}")
        self.wait_for_page("the launcher's page to show")
        time.sleep(1)
        shot = desktop.read_png(desktop.screenshot(os.path.join(self.folder, "unreachable.png")))
        # The panel's own colour, whatever line of its text crosses the centre.
        x, y = self.page_point(288, 178)
        r, g, b = shot.commonest(x - 40, y - 30, x + 40, y + 30)
        self.assertTrue(b > r and b > g and g < 100, f"the launcher's dark panel: {(r, g, b)}")
        tab = shot.pixel(*self.login.point(*OFFICIAL_SITE))
        self.assertFalse(tab[1] > 200 and tab[0] < 60, f"the painted tab shows: {tab}")
        # The tab is still the login window's to answer.
        click(*self.login.point(*OFFICIAL_SITE))
        app.browser.wait_for_open(SITE + "/")
        with desktop.DemoSite(port) as late:
            wait_for(lambda: late.requests(), 30, what="a retry once the site is back")
            self.assertTrue(late.requests()[0].path.startswith("/client/login.shtml"))
            time.sleep(1)
            self.assert_closes(app)


if __name__ == "__main__":
    desktop.main()
