#!/usr/bin/env python3
"""Serves the demo publisher site on the loopback interface.

usage: serve.py [--port PORT] [--log FILE] [--root FOLDER] | serve.py --print-port

The port defaults to the one in demo/port. A page may write {{port}} for the port the site listens
on: the display tests' pages name a second site, on another loopback address but the same port,
that way.
"""

import argparse
import email.utils
import http.server
import io
import re
import signal
import sys
import threading
import time
import urllib.parse
from functools import partial
from pathlib import Path

SITE = Path(__file__).resolve().parent / "site"
PORT_FILE = Path(__file__).resolve().parent / "port"
PORT_MARK = b"{{port}}"
# How long /faults/stall keeps its page unfinished.
STALL_SECONDS = 60
TEXT_TYPES = ("text/html", "text/css", "text/javascript", "text/plain")


class SiteHandler(http.server.SimpleHTTPRequestHandler):
    """Files of one folder, nothing outside it, no directory listings, a request log on demand."""

    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        ".shtml": "text/html",
        ".htm": "text/html",
        ".js": "text/javascript",
    }

    def __init__(self, *args, root, log, **kwargs):
        self.root = root
        self.log = log
        super().__init__(*args, directory=str(root), **kwargs)

    def send_head(self):
        # translate_path already drops ".." segments; a request that names them, carries a NUL or
        # resolves (through a link) to somewhere outside the site is refused outright anyway.
        path = self.path.split("?", 1)[0].split("#", 1)[0]
        path = urllib.parse.unquote(path, errors="surrogatepass")
        if "\0" in path or ".." in path.replace("\\", "/").split("/"):
            self.send_error(403, "Path outside the site")
            return None
        try:
            resolved = Path(self.translate_path(self.path)).resolve()
        except (OSError, ValueError):
            self.send_error(404, "No such page")
            return None
        if resolved != self.root and self.root not in resolved.parents:
            self.send_error(403, "Path outside the site")
            return None
        if resolved.is_file() and self.guess_type(str(resolved)).startswith("text/"):
            marked = self.send_marked(resolved)
            if marked is not None:
                return marked
        return super().send_head()

    def send_marked(self, file):
        """A text page that names the port as {{port}}, with the port written in; None for any
        other page, which is served as it is."""
        try:
            modified = file.stat().st_mtime
            body = file.read_bytes()
        except OSError:
            return None  # the ordinary path reports it
        if PORT_MARK not in body:
            return None
        body = body.replace(PORT_MARK, str(self.server.server_address[1]).encode())
        self.send_response(200)
        self.send_header("Content-Type", self.guess_type(str(file)))
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Last-Modified", email.utils.formatdate(modified, usegmt=True))
        self.end_headers()
        return io.BytesIO(body)

    def do_GET(self):
        # Two pages that no file can be: a redirect within the site, and a page that never ends.
        path, _, query = self.path.partition("?")
        if path == "/faults/redirect":
            target = urllib.parse.parse_qs(query).get("to", [""])[0]
            if not target.startswith("/") or target.startswith("//") or "\\" in target:
                self.send_error(400, "Only addresses of this site")
                return
            self.send_response(302)
            self.send_header("Location", target)
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        if path == "/faults/pause":
            # Answers after a pause of up to a second: pacing for pages whose timers are slowed.
            try:
                pause = min(max(int(urllib.parse.parse_qs(query).get("ms", ["0"])[0]), 0), 1000)
            except ValueError:
                self.send_error(400, "ms must be a number")
                return
            time.sleep(pause / 1000)
            body = b"pong\n"
            self.send_response(200)
            self.send_header("Content-Type", "text/plain; charset=utf-8")
            self.send_header("Content-Length", str(len(body)))
            self.send_header("Cache-Control", "no-store")
            self.end_headers()
            self.wfile.write(body)
            return
        if path == "/faults/stall":
            self.send_response(200)
            self.send_header("Content-Type", "text/html; charset=utf-8")
            self.end_headers()
            self.wfile.write(b"<!DOCTYPE html><html><body style='background:#00ff00'>")
            self.wfile.flush()
            time.sleep(STALL_SECONDS)  # then the connection closes, the page still unfinished
            return
        super().do_GET()

    def list_directory(self, path):
        self.send_error(404, "No such page")
        return None

    def guess_type(self, path):
        kind = super().guess_type(path)
        return f"{kind}; charset=utf-8" if kind in TEXT_TYPES else kind

    def log_request(self, code="-", size="-"):
        if self.log is not None and self.command:
            self.log.write(f"{self.command} {self.path}")

    def log_message(self, format, *args):
        # Status and error lines of ordinary requests are not worth printing: the server is quiet.
        pass


class RequestLog:
    """Appends one line per request; handlers run on their own threads."""

    def __init__(self, path):
        self.file = open(path, "a", encoding="utf-8", errors="backslashreplace")
        self.lock = threading.Lock()

    def write(self, line):
        with self.lock:
            self.file.write(line.replace("\n", "\\n") + "\n")
            self.file.flush()


class SiteServer(http.server.ThreadingHTTPServer):
    daemon_threads = True
    block_on_close = False

    def handle_error(self, request, client_address):
        error = sys.exc_info()[1]
        if isinstance(error, (BrokenPipeError, ConnectionResetError)):
            return  # the client went away; nothing to report
        print(f"serve.py: request from {client_address[0]} failed: {error!r}", file=sys.stderr)


def stop(signum, frame):
    raise KeyboardInterrupt


def port_from(setting, source):
    """The port a setting gives; source names where the setting came from, for the error."""
    if not re.fullmatch(r"[0-9]{1,5}", setting) or not 1 <= int(setting) <= 65535:
        raise ValueError(f"{source} gives {setting!r} as the demo site's port, not a number from 1 to 65535")
    return int(setting)


def default_port():
    """The port demo/port gives: its first line that is neither blank nor a comment."""
    try:
        lines = PORT_FILE.read_text(encoding="utf-8", errors="replace").splitlines()
    except OSError as error:
        raise ValueError(f"cannot read the demo site's port from {PORT_FILE}: {error.strerror}") from None
    settings = [line.strip() for line in lines if line.strip() and not line.lstrip().startswith("#")]
    return port_from(settings[0] if settings else "", PORT_FILE)


def main():
    parser = argparse.ArgumentParser(description="Serves the demo publisher site on 127.0.0.1.")
    parser.add_argument("--host", default="127.0.0.1",
                        help="loopback address to listen on (default 127.0.0.1)")
    parser.add_argument("--port", type=int, help="port to listen on (default: the one in demo/port)")
    parser.add_argument("--log", metavar="FILE", help="append each request line to FILE")
    parser.add_argument("--root", metavar="FOLDER", default=str(SITE), help="folder to serve")
    parser.add_argument("--print-port", action="store_true",
                        help="print the port in demo/port and end (the demo scripts' default)")
    options = parser.parse_args()
    if options.port is None or options.print_port:
        try:
            port = default_port()
        except ValueError as error:
            sys.exit(f"serve.py: {error}")
        if options.print_port:
            print(port)
            return
        options.port = port

    root = Path(options.root).resolve()
    if not root.is_dir():
        sys.exit(f"serve.py: site folder {options.root} does not exist")
    if not options.host.startswith("127."):
        sys.exit(f"serve.py: {options.host} is not a loopback address")
    if not 0 <= options.port <= 65535:
        sys.exit(f"serve.py: port {options.port} is out of range")
    try:
        log = RequestLog(options.log) if options.log else None
    except OSError as error:
        sys.exit(f"serve.py: cannot open request log {options.log}: {error.strerror}")
    try:
        server = SiteServer((options.host, options.port), partial(SiteHandler, root=root, log=log))
    except OSError as error:
        sys.exit(f"serve.py: cannot listen on {options.host}:{options.port}: {error.strerror}")

    signal.signal(signal.SIGTERM, stop)
    signal.signal(signal.SIGINT, stop)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    finally:
        server.server_close()


if __name__ == "__main__":
    main()
