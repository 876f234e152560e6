"""What is kept of a launcher that dies by a signal: its core dump where the kernel wrote one, and
a backtrace of every thread when gdb is there, in a folder that outlives the test."""

import os
import resource
import shutil
import signal
import subprocess
import sys
import tempfile
from pathlib import Path

# Deaths that are the program's own fault, not the harness ending it.
CRASH_SIGNALS = {signal.SIGSEGV, signal.SIGABRT, signal.SIGBUS, signal.SIGILL, signal.SIGFPE}
GDB_TIMEOUT = 120


def crash_folder():
    """Where crashes are kept: MICROCLIENT_CRASH_DIR, else a folder under the system's temp."""
    return Path(os.environ.get("MICROCLIENT_CRASH_DIR")
                or Path(tempfile.gettempdir()) / "microclient-crashes")


def allow_core_dumps():
    """In the child, before exec: the kernel may write a whole core for it."""
    try:
        _, hard = resource.getrlimit(resource.RLIMIT_CORE)
        resource.setrlimit(resource.RLIMIT_CORE, (hard, hard))
    except (ValueError, OSError):
        pass


def _core_file(pid, folder):
    # The kernel's pattern here is "core" (with the pid appended when core_uses_pid is set), in
    # the program's working folder.
    for name in (f"core.{pid}", "core"):
        candidate = Path(folder) / name
        if candidate.is_file():
            return candidate
    return None


def keep_crash(exe, pid, returncode, cwd, stderr_path):
    """For a program that ended by a crash signal: the folder that keeps what is known of it, else
    None. Says where on the harness's standard error."""
    if returncode is None or returncode >= 0 or -returncode not in CRASH_SIGNALS:
        return None
    kept = crash_folder() / f"{Path(exe).name}-{pid}"
    kept.mkdir(parents=True, exist_ok=True)
    if stderr_path is not None and Path(stderr_path).is_file():
        shutil.copy(stderr_path, kept / "stderr.txt")
    core = _core_file(pid, cwd or os.getcwd())
    if core is not None:
        moved = kept / "core"
        shutil.move(str(core), moved)
        if shutil.which("gdb"):
            with open(kept / "backtrace.txt", "w") as out:
                try:
                    subprocess.run(["gdb", "-batch", "-nx", "-ex", "thread apply all bt", exe,
                                    str(moved)], stdout=out, stderr=subprocess.STDOUT,
                                   timeout=GDB_TIMEOUT, check=False)
                except subprocess.TimeoutExpired:
                    out.write(f"gdb did not finish within {GDB_TIMEOUT} s\n")
    what = signal.Signals(-returncode).name
    found = "core and backtrace" if core is not None else "no core (the kernel wrote none)"
    sys.stderr.write(f"{exe} (pid {pid}) died by {what}: {found} kept in {kept}\n")
    return kept
