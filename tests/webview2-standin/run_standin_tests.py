#!/usr/bin/env python3
"""Runs the stand-in's tests under Wine on a virtual desktop: installs the stand-in into the
prefix as the installed runtime and beside the test program as its loader, serves the test pages
on a local HTTP server, and runs the program.

  run_standin_tests.py --wine WINE --prefix PREFIX --dll DLL --tests EXE --pages DIR
                       [--xvfb-run XVFB_RUN] [-- program arguments]

The server answers from DIR, and besides: /redirect?to=<path> with 302 to that path, /slow after
a wait, and anything missing with a 404 page titled "Not here". Each path asked is appended to a
file the program reads (MICROCLIENT_STANDIN_SERVED); the site's address is MICROCLIENT_STANDIN_SITE.
"""
import argparse
import http.server
import os
import subprocess
import sys
import tempfile
import threading
import time
import urllib.parse

import install_standin

SLOW_REPLY_S = 2.0
RUN_TIMEOUT_S = 540
NOT_FOUND = b"<!DOCTYPE html><html><head><title>Not here</title></head><body>404</body></html>"


def make_handler(pages, record):
    lock = threading.Lock()

    class Handler(http.server.BaseHTTPRequestHandler):
        def log_message(self, *args):
            pass

        def send_page(self, status, body):
            self.send_response(status)
            self.send_header("Content-Type", "text/html; charset=utf-8")
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)

        def do_GET(self):
            with lock, open(record, "a", encoding="utf-8") as served:
                served.write(self.path + "\n")
            address = urllib.parse.urlsplit(self.path)
            if address.path == "/redirect":
                target = urllib.parse.parse_qs(address.query).get("to", ["/"])[0]
                self.send_response(302)
                self.send_header("Location", target)
                self.send_header("Content-Length", "0")
                self.end_headers()
                return
            if address.path == "/slow":
                time.sleep(SLOW_REPLY_S)
                self.send_page(200, b"<html><head><title>Slow</title></head></html>")
                return
            name = os.path.normpath(address.path.lstrip("/"))
            path = os.path.join(pages, name)
            if name.startswith("..") or not os.path.isfile(path):
                self.send_page(404, NOT_FOUND)
                return
            with open(path, "rb") as page:
                self.send_page(200, page.read())

    return Handler


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--wine", required=True)
    parser.add_argument("--prefix", required=True)
    parser.add_argument("--dll", required=True)
    parser.add_argument("--tests", required=True)
    parser.add_argument("--pages", required=True)
    parser.add_argument("--xvfb-run")
    parser.add_argument("program_arguments", nargs="*")
    args = parser.parse_args(argv)

    try:
        install_standin.install_runtime(args.dll, args.prefix, args.wine)
        install_standin.install_loader(args.dll, args.tests)
    except install_standin.InstallError as error:
        print(f"run_standin_tests.py: installing the stand-in failed: {error}", file=sys.stderr)
        return 1

    with tempfile.TemporaryDirectory(prefix="standin-site-") as scratch:
        record = os.path.join(scratch, "served.txt")
        open(record, "w").close()
        server = http.server.ThreadingHTTPServer(("127.0.0.1", 0),
                                                 make_handler(os.path.abspath(args.pages), record))
        server.daemon_threads = True
        threading.Thread(target=server.serve_forever, daemon=True).start()
        env = dict(os.environ, WINEPREFIX=os.path.abspath(args.prefix), WINEDEBUG="-all",
                   WINEDLLOVERRIDES="mscoree=;mshtml=",
                   MICROCLIENT_STANDIN_SITE=f"http://127.0.0.1:{server.server_address[1]}",
                   MICROCLIENT_STANDIN_SERVED=record)
        command = [args.wine, args.tests, *args.program_arguments]
        if args.xvfb_run:
            command = [args.xvfb_run, "-a", *command]
        try:
            return subprocess.run(command, env=env, timeout=RUN_TIMEOUT_S).returncode
        except subprocess.TimeoutExpired:
            print(f"run_standin_tests.py: the tests ran past {RUN_TIMEOUT_S} s", file=sys.stderr)
            return 1
        finally:
            server.shutdown()


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
