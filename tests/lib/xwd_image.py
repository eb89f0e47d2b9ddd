#!/usr/bin/env python3
"""Reads window dumps in X's own format, as xwd writes them, and compares
them pixel by pixel; with --png writes one as a PNG to look at.

Usage:
  xwd_image.py compare A.xwd B.xwd [--ignore X,Y,W,H]...   prints differing pixels
  xwd_image.py pixel A.xwd X Y                               prints #rrggbb
  xwd_image.py colours A.xwd                                 prints how many colours it has
  xwd_image.py png A.xwd OUT.png
"""
import struct
import sys
import zlib


def read(path):
    """Returns (width, height, rows), rows a list of lists of (r, g, b)."""
    with open(path, "rb") as file:
        data = file.read()
    fields = struct.unpack(">25I", data[:100])
    header_size, _, pixmap_format, depth, width, height = fields[:6]
    byte_order, bits_per_pixel, bytes_per_line = fields[7], fields[11], fields[12]
    red_mask, green_mask, blue_mask = fields[14:17]
    colours = fields[19]
    # xwd packs a window that holds windows of other visuals (a window
    # manager's frame) in 24 bits a pixel, and any other in 32.
    if pixmap_format != 2 or bits_per_pixel not in (24, 32) or depth not in (24, 32):
        raise SystemExit(f"{path}: only 24-bit true-colour dumps are read")
    start = header_size + 12 * colours
    size = bits_per_pixel // 8
    order = "<" if byte_order == 0 else ">"

    def channel(value, mask):
        shift = (mask & -mask).bit_length() - 1
        return (value & mask) >> shift

    rows = []
    for y in range(height):
        line = data[start + y * bytes_per_line : start + y * bytes_per_line + size * width]
        if size == 3:
            values = [int.from_bytes(line[x : x + 3], "little" if order == "<" else "big")
                      for x in range(0, 3 * width, 3)]
        else:
            values = struct.unpack(f"{order}{width}I", line)
        rows.append(
            [(channel(v, red_mask), channel(v, green_mask), channel(v, blue_mask)) for v in values]
        )
    return width, height, rows


def compare(a_path, b_path, ignored):
    aw, ah, a = read(a_path)
    bw, bh, b = read(b_path)
    if (aw, ah) != (bw, bh):
        return f"sizes differ: {aw}x{ah} and {bw}x{bh}"
    differing = 0
    for y in range(ah):
        for x in range(aw):
            if any(ix <= x < ix + iw and iy <= y < iy + ih for ix, iy, iw, ih in ignored):
                continue
            differing += a[y][x] != b[y][x]
    return str(differing)


def write_png(path, width, height, rows):
    raw = b"".join(b"\0" + bytes(c for pixel in row for c in pixel) for row in rows)

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    with open(path, "wb") as file:
        file.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw))
                   + chunk(b"IEND", b""))


def main(args):
    if len(args) >= 3 and args[0] == "compare":
        ignored = []
        rest = args[3:]
        while len(rest) >= 2 and rest[0] == "--ignore":
            ignored.append(tuple(int(v) for v in rest[1].split(",")))
            rest = rest[2:]
        print(compare(args[1], args[2], ignored))
    elif len(args) == 4 and args[0] == "pixel":
        _, _, rows = read(args[1])
        print("#%02x%02x%02x" % rows[int(args[3])][int(args[2])])
    elif len(args) == 2 and args[0] == "colours":
        _, _, rows = read(args[1])
        print(len({pixel for row in rows for pixel in row}))
    elif len(args) == 3 and args[0] == "png":
        write_png(args[2], *read(args[1]))
    else:
        raise SystemExit(__doc__)


if __name__ == "__main__":
    main(sys.argv[1:])
