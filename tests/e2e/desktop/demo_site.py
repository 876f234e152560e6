"""The demo site (demo/serve.py) served for a test, and what it was asked for."""

import collections
import importlib.util
import os
import shutil
import socket
import sys
import tempfile
import urllib.error
import urllib.request
from pathlib import Path

from .processes import Process
from .waiting import HarnessError, wait_for

REPO = Path(__file__).resolve().parents[3]
SERVE = REPO / "demo" / "serve.py"
DEMO_SITE_ROOT = REPO / "demo" / "site"


def _demo_site_port():
    """MICROCLIENT_DEMO_PORT, which ctest sets from the build's MICROCLIENT_DEMO_SITE, or else the
    port in demo/port; both read by serve.py's own rules."""
    spec = importlib.util.spec_from_file_location("demo_serve", SERVE)
    serve = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(serve)
    setting = os.environ.get("MICROCLIENT_DEMO_PORT", "")
    try:
        return serve.port_from(setting, "MICROCLIENT_DEMO_PORT") if setting else serve.default_port()
    except ValueError as error:
        raise HarnessError(str(error)) from None


# The demo client's login page is served here, as its addresses say.
DEMO_SITE_PORT = _demo_site_port()
DEMO_SITE = f"http://127.0.0.1:{DEMO_SITE_PORT}"


def free_port():
    """A loopback port nobody listens on right now."""
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


def port_answers(port, host="127.0.0.1"):
    with socket.socket() as probe:
        probe.settimeout(1)
        return probe.connect_ex((host, port)) == 0


Request = collections.namedtuple("Request", "method path")


class DemoSite:
    """demo/serve.py on a loopback port (a free one unless given) of a loopback address (127.0.0.1
    unless given), logging the requests it serves."""

    def __init__(self, port=None, root=None, host="127.0.0.1"):
        self.port = port
        self.host = host
        self.root = Path(root) if root else None
        self.process = None

    def __enter__(self):
        self.folder = Path(tempfile.mkdtemp(prefix="microclient-site-"))
        self.log = self.folder / "requests.log"
        self.log.touch()
        try:
            self._start()
        except BaseException:
            self._stop()
            raise
        return self

    def __exit__(self, *exc):
        self._stop()

    def _start(self):
        fixed = self.port is not None
        for _ in range(1 if fixed else 5):
            port = self.port if fixed else free_port()
            if fixed and port_answers(port, self.host):
                raise HarnessError(f"port {port} is already in use by another program")
            argv = [sys.executable, SERVE, "--host", self.host, "--port", port, "--log", self.log]
            if self.root:
                argv += ["--root", self.root]
            self.process = Process(argv, self.folder, "serve")
            # A bare connection logs nothing, so the log holds only the test's own requests.
            wait_for(lambda: not self.process.alive() or port_answers(port, self.host), 10,
                     what=f"the demo site on port {port}")
            if self.process.alive():
                self.port = port
                return
            reason = self.process.error_text()
            if fixed or "in use" not in reason:
                raise HarnessError(f"the demo site did not start: {reason}")
        raise HarnessError(f"the demo site found no free port: {reason}")

    def _stop(self):
        if self.process:
            self.process.stop()
            self.process = None
        shutil.rmtree(self.folder, ignore_errors=True)

    def url(self, path="/"):
        return f"http://{self.host}:{self.port}{path}"

    def requests(self):
        """Every request served so far, in order, as (method, path with query)."""
        lines = self.log.read_text(encoding="utf-8", errors="replace").splitlines()
        return [Request(*line.split(" ", 1)) for line in lines if " " in line]

    def wait_for_request(self, path, timeout=10):
        """The first request whose path (with query) equals path, or satisfies it when callable."""
        match = path if callable(path) else (lambda p: p == path)
        return wait_for(lambda: next((r for r in self.requests() if match(r.path)), None), timeout,
                        what=f"a request for {path!r} on the demo site")

    def get(self, path, timeout=10):
        """(status, headers, body) of one request made here, without any proxy."""
        opener = urllib.request.build_opener(urllib.request.ProxyHandler({}))
        try:
            with opener.open(self.url(path), timeout=timeout) as reply:
                return reply.status, reply.headers, reply.read()
        except urllib.error.HTTPError as error:
            return error.code, error.headers, error.read()


def copy_demo_site(cls, prefix):
    """A copy of the demo site for a test class to add pages to, removed once the class is done:
    sets cls.SITE_ROOT to it (before DesktopTestCase.setUpClass serves it) and returns it."""
    root = tempfile.mkdtemp(prefix=prefix)
    cls.addClassCleanup(shutil.rmtree, root, True)
    cls.SITE_ROOT = os.path.join(root, "site")
    shutil.copytree(DEMO_SITE_ROOT, cls.SITE_ROOT)
    return cls.SITE_ROOT
