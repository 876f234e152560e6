"""The pointer and the keyboard of the current display, driven through xdotool."""

from .processes import run_tool


def move_mouse(x, y):
    run_tool("xdotool", "mousemove", "--sync", str(x), str(y))


def click(x, y, button=1):
    run_tool("xdotool", "mousemove", "--sync", str(x), str(y), "click", str(button))


def drag(start, end, button=1, steps=12):
    """Presses at start, moves to end in small steps (window managers want motion), releases."""
    (x0, y0), (x1, y1) = start, end
    argv = ["xdotool", "mousemove", "--sync", str(x0), str(y0), "mousedown", str(button)]
    for i in range(1, steps + 1):
        argv += ["sleep", "0.02", "mousemove", str(x0 + (x1 - x0) * i // steps),
                 str(y0 + (y1 - y0) * i // steps)]
    argv += ["sleep", "0.05", "mouseup", str(button)]
    run_tool(*argv)


def key(*names):
    """Presses and releases keys as xdotool names them: "Return", "ctrl+w", "alt+F4"."""
    run_tool("xdotool", "key", "--delay", "30", *names)


def type_text(text):
    run_tool("xdotool", "type", "--delay", "20", "--", text)
