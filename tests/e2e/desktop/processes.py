"""Programs the harness runs: short-lived tools, programs that live with the test (and die with it),
and what /proc tells of a process."""

import ctypes
import os
import shlex
import shutil
import signal
import subprocess
from pathlib import Path

from .crashes import allow_core_dumps
from .waiting import HarnessError

TOOL_TIMEOUT = 30

_PR_SET_PDEATHSIG = 1
_prctl = ctypes.CDLL(None, use_errno=True).prctl


def _die_with_parent():
    # Runs in the child between fork and exec. The signal comes when the thread that started the
    # child ends, so start programs from the test's main thread.
    _prctl(_PR_SET_PDEATHSIG, signal.SIGTERM)


def _die_with_parent_keeping_cores():
    _die_with_parent()
    allow_core_dumps()


def require(*programs):
    missing = [p for p in programs if shutil.which(p) is None]
    if missing:
        raise HarnessError(f"not installed: {', '.join(missing)} (scripts/install-deps.sh installs them)")


def tail(path, lines=5):
    try:
        text = Path(path).read_text(errors="replace")
    except OSError:
        return ""
    return " | ".join(text.strip().splitlines()[-lines:])


def run_tool(*argv, check=True):
    """Runs a short-lived tool on the current display; its output as text."""
    try:
        result = subprocess.run(argv, capture_output=True, text=True, errors="replace", timeout=TOOL_TIMEOUT)
    except subprocess.TimeoutExpired:
        raise HarnessError(f"{shlex.join(argv)} did not finish within {TOOL_TIMEOUT} s") from None
    except OSError as error:
        raise HarnessError(f"cannot run {argv[0]}: {error.strerror}") from None
    if check and result.returncode != 0:
        raise HarnessError(f"{shlex.join(argv)} failed ({result.returncode}): {result.stderr.strip()}")
    return result


class Process:
    """A program of the harness with its output in files, ended by its pid (or its own group)."""

    def __init__(self, argv, folder, name, env=None, own_group=False, pass_fds=(), cwd=None,
                 keep_cores=False):
        self.argv = [str(a) for a in argv]
        self.name = name
        self.own_group = own_group
        self.stdout_path = Path(folder) / f"{name}.out"
        self.stderr_path = Path(folder) / f"{name}.err"
        with open(self.stdout_path, "wb") as out, open(self.stderr_path, "wb") as err:
            try:
                self.popen = subprocess.Popen(
                    self.argv, stdin=subprocess.DEVNULL, stdout=out, stderr=err, env=env, cwd=cwd,
                    pass_fds=pass_fds, start_new_session=own_group,
                    preexec_fn=_die_with_parent_keeping_cores if keep_cores else _die_with_parent)
            except OSError as error:
                raise HarnessError(f"cannot start {self.argv[0]}: {error.strerror}") from None

    @property
    def pid(self):
        return self.popen.pid

    def alive(self):
        return self.popen.poll() is None

    def error_text(self):
        return tail(self.stderr_path) or tail(self.stdout_path) or "no output"

    def _signal(self, signum):
        try:
            if self.own_group:
                os.killpg(self.popen.pid, signum)
            elif self.alive():
                self.popen.send_signal(signum)
        except ProcessLookupError:
            pass

    def stop(self, timeout=5):
        self._signal(signal.SIGTERM)
        try:
            self.popen.wait(timeout)
        except subprocess.TimeoutExpired:
            self._signal(signal.SIGKILL)
            self.popen.wait()
        if self.own_group:
            # Whatever the program started in its group goes with it.
            self._signal(signal.SIGKILL)


def resident_kib(pid):
    """The process's resident memory (VmRSS), or 0 once it is gone."""
    try:
        with open(f"/proc/{pid}/status") as status:
            for line in status:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1])
    except OSError:
        pass
    return 0


def process_group(group):
    """The pids of every process in the process group (a launched program and what it started)."""
    found = []
    for entry in Path("/proc").iterdir():
        if not entry.name.isdigit():
            continue
        try:
            stat = (entry / "stat").read_text()
            if int(stat[stat.rindex(")") + 2:].split()[2]) == group:
                found.append(int(entry.name))
        except (OSError, ValueError):
            continue
    return found
