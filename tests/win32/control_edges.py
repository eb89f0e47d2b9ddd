#!/usr/bin/env python3
"""How a control's frame is drawn in a window's dump whose top-left corner
is at X,Y on the screen: reads lines "CLASS LEFT,TOP,RIGHT,BOTTOM" (screen
pixels, right and bottom exclusive) from standard input and prints "CLASS sunken" when the two outer rings of its frame are
darker at the top and left than at the bottom and right, "CLASS raised" for
the reverse, and "CLASS flat" otherwise.

Usage: control_edges.py WINDOW.xwd X,Y < CONTROLS
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "lib"))
import xwd_image  # noqa: E402


def brightness(pixel):
    red, green, blue = pixel
    return 299 * red + 587 * green + 114 * blue


def look(rows, left, top, right, bottom):
    middle_x = (left + right) // 2
    middle_y = (top + bottom) // 2
    upper, lower = [], []
    for depth in (0, 1):
        upper += [rows[top + depth][middle_x], rows[middle_y][left + depth]]
        lower += [rows[bottom - 1 - depth][middle_x], rows[middle_y][right - 1 - depth]]
    if all(brightness(a) < brightness(b) for a, b in zip(upper, lower)):
        return "sunken"
    if all(brightness(a) > brightness(b) for a, b in zip(upper, lower)):
        return "raised"
    return "flat"


def main():
    _, _, rows = xwd_image.read(sys.argv[1])
    x, y = (int(value) for value in sys.argv[2].split(","))
    for line in sys.stdin:
        kind, bounds = line.split()
        left, top, right, bottom = (int(value) for value in bounds.split(","))
        print(kind, look(rows, left - x, top - y, right - x, bottom - y))


main()
