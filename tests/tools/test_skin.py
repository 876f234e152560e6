"""The skin commands of microclient-pack, run as a skin designer would run them.

usage: test_skin.py PACK_TOOL BUILT_SKIN_ZIP SOURCE_DIR
"""
import json
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest

PACK, BUILT_ZIP, SOURCE = sys.argv[1:4]
SKIN = os.path.join(SOURCE, "skin")


def run(*args):
    return subprocess.run([PACK, *args], capture_output=True, text=True, timeout=60)


def png_header(path):
    with open(path, "rb") as f:
        head = f.read(33)
    assert head[:8] == b"\x89PNG\r\n\x1a\n", path
    width, height, depth, colour_type, _, _, interlace = struct.unpack(">IIBBBBB", head[16:29])
    return width, height, depth, colour_type, interlace


def find(control, name):
    if control["name"] == name:
        return control
    for child in control["children"]:
        found = find(child, name)
        if found:
            return found
    return None


class Dump(unittest.TestCase):
    def test_play_window_geometry_at_two_sizes(self):
        for width, height in [(1286, 768), (1920, 1050)]:
            with self.subTest(size=(width, height)):
                result = run("skin", "dump", SKIN, "playGameWindow.xml", "--size", f"{width}x{height}")
                self.assertEqual(result.returncode, 0, result.stderr)
                dump = json.loads(result.stdout)
                self.assertEqual(dump["window"], {"size": [637, 523], "sizebox": [4, 4, 6, 6],
                                                  "caption": [0, 0, 0, 98], "roundcorner": [5, 5],
                                                  "bktrans": False})
                root = dump["root"]
                self.assertEqual(root["class"], "ContainerUI")
                self.assertEqual(root["rect"], [0, 0, width, height])
                self.assertEqual(find(root, "closebtn")["rect"], [width - 54, 0, width - 27, 27])
                self.assertEqual(find(root, "WebBrowser")["class"], "WebBrowserUI")
                self.assertEqual(find(root, "WebBrowser")["rect"], [2, 32, width - 2, height - 2])
                self.assertFalse(find(root, "maxbtn")["visible"])

    def test_login_layout_reads_from_the_built_archive(self):
        result = run("skin", "dump", BUILT_ZIP, "LOGIN.XML", "--size", "997x595")
        self.assertEqual(result.returncode, 0, result.stderr)
        dump = json.loads(result.stdout)
        self.assertTrue(dump["window"]["bktrans"])
        close = find(dump["root"], "closebtn")
        self.assertEqual((close["class"], close["float"], close["rect"]), ("ButtonUI", True, [0, 0, 0, 0]))

    def test_size_defaults_to_the_layouts_own(self):
        result = run("skin", "dump", SKIN, "playGameWindow.xml")
        self.assertEqual(json.loads(result.stdout)["root"]["rect"], [0, 0, 637, 523])
        result = run("skin", "dump", SKIN, "login.xml")
        self.assertNotEqual(result.returncode, 0)
        self.assertIn("--size", result.stderr)


class Render(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp()

    def tearDown(self):
        shutil.rmtree(self.dir)

    def render(self, *extra, layout="playGameWindow.xml", size="1286x768"):
        out = os.path.join(self.dir, f"out{len(os.listdir(self.dir))}.png")
        result = run("skin", "render", SKIN, layout, "--size", size, "-o", out, *extra)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(result.stderr, "")
        return out

    def test_writes_a_picture_with_alpha_at_the_client_size(self):
        out = self.render(layout="login.xml", size="997x595")
        self.assertEqual(png_header(out)[:2], (997, 595))
        self.assertIn(png_header(out)[3], (6,))  # RGBA

    def test_hot_and_pushed_states_change_the_picture(self):
        with open(self.render(), "rb") as f:
            normal = f.read()
        with open(self.render("--hot", "closebtn"), "rb") as f:
            hot = f.read()
        with open(self.render("--pushed", "closebtn"), "rb") as f:
            pushed = f.read()
        self.assertNotEqual(normal, hot)
        self.assertNotEqual(hot, pushed)
        self.assertNotEqual(normal, pushed)


class Lint(unittest.TestCase):
    def test_shipped_skin_and_built_archive_are_clean(self):
        for skin in (SKIN, BUILT_ZIP):
            with self.subTest(skin=skin):
                result = run("skin", "lint", skin)
                self.assertEqual((result.returncode, result.stdout, result.stderr), (0, "", ""))

    def test_reports_every_problem_with_its_line(self):
        with tempfile.TemporaryDirectory() as skin:
            shutil.copy(os.path.join(SKIN, "maxbtn.png"), skin)
            with open(os.path.join(skin, "broken.png"), "wb") as f:
                f.write(b"not a picture")
            with open(os.path.join(skin, "good.xml"), "w") as f:
                f.write('<Window>\n<HorizontalLayout colour="red">\n'
                        '<Button normalimage="file=\'maxbtn.png\' source=\'0,0,90,27\'"/>\n'
                        '<Button hotimage="file=\'missing.png\'" pushedimage="broken.png"/>\n'
                        '<Gadget/>\n'
                        '<Label bkimage="file=\'maxbtn.png\' fade=\'9\'"/>\n'
                        '</HorizontalLayout>\n</Window>\n')
            with open(os.path.join(skin, "refused.xml"), "w") as f:
                f.write("<Window>\n<Container name='single'/>\n</Window>\n")
            result = run("skin", "lint", skin)
            self.assertEqual(result.returncode, 1)
            lines = result.stdout.splitlines()
            expected = [
                ("good.xml:2:", 'unknown attribute "colour"'),
                ("good.xml:3:", "source 0,0,90,27 lies outside the 81x27 picture maxbtn.png"),
                ("good.xml:4:", "picture missing.png is not in the skin"),
                ("good.xml:4:", "picture broken.png cannot be decoded"),
                ("good.xml:5:", "unknown element <Gadget>"),
                ("good.xml:6:", 'unknown key "fade"'),
                ("refused.xml:2:", "refused: value of attribute 'name' is not in double quotes"),
                # A skin of other layouts lacks the three the launcher builds its windows from.
                ("login.xml:", "missing: the skin has no layout for the login window"),
                ("loginWebWnd.xml:", "missing: the skin has no layout for the login page's window"),
                ("playGameWindow.xml:", "missing: the skin has no layout for the game window"),
            ]
            for where, what in expected:
                self.assertTrue(any(where in line and what in line for line in lines),
                                f"{where} {what} not in:\n{result.stdout}")
            self.assertEqual(len(lines), len(expected), result.stdout)


    def test_reports_each_name_the_launcher_looks_up_and_cannot_find(self):
        with tempfile.TemporaryDirectory() as skin:
            for name in os.listdir(SKIN):
                if name != "loginWebWnd.xml":
                    shutil.copy(os.path.join(SKIN, name), skin)
            play = os.path.join(skin, "playGameWindow.xml")
            with open(play, encoding="utf-8") as f:
                layout = f.read()
            with open(play, "w", encoding="utf-8") as f:
                f.write(layout.replace('name="titelLabel"', 'name="titleLabel"')
                        .replace('name="refreshbtn"', 'name="reloadbtn"'))
            result = run("skin", "lint", skin)
            self.assertEqual(result.returncode, 1)
            self.assertEqual(sorted(result.stdout.splitlines()), sorted([
                f"{skin}/loginWebWnd.xml: missing: the skin has no layout for the login page's window",
                f"{skin}/playGameWindow.xml: no control named titelLabel (the title band's page title)",
                f"{skin}/playGameWindow.xml: no control named refreshbtn (the game window's refresh button)",
            ]))


class Errors(unittest.TestCase):
    def test_errors_name_the_input_and_fail(self):
        cases = [
            (["skin", "dump", "/nonexistent/skin", "login.xml", "--size", "10x10"], 1, "/nonexistent/skin"),
            (["skin", "dump", SKIN, "nothere.xml", "--size", "10x10"], 1, "nothere.xml"),
            (["skin", "dump", SKIN, "login.xml", "--size", "10by10"], 1, "WIDTHxHEIGHT"),
            (["skin", "dump", SKIN, "login.xml", "--size", "0x10"], 1, "WIDTHxHEIGHT"),
            (["skin", "render", SKIN, "login.xml", "--size", "10x10"], 2, "-o"),
            (["skin", "render", SKIN, "login.xml", "--size", "10x10", "-o", "/nonexistent/x.png"], 1, "/nonexistent/x.png"),
            (["skin", "render", SKIN, "playGameWindow.xml", "-o", "/tmp/x.png", "--hot", "nobody"], 1, "nobody"),
            (["skin", "lint", os.path.join(SKIN, "login.xml")], 1, "not a skin folder or zip archive"),
            (["skin", "frobnicate", SKIN], 2, "usage"),
            (["skin", "dump", SKIN, "login.xml", "--bogus"], 2, "--bogus"),
        ]
        for args, code, message in cases:
            with self.subTest(args=args):
                result = run(*args)
                self.assertEqual(result.returncode, code, result.stderr)
                self.assertIn(message, result.stderr)


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0]] + sys.argv[4:], verbosity=1)
