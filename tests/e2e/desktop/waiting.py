"""The harness's one error and its one way of waiting."""

import os
import time


class HarnessError(RuntimeError):
    """A piece of the test desktop failed; the message says which and why."""


# Sanitizer builds run several times slower: E2E_TIME_SCALE stretches every wait of the harness.
TIME_SCALE = float(os.environ.get("E2E_TIME_SCALE", "1") or "1")


def wait_for(predicate, timeout=10, interval=0.1, what="the condition"):
    """Polls predicate until it returns something true, and returns that."""
    timeout *= TIME_SCALE
    deadline = time.monotonic() + timeout
    while True:
        value = predicate()
        if value:
            return value
        if time.monotonic() >= deadline:
            raise HarnessError(f"timed out after {timeout} s waiting for {what}")
        time.sleep(interval)
