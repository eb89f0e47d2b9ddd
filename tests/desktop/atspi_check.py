#!/usr/bin/env python3
"""Reads the running program's window through AT-SPI, as a screen reader does,
and uses the calculator through it: checks the names of every field and the
button, types one weapon's figures into its fields, presses "Calculate" and
reads the three results.

Usage: atspi_check.py [--scaled]
With --scaled, also checks that the window has been scaled for a display of
more than 96 pixels per inch, by the rule the design follows.
"""
import sys
import time

import pyatspi

DEADLINE_SECONDS = 60
COLUMNS = ("damage dealt", "reload time", "hit chance")
INPUT_NAMES = [f"Weapon {row}, {column}" for row in range(1, 9) for column in COLUMNS]
OUTPUT_NAMES = [
    "Weapon output in 1 second",
    "Weapon output in 10 seconds",
    "Weapon output in 30 seconds",
]


def fail(message):
    print(f"FAIL: {message}", file=sys.stderr)
    sys.exit(1)


def find_window():
    desktop = pyatspi.Registry.getDesktop(0)
    for application in desktop:
        if application is None or application.name.lower() != "quorvane":
            continue
        for window in application:
            if window is not None and window.name == "Weapon Quorvane":
                return window
    return None


def controls(window):
    """Every named text field and push button under the window, by name."""
    found = {}

    def walk(node):
        for child in node:
            if child is None:
                continue
            if child.getRole() in (pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY, pyatspi.ROLE_PUSH_BUTTON):
                if child.name in found:
                    fail(f'two controls are named "{child.name}"')
                found[child.name] = child
            walk(child)

    walk(window)
    return found


def text_of(accessible):
    text = accessible.queryText()
    return text.getText(0, text.characterCount)


def wait_until(predicate, what):
    deadline = time.monotonic() + DEADLINE_SECONDS
    while True:
        value = predicate()
        if value:
            return value
        if time.monotonic() > deadline:
            fail(what() if callable(what) else what)
        time.sleep(0.2)


def check_scaled(named):
    """Fields are as high as their text plus 8; every position and size is
    the design's scaled by that text height over 13."""
    extents = {
        name: named[name].queryComponent().getExtents(pyatspi.WINDOW_COORDS)
        for name in ("Weapon 1, damage dealt", "Weapon output in 30 seconds", "Calculate")
    }
    edit1 = extents["Weapon 1, damage dealt"]
    text_height = edit1.height - 8
    if text_height <= 13:
        fail(f"the window is not scaled: fields are {edit1.height} pixels high")
    design = {
        "Weapon 1, damage dealt": (80, 64, 97),
        "Weapon output in 30 seconds": (560, 216, 89),
        "Calculate": (560, 336, 97),
    }
    for name, (left, top, width) in design.items():
        scale = lambda value: int(value * text_height / 13 + 0.5)
        box = extents[name]
        dx = box.x - edit1.x
        dy = box.y - edit1.y
        expected = (scale(left) - scale(80), scale(top) - scale(64), scale(left + width) - scale(left))
        if (dx, dy, box.width) != expected:
            fail(f"{name}: offset {dx},{dy} width {box.width}, expected {expected} for text height {text_height}")


def main():
    scaled = "--scaled" in sys.argv[1:]
    window = wait_until(find_window, "the window did not appear on the accessibility bus")
    named = wait_until(
        lambda: (lambda found: found if len(found) >= 28 else None)(controls(window)),
        "the window's controls did not appear on the accessibility bus",
    )
    expected = set(INPUT_NAMES + OUTPUT_NAMES + ["Calculate"])
    if set(named) != expected:
        fail(f"names differ: missing {sorted(expected - set(named))}, unexpected {sorted(set(named) - expected)}")
    if named["Calculate"].getRole() != pyatspi.ROLE_PUSH_BUTTON:
        fail("Calculate is not a push button")
    for name in INPUT_NAMES + OUTPUT_NAMES:
        if text_of(named[name]) != "0":
            fail(f'"{name}" shows "{text_of(named[name])}" instead of 0')
    if scaled:
        check_scaled(named)

    for name, figure in zip(INPUT_NAMES[:3], ("100", "2", "0.75")):
        if not named[name].queryEditableText().setTextContents(figure):
            fail(f'could not type into "{name}"')
    action = named["Calculate"].queryAction()
    press = [i for i in range(action.nActions) if action.getName(i) in ("Press", "press", "click")]
    if not press or not action.doAction(press[0]):
        fail("could not press Calculate")
    results = ("37.5", "375", "1125")
    wait_until(
        lambda: all(text_of(named[name]) == result for name, result in zip(OUTPUT_NAMES, results)),
        lambda: "results: " + ", ".join(text_of(named[name]) for name in OUTPUT_NAMES),
    )
    print("PASS: 28 controls named for a screen reader; calculated 37.5, 375 and 1125 through AT-SPI")


if __name__ == "__main__":
    main()
