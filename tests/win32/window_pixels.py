#!/usr/bin/env python3
"""Looks at the pixels of controls in a dump (xwd) whose top-left corner is
at X,Y on the screen. Rectangles are screen pixels LEFT,TOP,RIGHT,BOTTOM,
right and bottom exclusive.

Usage:
  window_pixels.py edges DUMP.xwd X,Y < CONTROLS
      reads lines "CLASS RECTANGLE" and prints for each "CLASS sunken" when
      the two outer rings of its frame are darker at the top and left than
      at the bottom and right, "CLASS raised" for the reverse, "CLASS flat"
      otherwise
  window_pixels.py red DUMP.xwd X,Y RECTANGLE
      prints how many of the rectangle's pixels are a strong red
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


def rectangle(text, x, y):
    left, top, right, bottom = (int(value) for value in text.split(","))
    return left - x, top - y, right - x, bottom - y


def main():
    command, path, origin = sys.argv[1:4]
    _, _, rows = xwd_image.read(path)
    x, y = (int(value) for value in origin.split(","))
    if command == "edges":
        for line in sys.stdin:
            kind, bounds = line.split()
            print(kind, look(rows, *rectangle(bounds, x, y)))
    elif command == "red":
        left, top, right, bottom = rectangle(sys.argv[4], x, y)
        print(
            sum(
                1
                for row in rows[top:bottom]
                for red, green, blue in row[left:right]
                if red > 160 and green < 90 and blue < 90
            )
        )
    else:
        raise SystemExit(__doc__)


main()
