"""Running the build's and the system's commands from the shipping tests."""
import shlex
import subprocess


def run(*argv, check=True, **kwargs):
    """Runs argv and returns its result; unless check is off, fails the test with its output when
    it fails."""
    result = subprocess.run(argv, capture_output=True, text=True, errors="replace", **kwargs)
    if check and result.returncode != 0:
        raise AssertionError(f"{shlex.join(argv)} failed ({result.returncode}):\n"
                             f"{result.stdout[-4000:]}\n{result.stderr[-4000:]}")
    return result
