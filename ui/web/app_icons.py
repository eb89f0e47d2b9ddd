#!/usr/bin/env python3
"""Writes the web app's pictures from the program's icon (mainicon.xpm), on
the design's button-face colour (unit1.ui).

usage: app_icons.py MAINICON_XPM UNIT1_UI OUTPUT_FOLDER

Each picture is the icon scaled by a whole number, so that every pixel of it
stays a sharp square, centred on the button-face colour, which also fills its
transparent pixels:

- icon-32.png, the icon as drawn: the pages' favicon;
- icon-192.png and icon-512.png, the app's icons, scaled by 6 and 16;
- icon-512-maskable.png, the icon that a phone may cut to a circle or any
  other shape: scaled by the largest whole number that keeps every opaque
  pixel inside the central circle of 80 % of the width, which every mask
  leaves whole.

The files are palette PNGs with no time or other varying data: the same
icon gives the same bytes.
"""
import os
import struct
import sys
import xml.etree.ElementTree as ElementTree
import zlib

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from design_reader import Property  # noqa: E402
from xpm_reader import ReadXpm  # noqa: E402

# (file, size, whether it is to fit a mask's safe zone)
PICTURES = [("icon-32.png", 32, False), ("icon-192.png", 192, False),
            ("icon-512.png", 512, False), ("icon-512-maskable.png", 512, True)]
# The part of a maskable icon that every mask shows: a centred circle of this
# radius, as a share of the width.
SAFE_RADIUS = 0.4


def ButtonFace(design):
    form = ElementTree.parse(design).getroot().find("widget")
    colour = Property(form, "buttonFaceColor", "string")
    return tuple(int(colour[i:i + 2], 16) for i in (1, 3, 5))


def FitsTheMask(picture, scale, size):
    """Whether every opaque pixel of picture, scaled by scale and centred in
    size, lies wholly inside the mask's safe circle."""
    offset = (size - len(picture) * scale) / 2
    centre = size / 2
    limit = (SAFE_RADIUS * size) ** 2
    for y, row in enumerate(picture):
        for x, pixel in enumerate(row):
            if not pixel[3]:
                continue
            for cx in (x, x + 1):
                for cy in (y, y + 1):
                    dx = offset + cx * scale - centre
                    dy = offset + cy * scale - centre
                    if dx * dx + dy * dy > limit:
                        return False
    return True


def Scale(picture, size, forMask):
    largest = size // len(picture)
    if not forMask:
        return largest
    return next(s for s in range(largest, 0, -1) if FitsTheMask(picture, s, size))


def Png(picture, size, scale, background):
    """The PNG bytes of picture scaled by scale, centred on a square of size
    pixels of colour background."""
    colours = [background]
    for row in picture:
        for pixel in row:
            if pixel[3] and pixel[:3] not in colours:
                colours.append(pixel[:3])
    index = {colour: n for n, colour in enumerate(colours)}
    offset = (size - len(picture) * scale) // 2
    lines = []
    for y in range(size):
        sourceY = (y - offset) // scale
        line = bytearray(size)
        if 0 <= y - offset < len(picture) * scale:
            row = picture[sourceY]
            for x in range(offset, offset + len(row) * scale):
                pixel = row[(x - offset) // scale]
                line[x] = index[pixel[:3]] if pixel[3] else 0
        lines.append(b"\0" + bytes(line))

    def Chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data +
                struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))

    return (b"\x89PNG\r\n\x1a\n" +
            Chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 3, 0, 0, 0)) +
            Chunk(b"PLTE", b"".join(bytes(c) for c in colours)) +
            Chunk(b"IDAT", zlib.compress(b"".join(lines), 9)) +
            Chunk(b"IEND", b""))


def main():
    xpm, design, folder = sys.argv[1:4]
    picture = ReadXpm(xpm)
    background = ButtonFace(design)
    os.makedirs(folder, exist_ok=True)
    for name, size, forMask in PICTURES:
        with open(os.path.join(folder, name), "wb") as out:
            out.write(Png(picture, size, Scale(picture, size, forMask), background))


if __name__ == "__main__":
    main()
