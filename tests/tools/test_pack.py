#!/usr/bin/env python3
"""Drives microclient-pack as a publisher would: reading configuration documents and editing the
link trailer of a launcher executable.

usage: test_pack.py MICROCLIENT_PACK MICROCLIENT SOURCE_DIR [unittest options]
"""

import io
import json
import os
import shutil
import stat
import struct
import subprocess
import sys
import tempfile
import unittest

PACK = CLIENT = SOURCE = ""

EXIT_FAILURE = 1
EXIT_USAGE = 2
MAX_DOCUMENT_BYTES = 4 * 1024 * 1024
MAX_TRAILER_BYTES = 256

NO_RECT = [0, 0, 0, 0]
DEFAULTS = {
    "valid": True,
    "loginURL": "",
    "playGamekeyWord": "",
    "clientName": "",
    "closeRect": NO_RECT,
    "miniRect": NO_RECT,
    "loginWebRect": NO_RECT,
    "loginFrameSize": [0, 0],
    "gwRect": NO_RECT,
    "czRect": NO_RECT,
    "ltRect": NO_RECT,
    "kfRect": NO_RECT,
    "webEngine": "",
}

BOM = b"\xef\xbb\xbf"
DECLARATION = b'<?xml version="1.0" encoding="utf-8"?>\r\n'


def document(*settings, root="microClient", bom=True):
    """A configuration document holding the given setting elements, one per line."""
    body = "\r\n".join("    " + s for s in settings)
    text = f"<{root}>\r\n{body}\r\n</{root}>\r\n"
    return (BOM if bom else b"") + DECLARATION + text.encode("utf-8")


def padded_document(size):
    """A valid document of exactly size bytes: one setting and a comment filling the rest."""
    head = b'<microClient><clientName value="big"/><!--'
    tail = b"--></microClient>"
    return head + b"x" * (size - len(head) - len(tail)) + tail


def run(*args):
    return subprocess.run([PACK, *args], capture_output=True, timeout=120)


def text(stream):
    return stream.decode("utf-8")


class ConfigCommandTest(unittest.TestCase):
    def setUp(self):
        folder = tempfile.TemporaryDirectory(prefix="pack-config-")
        self.addCleanup(folder.cleanup)
        self.folder = folder.name

    def write(self, name, data):
        path = os.path.join(self.folder, name)
        with open(path, "wb") as file:
            file.write(data)
        return path

    def read_config(self, path):
        result = run("config", path)
        return result, json.loads(text(result.stdout))

    def test_documents_are_read_as_the_launcher_reads_them(self):
        with open(os.path.join(SOURCE, "resources", "config.xml"), "rb") as file:
            shipped = file.read()
        self.assertTrue(shipped.startswith(BOM), "the shipped document keeps its byte-order mark")
        shipped_values = {
            "loginURL": "http://127.0.0.1:47810/client/login.shtml",
            "playGamekeyWord": "client=1",
            "clientName": "game",
            "closeRect": [820, 128, 870, 170],
            "loginWebRect": [287, 167, 863, 522],
            "loginFrameSize": [997, 595],
            "gwRect": [320, 180, 440, 210],
            "czRect": [440, 180, 560, 210],
            "ltRect": [685, 180, 805, 210],
        }
        cases = [
            ("shipped document", shipped, shipped_values),
            ("shipped document without its byte-order mark", shipped[len(BOM):], shipped_values),
            # Numbers: white space before a number is skipped, then exactly one separator
            # character of any kind, missing numbers are 0 and values clamp to 32 bits.
            ("spaces after separators",
             document('<loginWebRect value="287, 167, 863, 522"/>'),
             {"loginWebRect": [287, 167, 863, 522]}),
            ("space before a separator shifts the numbers",
             document('<loginWebRect value="287 ,167,863,522"/>'),
             {"loginWebRect": [287, 0, 167, 863]}),
            ("the engine setting as written",
             document('<webEngine value="WebView2"/>'), {"webEngine": "WebView2"}),
            ("any character separates",
             document('<closeRect value="1;2;3;4"/>'), {"closeRect": [1, 2, 3, 4]}),
            ("empty field is 0",
             document('<closeRect value="1,,2,3"/>'), {"closeRect": [1, 0, 2, 3]}),
            ("missing numbers are 0",
             document('<gwRect value="10,20"/>'), {"gwRect": [10, 20, 0, 0]}),
            ("signs", document('<czRect value="-5,+6,7,8"/>'), {"czRect": [-5, 6, 7, 8]}),
            ("32-bit limits kept",
             document('<ltRect value="2147483647,-2147483648,0,1"/>'),
             {"ltRect": [2147483647, -2147483648, 0, 1]}),
            ("values beyond 32 bits clamp",
             document('<kfRect value="2147483648,-2147483649,99999999999999999999,-99999999999"/>'),
             {"kfRect": [2147483647, -2147483648, 2147483647, -2147483648]}),
            ("no digits at all", document('<miniRect value="left,top"/>'), {"miniRect": NO_RECT}),
            ("size takes two numbers",
             document('<loginFrameSize value="800,600,5"/>'), {"loginFrameSize": [800, 600]}),
            ("size with one number", document('<loginFrameSize value="640"/>'),
             {"loginFrameSize": [640, 0]}),
            # Which elements count.
            ("first attribute not named value is skipped",
             document('<clientName name="x" value="skipped"/>', '<loginURL value="u" id="1"/>'),
             {"loginURL": "u"}),
            ("attribute name in other letter case is skipped",
             document('<clientName Value="skipped"/>'), {}),
            ("text content is not a value", document("<clientName>skipped</clientName>"), {}),
            ("key in other letter case is ignored",
             document('<ClientName value="a"/>', '<CLIENTNAME value="b"/>',
                      '<loginurl value="c"/>'),
             {}),
            ("unknown key is ignored", document('<unknownKey value="1,2,3,4"/>'), {}),
            ("duplicate key: the later wins",
             document('<clientName value="first"/>', '<clientName value="second"/>',
                      '<gwRect value="1,2,3,4"/>', '<gwRect value="5,6"/>'),
             {"clientName": "second", "gwRect": [5, 6, 0, 0]}),
            ("empty value overrides an earlier one",
             document('<clientName value="game"/>', '<clientName value=""/>'), {}),
            ("other root name is read the same",
             document('<clientName value="game"/>', root="settings"), {"clientName": "game"}),
            ("nested setting is not read",
             document('<group><clientName value="inner"/></group>', '<loginURL value="outer"/>'),
             {"loginURL": "outer"}),
            ("commented-out setting is not read",
             document('<!-- <clientName value="hidden"/> -->'), {}),
            ("entities are decoded once",
             document('<clientName value="a&amp;b&lt;c&gt;d&quot;e&apos;f&amp;lt;"/>'),
             {"clientName": "a&b<c>d\"e'f&lt;"}),
            ("unknown entity stays literal",
             document('<loginURL value="http://h/?a=1&foo;b=2&"/>'),
             {"loginURL": "http://h/?a=1&foo;b=2&"}),
            ("Chinese text round trip",
             document('<clientName value="游戏客户端"/>', '<playGamekeyWord value="进入=1"/>'),
             {"clientName": "游戏客户端", "playGamekeyWord": "进入=1"}),
            ("document of exactly 4 MiB", padded_document(MAX_DOCUMENT_BYTES),
             {"clientName": "big"}),
        ]
        for name, data, values in cases:
            with self.subTest(name):
                result, config = self.read_config(self.write("config.xml", data))
                self.assertEqual(result.returncode, 0, text(result.stderr))
                self.assertEqual(result.stderr, b"")
                self.assertEqual(config, {**DEFAULTS, **values})

    def test_check_refuses_an_engine_the_launcher_does_not_know(self):
        required = ('<loginFrameSize value="1,1"/><loginWebRect value="0,0,1,1"/>'
                    '<playGamekeyWord value="k"/><clientName value="n"/>')
        cases = [("", 0), ('<webEngine value="auto"/>', 0), ('<webEngine value="WebView2"/>', 0),
                 ('<webEngine value="webbrowser"/>', 0), ('<webEngine value=""/>', 0),
                 ('<webEngine value="webveiw2"/>', 1), ('<webEngine value="ie11"/>', 1)]
        for extra, status in cases:
            with self.subTest(extra=extra):
                path = self.write("config.xml", document(required + extra))
                result = run("config", "check", path)
                self.assertEqual(result.returncode, status, text(result.stderr))
                if status:
                    self.assertIn("webEngine", text(result.stderr))
                    self.assertIn("none of auto, webview2, webbrowser", text(result.stderr))

    def test_unreadable_documents_apply_no_setting(self):
        cases = [
            # (name, bytes, line named in the message or None, part of the message)
            ("fails to parse midway",
             document('<clientName value="game"/>', '<loginURL value="u"/>',
                      "<gwRect value=1,2,3,4/>", '<ltRect value="1,2,3,4"/>'),
             5, "double quotes"),
            ("end tag does not match",
             b'<microClient>\n<clientName value="game"/>\n</microclient>\n', 3, "does not match"),
            ("root not closed", b'<microClient>\n<clientName value="game"/>\n', 1, "not closed"),
            ("value not closed", b'<microClient>\n<clientName value="game/>\n</microClient>', 2,
             "not closed"),
            ("second root element", document('<clientName value="game"/>') + b"<again/>", 5,
             "after the root"),
            ("empty file", b"", None, "empty"),
            ("only white space", b" \r\n\t", None, "no root element"),
            ("UTF-16 document", document('<clientName value="game"/>', bom=False)
             .decode("utf-8").encode("utf-16"), None, ""),
            ("over 4 MiB", padded_document(MAX_DOCUMENT_BYTES + 1), None, "larger than 4 MiB"),
            ("far over 4 MiB", padded_document(3 * MAX_DOCUMENT_BYTES), None,
             "larger than 4 MiB"),
        ]
        for name, data, line, message in cases:
            with self.subTest(name):
                path = self.write("broken.xml", data)
                result, config = self.read_config(path)
                self.assertEqual(result.returncode, EXIT_FAILURE)
                self.assertEqual(config, {**DEFAULTS, "valid": False})
                complaint = text(result.stderr)
                self.assertEqual(complaint.count("\n"), 1, complaint)
                where = f"{path}:{line}:" if line is not None else f"{path}:"
                self.assertIn(where, complaint)
                self.assertIn(message, complaint)

    def test_oversized_message_does_not_guess_the_size(self):
        # The tool reads only one byte past the limit, so a byte count would be wrong.
        result, _ = self.read_config(self.write("big.xml", padded_document(2 * MAX_DOCUMENT_BYTES)))
        self.assertNotIn(str(MAX_DOCUMENT_BYTES + 1), text(result.stderr))

    def test_file_that_cannot_be_read_is_named(self):
        cases = [
            ("missing file", os.path.join(self.folder, "missing.xml"), "cannot open"),
            ("folder", self.folder, "folder"),
        ]
        for name, path, message in cases:
            with self.subTest(name):
                result = run("config", path)
                self.assertEqual(result.returncode, EXIT_FAILURE)
                self.assertEqual(result.stdout, b"")
                self.assertIn(path, text(result.stderr))
                self.assertIn(message, text(result.stderr))


class LinksCommandTest(unittest.TestCase):
    def setUp(self):
        folder = tempfile.TemporaryDirectory(prefix="pack-links-")
        self.addCleanup(folder.cleanup)
        self.folder = folder.name
        # Always a copy: the built launcher is never edited.
        self.exe = os.path.join(self.folder, "microclient")
        shutil.copyfile(CLIENT, self.exe)
        os.chmod(self.exe, 0o751)

    def show(self, path=None):
        result = run("links", "show", path or self.exe)
        self.assertEqual(result.returncode, 0, text(result.stderr))
        self.assertEqual(result.stderr, b"")
        return json.loads(text(result.stdout))

    def change(self, *args):
        """Runs a links command that must succeed; returns its warnings, one per line."""
        result = run("links", *args)
        self.assertEqual(result.returncode, 0, text(result.stderr))
        self.assertEqual(result.stdout, b"")
        warnings = text(result.stderr).splitlines()
        for line in warnings:
            self.assertTrue(line.startswith("microclient-pack: warning: "), line)
        return warnings

    def snapshot(self, path):
        with open(path, "rb") as file:
            return file.read(), stat.S_IMODE(os.stat(path).st_mode)

    def test_clear_leaves_the_bare_image(self):
        self.change("clear", self.exe)
        shown = self.show()
        self.assertEqual(shown, {"offset": os.path.getsize(self.exe), "text": "", "entries": []})
        self.assertEqual(stat.S_IMODE(os.stat(self.exe).st_mode), 0o751)
        before = self.snapshot(self.exe)
        self.change("clear", self.exe)
        self.assertEqual(self.snapshot(self.exe), before, "clearing again changes nothing")

    def test_set_then_show_round_trips(self):
        longest = "http://example.com/" + "x" * (MAX_TRAILER_BYTES - 21) + "|y"
        self.assertEqual(len(longest.encode()), MAX_TRAILER_BYTES)
        wide = "游" * 85  # 255 bytes of UTF-8
        cases = [
            ("A|B", ["A", "B"]),
            ("A", []),  # a lone link without a separator is no entry
            ("A|", ["A"]),
            ("|A", ["A"]),
            ("A||", ["A"]),
            ("|", []),
            ("||", []),
            ("|A||B|", ["A", "B"]),
            ("", []),
            ("http://h/login|http://h/service", ["http://h/login", "http://h/service"]),
            ("游戏|客服", ["游戏", "客服"]),
            (longest, longest.split("|")),
            (wide, []),
        ]
        self.change("clear", self.exe)
        image_end = os.path.getsize(self.exe)
        for trailer, entries in cases:
            with self.subTest(trailer=trailer):
                self.change("set", self.exe, trailer, *([] if entries else ["--allow-no-login"]))
                self.assertEqual(self.show(),
                                 {"offset": image_end, "text": trailer, "entries": entries})
                # The text is ended by a zero byte, so nothing written behind it reads as links.
                self.assertEqual(os.path.getsize(self.exe), image_end + len(trailer.encode()) + 1)
                self.assertEqual(stat.S_IMODE(os.stat(self.exe).st_mode), 0o751)

    def test_set_warns_of_entries_that_are_not_https(self):
        cases = [
            ("https://publisher.example/login|https://publisher.example/service", []),
            ("http://127.0.0.1:47810/login|http://localhost/s|http://[::1]/x", []),
            ("http://publisher.example/login|https://publisher.example/service", [0]),
            ("https://a.example/|ftp://a.example/|游戏", [1, 2]),
        ]
        for trailer, flagged in cases:
            with self.subTest(trailer=trailer):
                warnings = self.change("set", self.exe, trailer)
                self.assertEqual(len(warnings), len(flagged), warnings)
                entries = trailer.split("|")
                for line, position in zip(warnings, flagged):
                    self.assertIn(f'entry {position} "{entries[position]}"', line)
                    self.assertIn("not an https address", line)

    def test_set_refuses_an_entry_whose_host_readers_read_apart(self):
        self.change("set", self.exe, "https://publisher.example/login|x")
        before = self.snapshot(self.exe)
        cases = [
            ("http://127.0.0.+1:47810/login", '"127.0.0.+1" is a name that some readers take'),
            ("http://0x7f.1:47810/login", 'its host "0x7f.1" is read as "127.0.0.1"'),
            ("http://pub.example\\@evil.example/", 'a backslash ends its host "pub.example"'),
            ("http://pub.example@evil.example/", 'names a user before its host "evil.example"'),
            ("http://evil.example%2F.pub.example/", "the engines read no web address in it"),
            ("http://evil.example .pub.example/", "the engines read no web address in it"),
            ("https://\uff50ub.example/", 'its host "\uff50ub.example" is read as "pub.example"'),
            ("http:/pub.example/", "exactly two slashes"),
        ]
        for entry, reason in cases:
            with self.subTest(entry=entry):
                result = run("links", "set", self.exe, f"https://publisher.example/login|{entry}")
                self.assertEqual(result.returncode, EXIT_FAILURE)
                self.assertIn(f'entry 1 "{entry}" is refused', text(result.stderr))
                self.assertIn(reason, text(result.stderr))
                self.assertEqual(self.snapshot(self.exe), before, "the executable is untouched")
        # An internationalised name, in either spelling, is one host to every reader.
        for entry in ("https://m\u00fcnchen.example/login", "https://xn--mnchen-3ya.example/",
                      "http://[::1]:47810/login"):
            with self.subTest(entry=entry):
                self.change("set", self.exe, f"{entry}|x")

    def test_set_refuses_a_text_without_a_login_entry_unless_allowed(self):
        self.change("set", self.exe, "https://publisher.example/login|x")
        before = self.snapshot(self.exe)
        for trailer in ("https://publisher.example/login", "", "|", "||"):
            with self.subTest(trailer=trailer):
                result = run("links", "set", self.exe, trailer)
                self.assertEqual(result.returncode, 1)
                self.assertIn("no login entry", text(result.stderr))
                self.assertIn("--allow-no-login", text(result.stderr))
                self.assertEqual(self.snapshot(self.exe), before, "the executable is untouched")
        self.change("set", self.exe, "https://publisher.example/login", "--allow-no-login")
        self.assertEqual(self.show()["entries"], [])

    def test_set_replaces_the_previous_trailer(self):
        self.change("set", self.exe, "http://first.example/long/address|http://first.example/2")
        end = self.show()["offset"]
        self.change("set", self.exe, "a|b")
        self.assertEqual(self.show(), {"offset": end, "text": "a|b", "entries": ["a", "b"]})
        with open(self.exe, "rb") as file:
            file.seek(end)
            self.assertEqual(file.read(), b"a|b\0")

    def test_launcher_still_runs_with_a_new_trailer(self):
        self.change("set", self.exe, "http://127.0.0.1:1/login|http://127.0.0.1:1/service")
        # No display needed: the offscreen platform lets the launcher start and wait for input.
        env = dict(os.environ, QT_QPA_PLATFORM="offscreen", XDG_RUNTIME_DIR=self.folder,
                   XDG_DATA_HOME=self.folder, XDG_CACHE_HOME=self.folder)
        # The web engine's sandbox cannot run as root; only tests and scripts turn it off.
        if os.geteuid() == 0:
            env["QTWEBENGINE_DISABLE_SANDBOX"] = "1"
        launcher = subprocess.Popen([self.exe], stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=env)
        try:
            with self.assertRaises(subprocess.TimeoutExpired, msg="the launcher ended by itself"):
                launcher.wait(timeout=3)
        finally:
            launcher.kill()
            out, err = launcher.communicate()
        self.assertEqual(out, b"")
        # Nothing answers on port 1: the launcher says so, and nothing else.
        for line in text(err).splitlines():
            self.assertTrue(line.startswith("microclient.web: could not load http://127.0.0.1:1/login:"),
                            line)

    def test_text_over_256_bytes_is_refused(self):
        cases = [
            ("257 ASCII bytes", "x" * (MAX_TRAILER_BYTES - 1) + "|y"),
            ("86 Chinese characters are 258 bytes", "游" * 86),
        ]
        before = self.snapshot(self.exe)
        for name, trailer in cases:
            with self.subTest(name):
                result = run("links", "set", self.exe, trailer)
                self.assertEqual(result.returncode, EXIT_FAILURE)
                self.assertIn(str(MAX_TRAILER_BYTES), text(result.stderr))
                self.assertEqual(self.snapshot(self.exe), before)

    def test_a_pe_image_whose_last_entry_is_not_its_end_is_not_cut(self):
        # Two sections; the last table entry has no raw data, so it does not mark the image's end.
        image = bytearray(0x800)
        image[0:2] = b"MZ"
        struct.pack_into("<I", image, 0x3C, 0x80)
        image[0x80:0x84] = b"PE\0\0"
        struct.pack_into("<HH", image, 0x86, 2, 0)
        struct.pack_into("<H", image, 0x94, 224)
        struct.pack_into("<II", image, 0x178 + 16, 0x200, 0x400)
        path = os.path.join(self.folder, "game.exe")
        with open(path, "wb") as file:
            file.write(image)
        before = self.snapshot(path)
        for command in (["set", path, "a|b"], ["clear", path]):
            with self.subTest(command=command[0]):
                result = run("links", *command)
                self.assertEqual(result.returncode, EXIT_FAILURE)
                self.assertIn("refusing to cut it", text(result.stderr))
                self.assertEqual(self.snapshot(path), before)

    def test_a_signed_pe_image_keeps_its_signature(self):
        # One section ending at 0x600, then a certificate table the data directory names.
        image = bytearray(0x600)
        image[0:2] = b"MZ"
        struct.pack_into("<I", image, 0x3C, 0x80)
        image[0x80:0x84] = b"PE\0\0"
        struct.pack_into("<HH", image, 0x86, 1, 0)
        struct.pack_into("<H", image, 0x94, 224)
        struct.pack_into("<H", image, 0x98, 0x10B)
        struct.pack_into("<I", image, 0x98 + 92, 16)
        struct.pack_into("<II", image, 0x98 + 96 + 32, 0x608, 16)
        struct.pack_into("<II", image, 0x178 + 16, 0x400, 0x200)
        image += b"A|B\0\0\0\0\0" + struct.pack("<IHH", 16, 0x200, 2) + b"|not|links"
        path = os.path.join(self.folder, "signed.exe")
        with open(path, "wb") as file:
            file.write(image)
        self.assertEqual(self.show(path), {"offset": 0x600, "text": "A|B", "entries": ["A", "B"]})
        before = self.snapshot(path)
        for command in (["set", path, "C|D"], ["clear", path]):
            with self.subTest(command=command[0]):
                result = run("links", *command)
                self.assertEqual(result.returncode, EXIT_FAILURE)
                self.assertIn(f"{path} is signed", text(result.stderr))
                self.assertIn("sign it again", text(result.stderr))
                self.assertEqual(self.snapshot(path), before)
        # A text without its zero byte ends where the signature begins.
        image[0x600:0x608] = b"A|B|C|D|"
        with open(path, "wb") as file:
            file.write(image)
        self.assertEqual(self.show(path)["text"], "A|B|C|D|")

    def test_a_link_to_the_executable_rewrites_the_executable(self):
        link = os.path.join(self.folder, "launcher-link")
        os.symlink(self.exe, link)
        self.change("set", link, "A|B")
        self.assertTrue(os.path.islink(link))
        self.assertEqual(self.show(self.exe)["entries"], ["A", "B"])
        self.assertEqual(stat.S_IMODE(os.stat(self.exe).st_mode), 0o751)

    def test_files_that_are_not_executables_are_left_alone(self):
        def write(name, data):
            path = os.path.join(self.folder, name)
            with open(path, "wb") as file:
                file.write(data)
            os.chmod(path, 0o640)
            return path

        with open(CLIENT, "rb") as file:
            header = file.read(64)
        cases = [
            ("text file", write("notes.txt", b"hello|world\n")),
            ("empty file", write("empty", b"")),
            ("ELF header cut short", write("short.elf", header[:40])),
            ("DOS stub without a PE header", write("stub.exe", b"MZ" + b"\0" * 62)),
            ("missing file", os.path.join(self.folder, "missing")),
            ("folder", self.folder),
        ]
        names = sorted(os.listdir(self.folder))
        for name, path in cases:
            for command in (["show", path], ["set", path, "a|b"], ["clear", path]):
                with self.subTest(name, command=command[0]):
                    before = self.snapshot(path) if os.path.isfile(path) else None
                    result = run("links", *command)
                    self.assertEqual(result.returncode, EXIT_FAILURE)
                    self.assertEqual(result.stdout, b"")
                    self.assertIn(path, text(result.stderr))
                    if before is not None:
                        self.assertEqual(self.snapshot(path), before)
                    self.assertEqual(sorted(os.listdir(self.folder)), names,
                                     "no temporary file left behind")


class SiteCommandTest(unittest.TestCase):
    """The site's home and payment pages are read as the link entries are: a host that readers
    could read apart is refused, naming the address and the host; anything else passes quietly."""

    HOME = "https://publisher.example/"
    PAY = "https://publisher.example/pay.htm"

    def test_check_refuses_an_address_whose_host_readers_read_apart(self):
        cases = [
            ("http://127.0.0.+1:47810/", '"127.0.0.+1" is a name that some readers take'),
            ("http://0x7f.1:47810/", 'its host "0x7f.1" is read as "127.0.0.1"'),
            ("http://127.1/pay.htm", 'its host "127.1" is read as "127.0.0.1"'),
            ("http://pub.example\\@evil.example/", 'a backslash ends its host "pub.example"'),
            ("https://pub.example@evil.example/", 'names a user before its host "evil.example"'),
            ("http://evil.example%2F.pub.example/", "the engines read no web address in it"),
            ("http://evil.example .pub.example/", "the engines read no web address in it"),
            ("https://", "the engines read no web address in it"),
            ("https://\uff50ub.example/", 'its host "\uff50ub.example" is read as "pub.example"'),
            ("https:pub.example/", "exactly two slashes"),
        ]
        for address, reason in cases:
            for which, args in (("SITE_HOME", (address, self.PAY)),
                                ("SITE_PAY", (self.HOME, address))):
                with self.subTest(address=address, which=which):
                    result = run("site", "check", *args)
                    self.assertEqual(result.returncode, EXIT_FAILURE)
                    self.assertEqual(result.stdout, b"")
                    complaint = text(result.stderr)
                    self.assertIn(f'({which}) "{address}" is refused', complaint)
                    self.assertIn(reason, complaint)
                    self.assertEqual(len(complaint.splitlines()), 1, "only that address")
        result = run("site", "check", "http://0x7f.1/", "http://127.0.0.+1/pay.htm")
        self.assertEqual(result.returncode, EXIT_FAILURE)
        self.assertEqual(len(text(result.stderr).splitlines()), 2, "both addresses are named")

    def test_check_passes_addresses_every_reader_reads_alike(self):
        cases = [
            (self.HOME, self.PAY),
            ("http://127.0.0.1:47810/", "http://127.0.0.1:47810/pay.htm"),
            ("https://PUBLISHER.example./", "https://publisher.example/pay.htm?a=1;b=2#top"),
            ("https://m\u00fcnchen.example/", "https://xn--mnchen-3ya.example/pay.htm"),
            ("http://[::1]:8080/", "https://publisher.example:8443/pay.htm"),
            # Not a web address: the launcher does not read a host in it.
            ("mailto:pay@publisher.example", "publisher.example/pay.htm"),
        ]
        for home, pay in cases:
            with self.subTest(home=home, pay=pay):
                result = run("site", "check", home, pay)
                self.assertEqual(result.returncode, 0, text(result.stderr))
                self.assertEqual((result.stdout, result.stderr), (b"", b""))


class UsageTest(unittest.TestCase):
    def test_usage_errors(self):
        folder = tempfile.TemporaryDirectory(prefix="pack-usage-")
        self.addCleanup(folder.cleanup)
        exe = os.path.join(folder.name, "microclient")
        shutil.copyfile(CLIENT, exe)
        with open(exe, "rb") as file:
            before = file.read()
        cases = [
            [],
            ["frobnicate"],
            ["config"],
            ["config", "a.xml", "b.xml"],
            ["links"],
            ["links", "show"],
            ["links", "show", exe, "extra"],
            ["links", "set", exe],
            ["links", "set", exe, "a|b", "extra"],
            ["links", "clear"],
            ["links", "append", exe, "a|b"],
            ["site"],
            ["site", "check", "https://publisher.example/"],
            ["site", "check", "https://publisher.example/", "https://publisher.example/", "x"],
            ["site", "show", "https://publisher.example/", "https://publisher.example/"],
        ]
        for args in cases:
            with self.subTest(args=args):
                result = run(*args)
                self.assertEqual(result.returncode, EXIT_USAGE)
                self.assertEqual(result.stdout, b"")
                self.assertIn("usage", text(result.stderr))
        with open(exe, "rb") as file:
            self.assertEqual(file.read(), before)

    def test_help_goes_to_standard_output(self):
        result = run("--help")
        self.assertEqual(result.returncode, 0)
        self.assertIn("links set", text(result.stdout))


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


if __name__ == "__main__":
    if len(sys.argv) < 4:
        sys.exit(__doc__.strip().splitlines()[-1])
    PACK, CLIENT, SOURCE = (os.path.abspath(path) for path in sys.argv[1:4])
    unittest.main(argv=[sys.argv[0], *sys.argv[4:]], testRunner=QuietRunner)
