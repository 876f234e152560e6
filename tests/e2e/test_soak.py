"""A long game: 500 keyword navigations of the hidden login page, 500 page loads with new titles
in the play window, and 100 restore/maximise cycles; the launcher's own memory (not the engine's)
is measured along the way and must not keep growing.

Environment: MICROCLIENT (the launcher), MICROCLIENT_PACK (the pack tool).
"""
import os
import shutil
import statistics
import subprocess
import time

import desktop
from desktop import click, find_window, find_windows, launch, wait_for, window_geometry

LAUNCHER = os.environ["MICROCLIENT"]
PACK = os.environ["MICROCLIENT_PACK"]
SITE = desktop.DEMO_SITE
ROUNDS = 500
CYCLES = 100
# The launcher's process also holds the engine's browser side and the software renderer's buffers:
# its resident memory swings by up to some 40 MiB as those cache and free. A leak shows as a rise
# of the later samples over the earlier ones beyond that: 64 MiB over the second half is 256 KiB
# per round, or 2.6 MiB per size cycle.
GROWTH_KIB = 64 * 1024


class Soak(desktop.DesktopTestCase):
    FOLDER_PREFIX = "microclient-soak-"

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
            # A round is a page load: some tenths of a second each on a small machine.
            wait_for(lambda: self.count("/faults/titles.html") > title_round, 600,
                     what=f"title round {title_round} (at {self.count('/faults/titles.html')})")

        # Samples over the second half of the rounds, when only steady use goes on.
        rounds = []
        for title_round in range(ROUNDS // 2, ROUNDS + 1, ROUNDS // 10):
            at(title_round)
            rounds.append(desktop.resident_kib(app.pid))
        wait_for(lambda: self.count("/faults/pause") >= ROUNDS, 600, what="the keyword rounds")
        self.assertEqual(find_windows("^Quillmere$"), [play], "one play window all along")
        self.assertEqual(self.count("/game/"), 0, "later keyword addresses are not opened")

        cycles = []
        for cycle in range(CYCLES):
            # Clicks as quick as a person's: the window lays itself out anew after each change.
            time.sleep(0.3)
            click(1920 - 68, 13)  # restore
            wait_for(lambda: window_geometry(play).width == 1286, 10, what=f"restored, cycle {cycle}")
            time.sleep(0.3)
            box = window_geometry(play)
            click(*box.point(1286 - 68, 13))  # maximise, same place
            wait_for(lambda: window_geometry(play).width == 1920, 10, what=f"maximised, cycle {cycle}")
            if cycle >= CYCLES // 2 and cycle % (CYCLES // 10) == 0:
                cycles.append(desktop.resident_kib(app.pid))
        time.sleep(1)
        cycles.append(desktop.resident_kib(app.pid))

        print(f"launcher resident memory (KiB) every {ROUNDS // 10} rounds from round {ROUNDS // 2}: {rounds}; "
              f"every {CYCLES // 10} size cycles from cycle {CYCLES // 2}: {cycles}")
        for name, samples in (("keyword and title rounds", rounds), ("size cycles", cycles)):
            earlier, later = statistics.median(samples[:3]), statistics.median(samples[-3:])
            self.assertLess(later - earlier, GROWTH_KIB, f"no steady growth over {name}: {samples}")
        self.assertTrue(app.running())


if __name__ == "__main__":
    desktop.main()
