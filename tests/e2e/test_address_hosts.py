"""Publisher hosts as the engine reads them, on a virtual desktop. The engine's host mapping
(Chromium's --host-resolver-rules) points an internationalised name at the demo site on
127.0.0.1, and a client branded with the pack tool takes its login page from that name, written in
Unicode: the name must be the publisher's in its ASCII form, which is what the engine reports, so
that the login page hands over to the game on the same host.

Environment: MICROCLIENT (the launcher), MICROCLIENT_PACK (the pack tool).
"""
import os
import time
import urllib.parse

import desktop
from desktop import find_window, find_windows, wait_for

LAUNCHER = os.environ["MICROCLIENT"]
PACK = os.environ["MICROCLIENT_PACK"]
WINDOWS = "^(wd|ZorvaWindow|Quillmere|提示)$"
NAME = "münchen.test"
ASCII_NAME = "xn--mnchen-3ya.test"
PUBLISHER = f"http://{NAME}:{desktop.DEMO_SITE_PORT}"


def go(path):
    return "/faults/go.html?to=" + urllib.parse.quote(path, safe="")


class AddressHosts(desktop.DesktopTestCase):
    FOLDER_PREFIX = "microclient-hosts-"

    def start(self, links):
        wait_for(lambda: not find_windows(WINDOWS), 10, what="a clean desktop")
        exe = desktop.client_with_links(LAUNCHER, PACK, self.folder,
                                        f"microclient-{self.id().rsplit('.', 1)[-1]}", links)
        self.before = len(self.site.requests())
        app = desktop.launch(exe, env={
            # Qt splits the flags as a shell would: the rule is quoted to stay one.
            "QTWEBENGINE_CHROMIUM_FLAGS": f'--host-resolver-rules="MAP {ASCII_NAME} 127.0.0.1"',
        })
        self.addCleanup(app.stop)
        return app

    def requests(self, prefix):
        return [r.path for r in self.site.requests()[self.before:] if r.path.startswith(prefix)]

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


if __name__ == "__main__":
    desktop.main()
