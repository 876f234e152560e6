"""How a display test module runs: a desktop and the demo site shared by a test class, a runner
that keeps quiet while all goes well, and a clean end on ctest's timeout."""

import io
import shutil
import signal
import sys
import tempfile
import unittest

from .demo_site import DEMO_SITE_PORT, DemoSite
from .virtual_desktop import VirtualDesktop


class DesktopTestCase(unittest.TestCase):
    """Display tests that share, for the whole class, one virtual desktop (with a tray when TRAY
    is set) and the demo site at its built-in address; with FOLDER_PREFIX also a scratch folder,
    cls.folder. All go when the class's tests are done."""

    TRAY = False
    FOLDER_PREFIX = None
    SITE_ROOT = None  # the folder the site serves, the demo site's own unless set

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        if cls.FOLDER_PREFIX:
            cls.folder = tempfile.mkdtemp(prefix=cls.FOLDER_PREFIX)
            cls.addClassCleanup(shutil.rmtree, cls.folder, True)
        cls.desktop = VirtualDesktop(tray=cls.TRAY)
        cls.desktop.__enter__()
        cls.addClassCleanup(cls.desktop.__exit__, None, None, None)
        cls.site = DemoSite(DEMO_SITE_PORT, root=cls.SITE_ROOT)
        cls.site.__enter__()
        cls.addClassCleanup(cls.site.__exit__, None, None, None)


class QuietRunner(unittest.TextTestRunner):
    """Keeps the report to itself unless something failed or more detail was asked for."""

    def __init__(self, **kwargs):
        self.report = io.StringIO()
        super().__init__(stream=self.report, **kwargs)

    def run(self, test):
        result = super().run(test)
        if not result.wasSuccessful() or self.verbosity > 1:
            sys.stderr.write(self.report.getvalue())
        return result


def _interrupt(signum, frame):
    # unittest records most exceptions as test errors and moves on; an interrupt ends the run, and
    # every desktop, site and program on the way out is stopped by its context manager.
    raise KeyboardInterrupt(f"signal {signum}")


def main():
    """Runs the calling test module; a SIGTERM (ctest's timeout) ends it with a clean desktop."""
    signal.signal(signal.SIGTERM, _interrupt)
    unittest.main(module="__main__", testRunner=QuietRunner)
