"""Programs started on the current display for a test: a private environment, their own process
group, and a stand-in for the user's default browser that records what it was asked to open."""

import os
import shlex
import shutil
import subprocess
import tempfile
from pathlib import Path

from .processes import Process
from .crashes import keep_crash
from .waiting import TIME_SCALE, HarnessError, wait_for


class StandInBrowser:
    """What the launched program handed to the user's default browser, one argument per line."""

    def __init__(self, log):
        self.log = Path(log)

    def opened(self):
        try:
            return self.log.read_text(encoding="utf-8", errors="replace").splitlines()
        except FileNotFoundError:
            return []

    def environments(self):
        """What each opening was given of the environment that matters to it."""
        try:
            return Path(f"{self.log}.env").read_text(encoding="utf-8").splitlines()
        except FileNotFoundError:
            return []

    def wait_for_open(self, expected=None, timeout=10):
        """The first argument equal to expected (or satisfying it when callable; any when None)."""
        if expected is None:
            match = lambda argument: True  # noqa: E731
        elif callable(expected):
            match = expected
        else:
            match = lambda argument: argument == expected  # noqa: E731
        return wait_for(lambda: next((a for a in self.opened() if match(a)), None), timeout,
                        what=f"the default browser to be asked for {expected!r}")


_STAND_IN_BROWSER = """#!/bin/sh
# Stands in for the user's default browser: records each argument on its own line, and the scale
# it was given.
for argument in "$@"; do printf '%s\\n' "$argument"; done >>{log}
printf 'QT_SCALE_FACTOR=%s\\n' "${{QT_SCALE_FACTOR-(unset)}}" >>{log}.env
"""


class Launched:
    """A program started by launch(): its process group, private folders, output and browser log."""

    def __init__(self, exe, args, env, cwd):
        if not os.environ.get("DISPLAY"):
            raise HarnessError(f"cannot launch {exe}: no display (start a VirtualDesktop first)")
        self.folder = Path(tempfile.mkdtemp(prefix="microclient-launch-"))
        try:
            bin_folder = self.folder / "bin"
            bin_folder.mkdir()
            log = self.folder / "browser.log"
            opener = bin_folder / "xdg-open"
            opener.write_text(_STAND_IN_BROWSER.format(log=shlex.quote(str(log))))
            opener.chmod(0o755)
            self.browser = StandInBrowser(log)

            self.runtime_dir = self.folder / "runtime"
            self.runtime_dir.mkdir(mode=0o700)
            environment = dict(os.environ)
            environment.update({
                "XDG_RUNTIME_DIR": str(self.runtime_dir),
                "XDG_CONFIG_HOME": str(self.folder / "config"),
                "XDG_CACHE_HOME": str(self.folder / "cache"),
                "XDG_DATA_HOME": str(self.folder / "data"),
                "PATH": os.pathsep.join([str(bin_folder), os.environ.get("PATH", os.defpath)]),
                "BROWSER": str(opener),
                "DEFAULT_BROWSER": str(opener),
                "no_proxy": "127.0.0.1,localhost",
                "NO_PROXY": "127.0.0.1,localhost",
            })
            # The web engine's sandbox cannot run as root; anyone else keeps it.
            if os.geteuid() == 0:
                environment["QTWEBENGINE_DISABLE_SANDBOX"] = "1"
            else:
                environment.pop("QTWEBENGINE_DISABLE_SANDBOX", None)
            for name, value in (env or {}).items():
                if value is None:
                    environment.pop(name, None)
                else:
                    environment[name] = value
            self.env = environment
            self.cwd = cwd
            self._crash_checked = False
            self.process = Process([exe, *args], self.folder, "program", env=environment,
                                   own_group=True, cwd=cwd, keep_cores=True)
        except BaseException:
            shutil.rmtree(self.folder, ignore_errors=True)
            raise

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.stop()

    @property
    def pid(self):
        return self.process.pid

    def running(self):
        return self.process.alive()

    def wait(self, timeout=10):
        """The exit code, once the program has ended by itself."""
        timeout *= TIME_SCALE
        try:
            code = self.process.popen.wait(timeout)
        except subprocess.TimeoutExpired:
            raise HarnessError(f"{self.process.argv[0]} still runs after {timeout} s") from None
        self._keep_crash()
        return code

    def _keep_crash(self):
        if not self._crash_checked:
            self._crash_checked = True
            keep_crash(self.process.argv[0], self.pid, self.process.popen.returncode, self.cwd,
                       self.process.stderr_path)

    def stdout(self):
        return self.process.stdout_path.read_text(encoding="utf-8", errors="replace")

    def stderr(self):
        return self.process.stderr_path.read_text(encoding="utf-8", errors="replace")

    def stop(self):
        """Ends the program and everything in its process group; removes its folders."""
        if self.folder.exists():
            ended_by_itself = not self.process.alive()
            self.process.stop()
            if ended_by_itself:
                self._keep_crash()
            shutil.rmtree(self.folder, ignore_errors=True)


def launch(exe, *args, env=None, cwd=None):
    """Starts exe on the current display in its own process group: XDG_RUNTIME_DIR and the XDG
    config, cache and data homes in a private folder, an xdg-open first on PATH that only records
    its arguments (see .browser), QTWEBENGINE_DISABLE_SANDBOX=1 only when running as root. env
    adds to or overrides that environment; a value of None removes the variable. Use as a context
    manager, or call stop()."""
    return Launched(exe, args, env, cwd)
