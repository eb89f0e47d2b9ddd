#!/usr/bin/env python3
"""Turns the icon's picture (mainicon.xpm) into a Windows icon file.

usage: xpm_to_ico.py MAINICON_XPM OUTPUT_ICO

The icon holds the picture at 32 x 32 as drawn and at 16 x 16, each pixel of
the small one the average of a 2 x 2 block (transparent where most of the
block is). Both are 32-bit images with alpha and the 1-bit mask that older
Windows versions draw with.
"""
import os
import struct
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from xpm_reader import ReadXpm  # noqa: E402


def HalfSize(picture):
    half = []
    for y in range(0, len(picture), 2):
        row = []
        for x in range(0, len(picture[0]), 2):
            block = [picture[y + dy][x + dx] for dy in (0, 1) for dx in (0, 1)]
            opaque = [p for p in block if p[3]]
            if len(opaque) < 2:
                row.append((0, 0, 0, 0))
            else:
                row.append(tuple(sum(p[i] for p in opaque) // len(opaque) for i in range(3)) + (255,))
        half.append(row)
    return half


def IconImage(picture):
    size = len(picture)
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    colour = b"".join(bytes((b, g, r, a)) for row in reversed(picture) for (r, g, b, a) in row)
    maskStride = (size + 31) // 32 * 4
    mask = b""
    for row in reversed(picture):
        bits = 0
        for x, pixel in enumerate(row):
            if pixel[3] == 0:
                bits |= 1 << (maskStride * 8 - 1 - x)
        mask += bits.to_bytes(maskStride, "big")
    return header + colour + mask


def main():
    big = ReadXpm(sys.argv[1])
    images = [IconImage(big), IconImage(HalfSize(big))]
    sizes = [32, 16]
    data = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, image in zip(sizes, images):
        data += struct.pack("<BBBBHHII", size, size, 0, 0, 1, 32, len(image), offset)
        offset += len(image)
    data += b"".join(images)
    open(sys.argv[2], "wb").write(data)


if __name__ == "__main__":
    main()
