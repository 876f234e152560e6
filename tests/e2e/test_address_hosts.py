"""Publisher hosts as the engine reads them, on a virtual desktop. The engine's host mapping
(Chromium's --host-resolver-rules) points an internationalised name at the demo site on
127.0.0.1, and a client branded with the pack tool takes its login page from that name, written in
Unicode: the name must be the publisher's in its ASCII form, which is what the engine reports, so
that the login page hands over to the game on the same host.

The same mapping points the name "127.0.0.+1", which Qt reads as the address 127.0.0.1, at a
stranger's site on 127.0.0.2: a page that heads there is judged by where the engine goes, not by
Qt's reading. Keyword addresses whose cut is no address, and addresses with a backslash, hand over
nothing and load nothing at another host.

Environment: MICROCLIENT (the launcher), MICROCLIENT_PACK (the pack tool).
"""
import os
import shutil
import subprocess
import time
import urllib.parse

import desktop
from desktop import click, find_window, find_windows, wait_for, window_geometry

LAUNCHER = os.environ["MICROCLIENT"]
PACK = os.environ["MICROCLIENT_PACK"]
WINDOWS = "^(wd|ZorvaWindow|Quillmere|提示)$"
NAME = "münchen.test"
ASCII_NAME = "xn--mnchen-3ya.test"
PORT = desktop.DEMO_SITE_PORT
PUBLISHER = f"http://{NAME}:{PORT}"
SITE = desktop.DEMO_SITE
STRANGER = f"http://127.0.0.2:{PORT}"
# A name that Qt reads as 127.0.0.1 and the engine as the name it is.
LOOKALIKE = "127.0.0.+1"
HERE = os.path.dirname(os.path.abspath(__file__))
PAGES = os.path.join(HERE, "addresses")
WEB_RECT = (287, 167)  # where the login page sits in the login window
LINK = (135, 35)  # the middle of the block a page's link is on
AWAY = (1, 1)  # where the pointer rests between clicks
# How long a page's document would have to be kept to say that it is still shown.
STILL_SHOWN = 2.0


def go(path):
    return "/faults/go.html?to=" + urllib.parse.quote(path, safe="")


def heads_for(address, how="script"):
    """The login page that heads for address, from its script or from a click on its link."""
    return "/addresses/spellings.html?" + urllib.parse.urlencode({"to": address, "how": how})


class AddressHosts(desktop.DesktopTestCase):
    FOLDER_PREFIX = "microclient-hosts-"

    @classmethod
    def setUpClass(cls):
        # The publisher's site: the demo site with the pages of these tests under /addresses/;
        # the stranger's site has them too.
        shutil.copytree(PAGES, os.path.join(desktop.copy_demo_site(cls, "microclient-publisher-"),
                                            "addresses"))
        super().setUpClass()
        stranger_root = os.path.join(cls.folder, "stranger")
        shutil.copytree(PAGES, os.path.join(stranger_root, "addresses"))
        cls.stranger = desktop.DemoSite(PORT, root=stranger_root, host="127.0.0.2")
        cls.stranger.__enter__()
        cls.addClassCleanup(cls.stranger.__exit__, None, None, None)

    def start(self, links, raw=False):
        """A copy of the launcher with the link trailer links, written by the pack tool or, raw,
        as bytes behind the image (what the pack tool would refuse)."""
        if getattr(self, "app", None):
            self.app.stop()  # the case before, also when it failed
        wait_for(lambda: not find_windows(WINDOWS), 10, what="a clean desktop")
        # A client of its own for each case: one that was just stopped holds its name a while.
        self.cases = getattr(self, "cases", 0) + 1
        name = f"microclient-{self.id().rsplit('.', 1)[-1]}-{self.cases}"
        if raw:
            exe = os.path.join(self.folder, name)
            shutil.copy2(LAUNCHER, exe)
            subprocess.run([PACK, "links", "clear", exe], check=True)
            with open(exe, "ab") as file:
                file.write(links.encode() + b"\0")  # ended as the pack tool ends it
        else:
            exe = desktop.client_with_links(LAUNCHER, PACK, self.folder, name, links)
        self.before = len(self.site.requests())
        self.stranger_before = len(self.stranger.requests())
        app = desktop.launch(exe, env={
            # Qt splits the flags as a shell would: the rules are quoted to stay one.
            "QTWEBENGINE_CHROMIUM_FLAGS":
                f'--host-resolver-rules="MAP {ASCII_NAME} 127.0.0.1, MAP {LOOKALIKE} 127.0.0.2"',
        })
        self.addCleanup(app.stop)
        self.app = app
        return app

    def start_on(self, login_page):
        """A copy of the launcher whose login page is login_page, a path of the demo site."""
        return self.start(f"{SITE}{login_page}|{SITE}/service.htm")

    def click_link(self):
        """Clicks the link of the login page, once the page shows."""
        find_window("^ZorvaWindow$", timeout=20)
        wait_for(lambda: any(desktop.login_page_shaped(frame)
                             for frame in find_windows("^ZorvaWindow$")), 30,
                 what="the login page to show")
        login = window_geometry(find_window("^wd$"))
        click(*login.point(WEB_RECT[0] + LINK[0], WEB_RECT[1] + LINK[1]))
        # Away again: a pointer that does not move waits out xdotool's --sync at the next click.
        desktop.move_mouse(*AWAY)

    def requests(self, prefix):
        return [r.path for r in self.site.requests()[self.before:] if r.path.startswith(prefix)]

    def stranger_requests(self):
        return [r.path for r in self.stranger.requests()[self.stranger_before:]]

    def said(self, app, text):
        return text in app.stderr()

    def test_an_internationalised_publisher_host_logs_in_and_plays(self):
        app = self.start(f"{PUBLISHER}{go('/game/play.html?client=1')}|{PUBLISHER}/service.htm")
        try:
            find_window("^Quillmere$", timeout=30)
        except desktop.HarnessError as error:
            self.fail(f"{error}; the launcher said {app.stderr()!r}; the site was asked for "
                      f"{self.requests('/')}")
        wait_for(lambda: self.requests("/game/"), 20, what="the game page")
        time.sleep(1)
        games = self.requests("/game/")
        # Only the mapped name reaches the site: the login page and the game came by it.
        self.assertEqual(games, ["/game/play.html?client=1"], app.stderr())
        self.assertTrue(self.requests("/faults/go.html"), "the login page")
        self.assertEqual(app.browser.opened(), [], "nothing went to the desktop browser")
        self.assertTrue(app.running())

    def test_ipv4_spellings_are_judged_where_the_engine_goes(self):
        lookalike = f"http://{LOOKALIKE}:{PORT}/addresses/landed.html"
        cases = [
            # The engine goes to the name, which is no host of the publisher's: its document is
            # not kept; a click on a link there leaves for the desktop's browser.
            (lookalike, "script", False, []),
            (lookalike, "link", False, [lookalike]),
            # The engine reads this one as 127.0.0.1 too: the publisher's page, and it stays.
            (f"http://0x7f.1:{PORT}/addresses/landed.html", "script", True, []),
        ]
        for address, how, stays, opened in cases:
            with self.subTest(address=address, how=how):
                app = self.start_on(heads_for(address, how))
                if how == "link":
                    self.click_link()
                landed = self.requests if stays else lambda prefix: [
                    path for path in self.stranger_requests() if path.startswith(prefix)]
                wait_for(lambda: landed("/addresses/landed.html"), 20,
                         what=f"the engine to go to {address}; the launcher said {app.stderr()!r}")
                time.sleep(STILL_SHOWN)
                self.assertEqual(bool(landed("/faults/pause")), stays,
                                 f"whether the document is still shown; {app.stderr()!r}")
                self.assertEqual(app.browser.opened(), opened)
                self.assertEqual(self.said(app, f'shows nothing of "{lookalike}"'), not stays,
                                 app.stderr())
                self.assertEqual(find_windows("^Quillmere$"), [], "no game window")
                self.assertTrue(app.running())

    def test_a_keyword_address_whose_cut_is_no_address_keeps_the_login_window(self):
        for host in ("evil.example .127.0.0.1", "evil.example%2F.127.0.0.1"):
            address = f"x-foo:client=1 http://{host}:{PORT}/game/play.html"
            with self.subTest(address=address):
                app = self.start_on(heads_for(address, "link"))
                self.click_link()
                wait_for(lambda: self.said(app, "keyword address hands nothing over"), 20,
                         what=f"the hand-over to be refused; the launcher said {app.stderr()!r}")
                time.sleep(1)
                self.assertEqual(find_windows("^Quillmere$"), [], "no game window")
                self.assertTrue(desktop.window_visible(find_window("^wd$")),
                                "the login window stays")
                self.assertEqual(self.requests("/game/"), [])
                self.assertEqual(app.browser.opened(), [])
                self.assertTrue(app.running())

    def test_a_backslash_loads_nothing_at_another_host(self):
        stranger_page = "127.0.0.2:{PORT}/addresses/landed.html".format(PORT=PORT)
        # A login entry that QUrl would take to the stranger: the launcher loads nothing.
        app = self.start(f"{SITE}\\@{stranger_page}|{SITE}/service.htm", raw=True)
        wait_for(lambda: self.said(app, "does not load an address"), 20,
                 what=f"the login entry to be refused; the launcher said {app.stderr()!r}")
        time.sleep(1)
        self.assertEqual((self.requests("/"), self.stranger_requests()), ([], []))
        self.assertTrue(app.running())
        # A hand-over: the engine reads the backslash as a slash, and the game opens on the
        # publisher's host; wrapped in another scheme, the cut names the stranger and hands
        # nothing over.
        for address, game in ((f"{SITE}\\@{stranger_page}?client=1",
                               f"/@{stranger_page}?client=1"),
                              (f"x-foo:client=1 {SITE}\\@{stranger_page}", None)):
            with self.subTest(address=address):
                app = self.start_on(heads_for(address, "link"))
                self.click_link()
                if game:
                    find_window("^Quillmere$", timeout=20)
                    wait_for(lambda: self.requests("/@"), 20, what="the game page")
                else:
                    wait_for(lambda: self.said(app, "keyword address hands nothing over"), 20,
                             what=f"the hand-over to be refused; the launcher said "
                                  f"{app.stderr()!r}")
                time.sleep(1)
                self.assertEqual(self.requests("/@"), [game] if game else [])
                self.assertEqual(self.stranger_requests(), [])
                self.assertTrue(app.running())


if __name__ == "__main__":
    desktop.main()
