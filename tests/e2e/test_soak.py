"""A long game: 500 keyword navigations of the hidden login page, 500 page loads with new titles
in the play window, and 100 restore/maximise cycles; the launcher's own memory (not the engine's)
is measured along the way and must not keep growing.

Environment: MICROCLIENT (the launcher), MICROCLIENT_PACK (the pack tool).
"""
import os
import shutil
import subprocess
import tempfile
import time
import unittest

import desktop
from desktop import click, find_window, find_windows, launch, wait_for, window_geometry

LAUNCHER = os.environ["MICROCLIENT"]
PACK = os.environ["MICROCLIENT_PACK"]
SITE = "http://127.0.0.1:47810"
ROUNDS = 500
CYCLES = 100
# Growth of the launcher's resident memory allowed over the second half of a soak, when only
# steady use goes on.
GROWTH_KIB = 8 * 1024


def resident_kib(pid):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return 0


class Soak(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.mkdtemp(prefix="microclient-soak-")
        cls.desktop = desktop.VirtualDesktop()
        cls.desktop.__enter__()
        cls.site = desktop.DemoSite(47810)
        cls.site.__enter__()

    @classmethod
    def tearDownClass(cls):
        cls.site.__exit__(None, None, None)
        cls.desktop.__exit__(None, None, None)
        shutil.rmtree(cls.folder, ignore_errors=True)

    def count(self, prefix):
        return len([r for r in self.site.requests() if r.path.startswith(prefix)])

    def test_keywords_titles_and_size_cycles_leave_memory_steady(self):
        exe = os.path.join(self.folder, "microclient-soak")
        shutil.copy2(LAUNCHER, exe)
        subprocess.run([PACK, "links", "set", exe, f"{SITE}/faults/keywords.html?rounds={ROUNDS}|{SITE}/service.htm"],
                       check=True, capture_output=True)
        app = launch(exe)
        self.addCleanup(app.stop)
        play = find_window("^Quillmere$", timeout=30)
        wait_for(lambda: window_geometry(play).width == 1920, 10, what="the maximised play window")

        def at(title_round):
            wait_for(lambda: self.count("/faults/titles.html") > title_round, 120,
                     what=f"title round {title_round}")

        at(20)
        start = resident_kib(app.pid)
        at(ROUNDS // 2)
        middle = resident_kib(app.pid)
        at(ROUNDS)
        wait_for(lambda: self.count("/faults/ping.txt") >= ROUNDS, 120, what="the keyword rounds")
        time.sleep(2)
        end = resident_kib(app.pid)
        self.assertEqual(find_windows("^Quillmere$"), [play], "one play window all along")
        self.assertEqual(self.count("/game/"), 0, "later keyword addresses are not opened")

        for cycle in range(CYCLES):
            click(1920 - 68, 13)  # restore
            wait_for(lambda: window_geometry(play).width == 1286, 10, what=f"restored, cycle {cycle}")
            box = window_geometry(play)
            click(*box.point(1286 - 68, 13))  # maximise, same place
            wait_for(lambda: window_geometry(play).width == 1920, 10, what=f"maximised, cycle {cycle}")
            if cycle == CYCLES // 2:
                cycles_middle = resident_kib(app.pid)
        time.sleep(1)
        cycles_end = resident_kib(app.pid)

        print(f"launcher resident memory (KiB): after 20 rounds {start}, after {ROUNDS // 2} {middle}, "
              f"after {ROUNDS} {end}; size cycles: after {CYCLES // 2} {cycles_middle}, after {CYCLES} {cycles_end}")
        self.assertLess(end - middle, GROWTH_KIB, "no steady growth over keyword and title rounds")
        self.assertLess(cycles_end - cycles_middle, GROWTH_KIB, "no steady growth over size cycles")
        self.assertTrue(app.running())


if __name__ == "__main__":
    desktop.main()
