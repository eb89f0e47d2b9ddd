"""Reads the program's icon, mainicon.xpm, for the generators that turn it
into each front end's own icon files: the Windows icon and the web app's
pictures."""
import re


def ReadXpm(path):
    """The picture as rows of (red, green, blue, alpha) pixels; a pixel of
    colour None is transparent (0, 0, 0, 0), every other one opaque."""
    with open(path, encoding="ascii") as source:
        rows = re.findall(r'"([^"]*)"', source.read())
    width, height, colours, perPixel = (int(v) for v in rows[0].split()[:4])
    palette = {}
    for line in rows[1:1 + colours]:
        key, rest = line[:perPixel], line[perPixel:].split()
        value = rest[rest.index("c") + 1]
        if value.lower() == "none":
            palette[key] = (0, 0, 0, 0)
        else:
            palette[key] = (int(value[1:3], 16), int(value[3:5], 16), int(value[5:7], 16), 255)
    pixels = rows[1 + colours:1 + colours + height]
    return [[palette[row[x * perPixel:(x + 1) * perPixel]] for x in range(width)] for row in pixels]
