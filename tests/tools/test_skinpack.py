#!/usr/bin/env python3
"""Drives microclient-skinpack as the build does, and checks its archives with Python's own zip
reader: an archive our reader accepts must be an ordinary zip archive to other tools too.

usage: test_skinpack.py MICROCLIENT_SKINPACK [unittest options]
"""

import io
import os
import random
import subprocess
import sys
import tempfile
import unittest
import zipfile

SKINPACK = ""

EXIT_FAILURE = 1
EXIT_USAGE = 2

FILES = {
    "login.xml": b'<?xml version="1.0" encoding="utf-8"?>\r\n<Window size="997,595"/>\r\n',
    "Main.xml": b"<Window/>",
    "loginBg.png": bytes(random.Random(1).choice(b"\x00\x01\x02\xff") for _ in range(40000)),
    "empty.txt": b"",
}


def run(*args):
    return subprocess.run([SKINPACK, *args], capture_output=True, timeout=120)


class SkinPackTest(unittest.TestCase):
    def setUp(self):
        scratch = tempfile.TemporaryDirectory(prefix="skinpack-")
        self.addCleanup(scratch.cleanup)
        self.scratch = scratch.name
        self.skin = self.make_skin("skin", FILES)

    def make_skin(self, name, files):
        folder = os.path.join(self.scratch, name)
        os.makedirs(folder)
        for member, data in files.items():
            with open(os.path.join(folder, member), "wb") as file:
                file.write(data)
        return folder

    def pack(self, output, folder=None):
        result = run(output, folder or self.skin)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual((result.stdout, result.stderr), (b"", b""))
        with open(output, "rb") as file:
            return file.read()

    def test_packs_the_folder_into_an_ordinary_zip_archive(self):
        self.make_skin("skin/pictures", {"inner.png": b"inner"})
        with open(os.path.join(self.skin, "loginBg.png_bak"), "wb") as file:
            file.write(b"left over")
        output = os.path.join(self.scratch, "skin.zip")
        archive = zipfile.ZipFile(io.BytesIO(self.pack(output)))
        self.assertIsNone(archive.testzip())
        self.assertEqual(archive.namelist(), sorted(FILES))
        self.assertEqual(archive.comment, b"")
        for info in archive.infolist():
            self.assertEqual(info.compress_type, zipfile.ZIP_DEFLATED, info.filename)
            self.assertEqual(info.date_time, (1980, 1, 1, 0, 0, 0), info.filename)
            self.assertEqual(info.flag_bits & 1, 0, info.filename)
            self.assertEqual(archive.read(info), FILES[info.filename])
        self.assertEqual(sorted(os.listdir(self.scratch)), ["skin", "skin.zip"])

    def test_same_files_give_the_same_bytes(self):
        first = self.pack(os.path.join(self.scratch, "first.zip"))
        again = self.make_skin("again", dict(reversed(FILES.items())))
        os.utime(os.path.join(again, "login.xml"), (0, 0))
        self.assertEqual(self.pack(os.path.join(self.scratch, "again.zip"), again), first)

    def test_replaces_an_existing_archive(self):
        output = os.path.join(self.scratch, "skin.zip")
        with open(output, "wb") as file:
            file.write(b"old archive, longer than an empty one")
        empty = self.make_skin("empty", {})
        self.assertEqual(len(self.pack(output, empty)), 22)
        self.assertEqual(os.stat(output).st_mode & 0o777, 0o666 & ~current_umask())

    def test_failures_name_the_input_and_leave_the_archive_as_it_was(self):
        output = os.path.join(self.scratch, "skin.zip")
        with open(output, "wb") as file:
            file.write(b"previous")
        missing = os.path.join(self.scratch, "missing")
        self.make_skin("clash", {"a.png": b"1", "A.png": b"2"})
        cases = [
            ("missing folder", [output, missing], missing + ": cannot list"),
            ("names that differ only in case", [output, os.path.join(self.scratch, "clash")],
             "a.png: same name as A.png without regard to case"),
            ("output folder missing", [os.path.join(missing, "skin.zip"), self.skin],
             os.path.join(missing, "skin.zip") + ": cannot create a temporary file"),
        ]
        for what, args, message in cases:
            with self.subTest(what):
                result = run(*args)
                self.assertEqual(result.returncode, EXIT_FAILURE)
                self.assertEqual(result.stdout, b"")
                self.assertIn(message, result.stderr.decode())
        with open(output, "rb") as file:
            self.assertEqual(file.read(), b"previous")
        self.assertEqual(sorted(os.listdir(self.scratch)), ["clash", "skin", "skin.zip"])

    def test_wrong_arguments_print_the_usage(self):
        for args in [[], [os.path.join(self.scratch, "out.zip")], ["a", "b", "c"]]:
            with self.subTest(args=args):
                result = run(*args)
                self.assertEqual(result.returncode, EXIT_USAGE)
                self.assertIn("usage", result.stderr.decode())


def current_umask():
    mask = os.umask(0)
    os.umask(mask)
    return mask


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
    if len(sys.argv) < 2:
        sys.exit(__doc__.strip().splitlines()[-1])
    SKINPACK = os.path.abspath(sys.argv[1])
    unittest.main(argv=[sys.argv[0], *sys.argv[2:]], testRunner=QuietRunner)
