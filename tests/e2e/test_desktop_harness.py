#!/usr/bin/env python3
"""The display-test harness on its own, without the launcher: the virtual desktop, input and
screenshots, the demo site and its scripts, the stand-in browser, and that nothing outlives a test.

usage: test_desktop_harness.py [unittest options]
"""

import html.parser
import http.client
import json
import os
import re
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import textwrap
import unittest
import unittest.mock
import urllib.parse
import zlib
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import desktop  # noqa: E402
from desktop import HarnessError, wait_for  # noqa: E402

SITE = desktop.REPO / "demo" / "site"
PAGES = ["/", "/index.html", "/pay.htm", "/service.htm", "/client/login.shtml",
         "/game/play.html?client=1&account=mage"]
BACKGROUND = (0x12, 0x34, 0x56)
BUTTON = (0xFF, 0x00, 0xFF)


def gone(pid):
    """True once a process has ended (a zombie waiting for its parent counts as ended)."""
    try:
        state = Path(f"/proc/{pid}/stat").read_text().rsplit(")", 1)[1].split()[0]
    except (FileNotFoundError, ProcessLookupError):
        return True
    return state in ("Z", "X")


def display_answers(display):
    return subprocess.run(["xdpyinfo", "-display", display], capture_output=True).returncode == 0


def raw_get(port, path):
    """Sends path exactly as given, where a client library would tidy it first."""
    connection = http.client.HTTPConnection("127.0.0.1", port, timeout=10)
    try:
        connection.putrequest("GET", path, skip_accept_encoding=True)
        connection.endheaders()
        reply = connection.getresponse()
        return reply.status, reply.read()
    finally:
        connection.close()


def write_png(path, rows, colour_type, filters):
    """Encodes rows of 8-bit samples with the given filter type per row (cycled)."""
    channels = {0: 1, 2: 3, 4: 2, 6: 4}[colour_type]
    width = len(rows[0]) // channels
    raw, previous = bytearray(), bytes(len(rows[0]))
    for index, row in enumerate(rows):
        kind = filters[index % len(filters)]
        left = lambda i, r=row: r[i - channels] if i >= channels else 0  # noqa: E731
        up_left = lambda i, p=previous: p[i - channels] if i >= channels else 0  # noqa: E731
        predictors = {
            0: lambda i: 0,
            1: left,
            2: lambda i, p=previous: p[i],
            3: lambda i, p=previous: (left(i) + p[i]) // 2,
            4: lambda i, p=previous: min((abs(p[i] - up_left(i)), 0, left(i)),
                                         (abs(left(i) - up_left(i)), 1, p[i]),
                                         (abs(left(i) + p[i] - 2 * up_left(i)), 2, up_left(i)))[2],
        }
        raw.append(kind)
        raw += bytes((row[i] - predictors[kind](i)) & 0xFF for i in range(len(row)))
        previous = row

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

    header = struct.pack(">IIBBBBB", width, len(rows), 8, colour_type, 0, 0, 0)
    Path(path).write_bytes(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
                           + chunk(b"IDAT", zlib.compress(bytes(raw))) + chunk(b"IEND", b""))


class PictureTest(unittest.TestCase):
    def setUp(self):
        self.folder = Path(tempfile.mkdtemp(prefix="microclient-png-"))

    def tearDown(self):
        shutil.rmtree(self.folder)

    def test_png_pixels_read_as_imagemagick_reads_them(self):
        source = self.folder / "source.png"
        subprocess.run(["convert", "-size", "37x29", "gradient:#1e90ff-#ffd700", "-fill", "#ff0000",
                        "-draw", "point 5,7", "-depth", "8", source], check=True)
        alpha = ["-alpha", "set", "-channel", "A", "-fx", "i/w", "+channel"]
        grey = ["-colorspace", "Gray", "-define", "png:bit-depth=8"]
        cases = {
            "rgb": ["PNG24:"],
            "rgba": [*alpha, "PNG32:"],
            "palette": ["PNG8:"],
            "palette with transparency": [*alpha, "PNG8:"],
            "grey": [*grey, "-define", "png:color-type=0", "PNG:"],
            "grey with alpha": [*grey, *alpha, "-define", "png:color-type=4", "PNG:"],
        }
        for name, options in cases.items():
            with self.subTest(name):
                picture = self.folder / f"{name}.png"
                *steps, prefix = options
                subprocess.run(["convert", source, *steps, f"{prefix}{picture}"], check=True)
                expected = subprocess.run(["convert", picture, "-depth", "8", "rgba:-"],
                                          capture_output=True, check=True).stdout
                image = desktop.read_png(picture)
                self.assertEqual((image.width, image.height), (37, 29))
                decoded = b"".join(bytes(image.rgba(x, y)) for y in range(29) for x in range(37))
                self.assertEqual(decoded, expected)

    def test_every_row_filter_decodes(self):
        rows = [bytes((x * 37 + y * 11 + (x * y) % 7) & 0xFF for x in range(20 * 4)) for y in range(9)]
        for filters in ([0], [1], [2], [3], [4], [4, 3, 2, 1, 0]):
            with self.subTest(filters=filters):
                picture = self.folder / "filtered.png"
                write_png(picture, rows, 6, filters)
                image = desktop.read_png(picture)
                decoded = [b"".join(bytes(image.rgba(x, y)) for x in range(20)) for y in range(9)]
                self.assertEqual(decoded, rows)

    def test_broken_pictures_say_what_is_wrong(self):
        good = self.folder / "good.png"
        write_png(good, [bytes(12)] * 2, 2, [0])
        data = good.read_bytes()
        cases = {
            "not a png": (b"GIF89a" + bytes(20), "not a PNG"),
            "cut short": (data[:40], "cut short|ends before"),
            "bad checksum": (data[:29] + bytes([data[29] ^ 1]) + data[30:], "checksum"),
            "sixteen-bit": (data[:24] + b"\x10" + data[25:], None),
        }
        for name, (content, message) in cases.items():
            with self.subTest(name):
                picture = self.folder / "broken.png"
                if message is None:
                    # Fix the header's checksum so the bit depth itself is what is refused.
                    header = content[12:29]
                    content = content[:29] + struct.pack(">I", zlib.crc32(header)) + content[33:]
                    message = "only 8-bit"
                picture.write_bytes(content)
                with self.assertRaisesRegex(HarnessError, message):
                    desktop.read_png(picture).pixel(0, 0)
        with self.assertRaisesRegex(HarnessError, "outside the 4x2 picture"):
            desktop.pixel(good, 4, 0)


class DemoSiteTest(unittest.TestCase):
    def test_every_page_is_served_as_utf8_and_logged_with_its_query(self):
        with desktop.DemoSite() as site:
            for path in PAGES + ["/style.css"]:
                with self.subTest(path):
                    status, headers, body = site.get(path)
                    self.assertEqual(status, 200)
                    kind = "text/css" if path.endswith(".css") else "text/html"
                    self.assertEqual(headers["Content-Type"], f"{kind}; charset=utf-8")
                    body.decode("utf-8")
            self.assertEqual(site.requests(), [("GET", p) for p in PAGES + ["/style.css"]])

    def test_paths_outside_the_site_are_refused(self):
        folder = Path(tempfile.mkdtemp(prefix="microclient-escape-"))
        try:
            root = folder / "site"
            root.mkdir()
            (root / "index.html").write_text("inside")
            (folder / "secret.txt").write_text("secret-4c1f")
            (root / "linked.txt").symlink_to(folder / "secret.txt")
            (root / "linked").symlink_to(folder)
            escapes = ["/../secret.txt", "/%2e%2e/secret.txt", "/..%2fsecret.txt", "/x/../../secret.txt",
                       "/%2E%2E%2F%2E%2E%2Fetc/passwd", "/linked.txt", "/linked/secret.txt",
                       "/a%00b", "/%ed%a0%80"]
            with desktop.DemoSite(root=root) as site:
                self.assertEqual(raw_get(site.port, "/index.html"), (200, b"inside"))
                for path in escapes:
                    with self.subTest(path):
                        status, body = raw_get(site.port, path)
                        self.assertIn(status, (403, 404))
                        self.assertNotIn(b"secret-4c1f", body)
                self.assertEqual(raw_get(site.port, "/")[0], 200)
                self.assertEqual(site.process.error_text(), "no output")
        finally:
            shutil.rmtree(folder)

    def test_folders_are_not_listed(self):
        with desktop.DemoSite() as site:
            status, _, body = site.get("/client/")
            self.assertEqual(status, 404)
            self.assertNotIn(b"login.shtml", body)

    def test_login_form_opens_the_game_with_the_keyword_and_account_only(self):
        form = LoginForm()
        form.feed((SITE / "client" / "login.shtml").read_text(encoding="utf-8"))
        self.assertEqual((form.method, form.action), ("get", "/game/play.html"))
        self.assertIn("password", form.unnamed)
        # What a browser sends for the typed account, as its query.
        query = urllib.parse.urlencode([(n, v or "mage 羽") for n, v in form.fields])
        self.assertTrue(query.startswith("client=1&account="), query)
        with desktop.DemoSite() as site:
            self.assertEqual(site.get(f"{form.action}?{query}")[0], 200)
            self.assertEqual(site.wait_for_request(lambda p: "client=1" in p).path,
                             "/game/play.html?client=1&account=mage+%E7%BE%BD")

    def test_pages_load_nothing_from_elsewhere(self):
        outside = re.compile(r"^(?:[a-z][a-z0-9+.-]*:|//)", re.I)
        for page in sorted(SITE.rglob("*")):
            if page.suffix not in (".html", ".htm", ".shtml", ".css"):
                continue
            with self.subTest(page.relative_to(SITE).as_posix()):
                text = page.read_text(encoding="utf-8")
                references = References()
                references.feed(text)
                references.urls += re.findall(r"url\(\s*['\"]?([^'\")]+)", text)
                for url in references.urls:
                    if not url.startswith(("data:", "#")):
                        self.assertNotRegex(url, outside)
                self.assertNotRegex(text, r"@import|https?://")

    def test_server_ends_quietly_on_a_signal(self):
        for signum in (signal.SIGTERM, signal.SIGINT):
            with self.subTest(signal.Signals(signum).name):
                port = desktop.free_port()
                server = subprocess.Popen([sys.executable, desktop.SERVE, "--port", str(port)],
                                          stdout=subprocess.PIPE, stderr=subprocess.PIPE)
                try:
                    wait_for(lambda: desktop.port_answers(port), what="serve.py to listen")
                    server.send_signal(signum)
                    out, err = server.communicate(timeout=10)
                finally:
                    server.kill()
                    server.wait()
                self.assertEqual((server.returncode, out, err), (0, b"", b""))

    def test_server_names_what_stops_it_from_starting(self):
        with desktop.DemoSite() as site:
            cases = {
                "port in use": (["--port", str(site.port)], f"cannot listen on 127.0.0.1:{site.port}"),
                "no site folder": (["--root", "/nonexistent/site"], "site folder /nonexistent/site"),
                "log unwritable": (["--log", "/nonexistent/requests.log"], "cannot open request log"),
                "port out of range": (["--port", "70000"], "port 70000 is out of range"),
            }
            for name, (options, message) in cases.items():
                with self.subTest(name):
                    result = subprocess.run([sys.executable, desktop.SERVE, *options],
                                            capture_output=True, text=True, timeout=20)
                    self.assertEqual(result.returncode, 1)
                    self.assertIn(message, result.stderr)

    def test_pages_that_name_the_port_are_served_with_it(self):
        folder = Path(tempfile.mkdtemp(prefix="microclient-marked-"))
        self.addCleanup(shutil.rmtree, folder)
        pages = {
            "frame.html": (b'<iframe src="http://127.0.0.2:{{port}}/a.html?b={{port}}"></iframe>',
                           b'<iframe src="http://127.0.0.2:%d/a.html?b=%d"></iframe>'),
            "report.js": (b'new Image().src = "http://127.0.0.1:{{port}}/report";',
                          b'new Image().src = "http://127.0.0.1:%d/report";'),
            "plain.html": (b"<p>{port} {{ port }}</p>", b"<p>{port} {{ port }}</p>"),
            "tone.wav": (b"RIFF{{port}}", b"RIFF{{port}}"),  # not text: served as it is
        }
        for name, (content, _) in pages.items():
            (folder / name).write_bytes(content)
        with desktop.DemoSite(root=folder) as site:
            for name, (_, expected) in pages.items():
                with self.subTest(name):
                    expected = expected.replace(b"%d", str(site.port).encode())
                    status, headers, body = site.get(f"/{name}")
                    self.assertEqual((status, body), (200, expected))
                    self.assertEqual(headers["Content-Length"], str(len(expected)))

    def test_the_port_is_the_one_in_demo_port(self):
        folder = Path(tempfile.mkdtemp(prefix="microclient-port-"))
        self.addCleanup(shutil.rmtree, folder)
        serve = folder / "serve.py"
        shutil.copy(desktop.SERVE, serve)
        cases = {
            "a number": ("47811\n", "47811\n"),
            "after comments and blank lines": ("# the port\n\n  # on 127.0.0.1\n 47812 \n", "47812\n"),
            "not a number": ("port 47813\n", "gives 'port 47813' as the demo site's port"),
            "out of range": ("65536\n", "gives '65536' as the demo site's port"),
            "only comments": ("# none\n", "gives '' as the demo site's port"),
            "no file": (None, "cannot read the demo site's port from"),
        }
        for name, (content, expected) in cases.items():
            with self.subTest(name):
                (folder / "port").unlink(missing_ok=True)
                if content is not None:
                    (folder / "port").write_text(content)
                result = subprocess.run([sys.executable, serve, "--print-port"], capture_output=True,
                                        text=True, timeout=20)
                if expected.endswith("\n"):
                    self.assertEqual((result.returncode, result.stdout), (0, expected))
                else:
                    self.assertEqual(result.returncode, 1)
                    self.assertIn(expected, result.stderr)

    def test_the_scripts_and_the_harness_serve_on_the_same_port(self):
        port = subprocess.run([sys.executable, desktop.SERVE, "--print-port"], capture_output=True,
                              text=True, check=True).stdout.strip()
        with tempfile.TemporaryDirectory(prefix="microclient-state-") as state:
            status = subprocess.run([desktop.REPO / "scripts" / "demo-server.sh", "status"],
                                    capture_output=True, text=True, timeout=30,
                                    env=dict(os.environ, XDG_RUNTIME_DIR=state))
        self.assertEqual((status.returncode, status.stdout),
                         (3, f"demo-server: not running on port {port}\n"))
        # ctest names the port the launcher was built for; by hand, the file's port is used.
        cases = {"unset": (None, f"http://127.0.0.1:{port}\n"), "empty": ("", f"http://127.0.0.1:{port}\n"),
                 "a port": ("47999", "http://127.0.0.1:47999\n"),
                 "not a port": ("80a", "MICROCLIENT_DEMO_PORT gives '80a' as the demo site's port")}
        for name, (setting, expected) in cases.items():
            with self.subTest(name):
                env = {k: v for k, v in os.environ.items() if k != "MICROCLIENT_DEMO_PORT"}
                if setting is not None:
                    env["MICROCLIENT_DEMO_PORT"] = setting
                result = subprocess.run([sys.executable, "-c", "import desktop; print(desktop.DEMO_SITE)"],
                                        cwd=Path(__file__).resolve().parent, env=env, capture_output=True,
                                        text=True, timeout=20)
                if expected.endswith("\n"):
                    self.assertEqual((result.returncode, result.stdout), (0, expected))
                else:
                    self.assertNotEqual(result.returncode, 0)
                    self.assertIn(expected, result.stderr)

    def test_demo_server_script_is_idempotent(self):
        script = desktop.REPO / "scripts" / "demo-server.sh"
        port = str(desktop.free_port())
        with tempfile.TemporaryDirectory(prefix="microclient-state-") as state:
            def run(command):
                env = dict(os.environ, XDG_RUNTIME_DIR=state)
                result = subprocess.run([script, command, port], capture_output=True, text=True,
                                        env=env, timeout=30)
                return result.returncode, result.stdout

            try:
                self.assertEqual(run("status")[0], 3)
                self.assertEqual(run("start")[0], 0)
                pid = Path(state, f"microclient-demo-{port}.pid").read_text().strip()
                code, out = run("start")
                self.assertEqual(code, 0)
                self.assertIn(f"already running at http://127.0.0.1:{port}/ (pid {pid})", out)
                self.assertEqual(raw_get(int(port), "/pay.htm")[0], 200)
                self.assertEqual(run("status")[0], 0)
                self.assertEqual(run("stop")[0], 0)
                self.assertTrue(gone(int(pid)))
                self.assertEqual(run("status")[0], 3)
                self.assertEqual(run("stop")[0], 0)
            finally:
                run("stop")


class LoginForm(html.parser.HTMLParser):
    """The login page's form: method, action, named fields in order, ids of unnamed inputs."""

    def __init__(self):
        super().__init__()
        self.method = self.action = None
        self.fields, self.unnamed = [], []

    def handle_starttag(self, tag, attrs):
        attrs = dict(attrs)
        if tag == "form":
            self.method, self.action = attrs.get("method", "get").lower(), attrs.get("action")
        elif tag == "input" and attrs.get("type") != "checkbox":
            if "name" in attrs:
                self.fields.append((attrs["name"], attrs.get("value")))
            else:
                self.unnamed.append(attrs.get("id"))


class References(html.parser.HTMLParser):
    """Every address a page would load or go to."""

    def __init__(self):
        super().__init__()
        self.urls = []

    def handle_starttag(self, tag, attrs):
        self.urls += [v for k, v in attrs if k in ("src", "href", "action", "poster", "data") and v]


class DesktopTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.desktop = desktop.VirtualDesktop(tray=True)
        cls.desktop.__enter__()

    @classmethod
    def tearDownClass(cls):
        cls.desktop.__exit__(None, None, None)

    def probe(self, title, *options):
        """An xmessage window with known colours and two buttons that end it with 5 or 6."""
        return desktop.launch("xmessage", "-title", title, "-geometry", "+300+200",
                              "-buttons", "first:5,second:6", "-default", "second",
                              "-xrm", "*background: #123456", "-xrm", "*Command.background: #ff00ff",
                              *options, "a probe window")

    def test_screen_is_full_hd_managed_and_has_a_tray(self):
        info = subprocess.run(["xdpyinfo"], capture_output=True, text=True, check=True).stdout
        self.assertIn("dimensions:    1920x1080 pixels", info)
        self.assertRegex(info, r"depth of root window:\s+24 planes")
        self.assertTrue(desktop.window_manager_running())
        self.assertNotEqual(desktop.tray_owner(), 0)

    def test_desktop_has_a_session_bus_of_its_own(self):
        address = os.environ.get("DBUS_SESSION_BUS_ADDRESS", "")
        self.assertTrue(address.startswith("unix:"), address)
        names = subprocess.run(["dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus",
                                "/", "org.freedesktop.DBus.ListNames"], capture_output=True, text=True,
                               check=True).stdout
        self.assertIn("org.freedesktop.DBus", names)

    def test_window_is_found_measured_and_seen_where_it_is(self):
        with self.probe("harness-probe") as probe:
            window = desktop.find_window("^harness-probe$")
            self.assertEqual(desktop.find_windows("^Xmessage$"), [window])
            self.assertTrue(desktop.window_visible(window))
            box = desktop.window_geometry(window)
            shot = desktop.read_png(desktop.screenshot(self.folder() / "screen.png"))
            self.assertEqual((shot.width, shot.height), desktop.SCREEN)
            # The window's first pixel is its own colour and the one above it belongs to the frame.
            self.assertEqual(shot.pixel(*box.point(0, 0)), BACKGROUND)
            self.assertNotEqual(shot.pixel(*box.point(0, -1)), BACKGROUND)
            self.assertNotEqual(shot.pixel(*box.point(box.width, box.height - 1)), BACKGROUND)
            self.assertEqual(probe.stdout(), "")

    def test_a_click_on_a_button_reaches_it(self):
        with self.probe("harness-click") as probe:
            box = desktop.window_geometry(desktop.find_window("^harness-click$"))
            shot = desktop.read_png(desktop.screenshot(self.folder() / "screen.png"))
            # The first button: the leftmost run of columns holding button-coloured pixels.
            columns = {}
            for y in range(box.height // 2, box.height):
                for x in range(box.width):
                    if shot.pixel(*box.point(x, y)) == BUTTON:
                        columns.setdefault(x, []).append(y)
            self.assertTrue(columns, "no button on the probe window")
            left = right = min(columns)
            while right + 1 in columns:
                right += 1
            rows = [y for x in range(left, right + 1) for y in columns[x]]
            desktop.click(*box.point((left + right) // 2, sum(rows) // len(rows)))
            self.assertEqual(probe.wait(10), 5)

    def test_a_key_reaches_the_focused_window(self):
        with self.probe("harness-key") as probe:
            desktop.activate(desktop.find_window("^harness-key$"))
            desktop.key("Return")
            self.assertEqual(probe.wait(10), 6)

    def test_dragging_the_title_bar_moves_the_window(self):
        with self.probe("harness-drag"):
            window = desktop.find_window("^harness-drag$")
            before = desktop.window_geometry(window)
            grip = (before.x + before.width // 2, before.y - 6)
            desktop.drag(grip, (grip[0] + 150, grip[1] + 90))
            expected = before._replace(x=before.x + 150, y=before.y + 90)
            wait_for(lambda: desktop.window_geometry(window) == expected, 5,
                     what=f"the window to move to {expected}")

    def test_missing_window_names_those_that_exist(self):
        with self.probe("harness-present"):
            desktop.find_window("^harness-present$")
            with self.assertRaisesRegex(HarnessError, r"no window matching '\^absent\$'.*'harness-present'"):
                desktop.find_window("^absent$", timeout=0.5)

    def test_launched_program_gets_a_private_environment_and_a_stand_in_browser(self):
        report = self.folder() / "environment.json"
        code = textwrap.dedent("""
            import json, os, shutil, stat, subprocess, sys
            keys = ["DISPLAY", "XDG_RUNTIME_DIR", "QTWEBENGINE_DISABLE_SANDBOX", "EXTRA"]
            runtime = os.environ["XDG_RUNTIME_DIR"]
            facts = {k: os.environ.get(k) for k in keys}
            facts["runtime_mode"] = stat.S_IMODE(os.stat(runtime).st_mode)
            facts["opener"] = shutil.which("xdg-open")
            with open(sys.argv[1], "w") as f:
                json.dump(facts, f)
            subprocess.run(["xdg-open", "http://127.0.0.1:1/a?b=c&d=e", "two words", "--flag"], check=True)
        """)
        with desktop.launch(sys.executable, "-c", code, report, env={"EXTRA": "kept"}) as app:
            self.assertEqual(app.wait(20), 0, app.stderr())
            facts = json.loads(report.read_text())
            self.assertEqual(facts["DISPLAY"], self.desktop.display)
            self.assertEqual(facts["EXTRA"], "kept")
            self.assertEqual(facts["runtime_mode"], 0o700)
            self.assertEqual(facts["QTWEBENGINE_DISABLE_SANDBOX"], "1" if os.geteuid() == 0 else None)
            self.assertTrue(facts["opener"].startswith(str(app.folder)))
            self.assertNotEqual(facts["XDG_RUNTIME_DIR"], os.environ.get("XDG_RUNTIME_DIR"))
            self.assertEqual(app.browser.wait_for_open("--flag"), "--flag")
            self.assertEqual(app.browser.opened(), ["http://127.0.0.1:1/a?b=c&d=e", "two words", "--flag"])
        self.assertFalse(Path(facts["XDG_RUNTIME_DIR"]).exists())

    def test_a_program_that_crashes_leaves_its_core_and_backtrace(self):
        kept_in = self.folder()
        work = self.folder()
        code = "import os, signal, sys; print('going down', file=sys.stderr); os.kill(os.getpid(), signal.SIGSEGV)"
        with unittest.mock.patch.dict(os.environ, {"MICROCLIENT_CRASH_DIR": str(kept_in)}):
            with desktop.launch(sys.executable, "-c", code, cwd=work) as app:
                self.assertEqual(app.wait(20), -signal.SIGSEGV)
        kept = kept_in / f"{Path(sys.executable).name}-{app.pid}"
        self.assertIn("going down", (kept / "stderr.txt").read_text())
        if (kept / "core").exists():  # where the kernel writes cores into the working folder
            self.assertFalse((work / "core").exists(), "moved, not copied")
            if shutil.which("gdb"):
                self.assertIn("#0", (kept / "backtrace.txt").read_text())

    def test_a_program_ended_by_the_harness_or_by_itself_keeps_nothing(self):
        kept_in = self.folder()
        with unittest.mock.patch.dict(os.environ, {"MICROCLIENT_CRASH_DIR": str(kept_in)}):
            with desktop.launch(sys.executable, "-c", "raise SystemExit(3)") as app:
                self.assertEqual(app.wait(20), 3)
            with desktop.launch("sleep", "300"):
                pass  # ended by the harness's SIGTERM
        self.assertEqual(list(kept_in.iterdir()), [])

    def folder(self):
        folder = Path(tempfile.mkdtemp(prefix="microclient-harness-"))
        self.addCleanup(shutil.rmtree, folder)
        return folder


class BareDesktopTest(unittest.TestCase):
    def test_without_window_manager_windows_sit_unframed_where_they_ask(self):
        with desktop.VirtualDesktop(window_manager=False) as screen:
            self.assertTrue(display_answers(screen.display))
            self.assertFalse(desktop.window_manager_running())
            self.assertEqual(desktop.tray_owner(), 0)
            with desktop.launch("xmessage", "-title", "bare-probe", "-geometry", "+300+200", "bare"):
                box = desktop.window_geometry(desktop.find_window("^bare-probe$"))
                self.assertEqual((box.x, box.y), (300, 200))


class CleanUpTest(unittest.TestCase):
    """Nothing the harness starts outlives the test, whether it passes, fails or is killed."""

    def test_a_failing_test_leaves_nothing_running(self):
        previous = os.environ.get("DISPLAY")
        started = {}
        with self.assertRaisesRegex(RuntimeError, "the test failed"):
            with desktop.VirtualDesktop(tray=True) as screen, desktop.DemoSite() as site, \
                    desktop.launch("sh", "-c", "sleep 300 & sleep 300 & wait") as app:
                wait_for(lambda: len(children(app.pid)) == 2, what="the program's children")
                started = {p.name: p.pid for p in screen.processes}
                started.update(site=site.process.pid, program=app.pid)
                started.update({f"child {i}": pid for i, pid in enumerate(children(app.pid))})
                display, port = screen.display, site.port
                raise RuntimeError("the test failed")
        self.assertEqual(set(started), {"Xvfb", "dbus-daemon", "openbox", "trayer", "site", "program",
                                        "child 0", "child 1"})
        for name, pid in started.items():
            with self.subTest(name):
                wait_for(lambda: gone(pid), 5, what=f"{name} (pid {pid}) to end")
        self.assertFalse(display_answers(display))
        self.assertFalse(desktop.port_answers(port))
        self.assertEqual(os.environ.get("DISPLAY"), previous)

    def test_a_killed_test_takes_its_desktop_and_site_along(self):
        script = textwrap.dedent(f"""
            import sys, time
            sys.path.insert(0, {str(Path(__file__).resolve().parent)!r})
            import desktop
            with desktop.VirtualDesktop(tray=True) as screen, desktop.DemoSite() as site:
                print(screen.folder, site.folder, flush=True)
                print(screen.display, *[p.pid for p in screen.processes], site.process.pid, flush=True)
                time.sleep(300)
        """)
        test = subprocess.Popen([sys.executable, "-c", script], stdout=subprocess.PIPE, text=True)
        try:
            folders = test.stdout.readline().split()
            display, *pids = test.stdout.readline().split()
        finally:
            test.kill()
            test.wait()
            test.stdout.close()
        # A killed test cannot tidy its temporary folders; this one does it for it.
        for folder in folders:
            self.addCleanup(shutil.rmtree, folder, True)
        self.assertEqual(len(pids), 5)  # Xvfb, dbus-daemon, openbox, trayer, site
        for pid in map(int, pids):
            wait_for(lambda: gone(pid), 10, what=f"pid {pid} to end with its test")
        self.assertFalse(display_answers(display))


def children(pid):
    try:
        text = Path(f"/proc/{pid}/task/{pid}/children").read_text()
    except FileNotFoundError:
        return []
    return [int(p) for p in text.split()]


if __name__ == "__main__":
    desktop.main()
