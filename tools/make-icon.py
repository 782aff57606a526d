#!/usr/bin/python3
"""Draws Velmor's icon, a white arrow into a tray on a blue rounded square,
at 16, 32 and 48 pixels, and writes it as an .ico file (32-bit images with
their transparency). Run again after changing the drawing:
    tools/make-icon.py cmake/Velmor.ico
"""
import struct
import sys


def pixel(x, y, size):
    """RGBA of the pixel whose centre is (x + 0.5, y + 0.5) in a size x size icon."""
    u, v = (x + 0.5) / size, (y + 0.5) / size
    radius, inset = 0.2, 0.03
    # The rounded square.
    cx = min(max(u, inset + radius), 1 - inset - radius)
    cy = min(max(v, inset + radius), 1 - inset - radius)
    if (u - cx) ** 2 + (v - cy) ** 2 > radius ** 2 or not (inset <= u <= 1 - inset and inset <= v <= 1 - inset):
        return (0, 0, 0, 0)
    white = (255, 255, 255, 255)
    # The arrow: a shaft and a head pointing down.
    if 0.42 <= u <= 0.58 and 0.16 <= v <= 0.5:
        return white
    if 0.5 <= v <= 0.7 and abs(u - 0.5) <= (0.7 - v) * 1.2:
        return white
    # The tray it points into.
    if 0.74 <= v <= 0.84 and 0.2 <= u <= 0.8:
        return white
    if 0.6 <= v <= 0.84 and (0.2 <= u <= 0.29 or 0.71 <= u <= 0.8):
        return white
    shade = int(40 * v)
    return (30 + shade, 110 + shade, 210 - shade, 255)


def image(size):
    rows = []
    for y in reversed(range(size)):  # bottom-up
        row = b""
        for x in range(size):
            r, g, b, a = pixel(x, y, size)
            row += bytes((b, g, r, a))
        rows.append(row)
    mask_row = ((size + 31) // 32) * 4
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, size * size * 4 + mask_row * size, 0, 0, 0, 0)
    return header + b"".join(rows) + b"\0" * (mask_row * size)


def main(path):
    sizes = (16, 32, 48)
    images = [image(s) for s in sizes]
    out = struct.pack("<HHH", 0, 1, len(sizes))
    offset = 6 + 16 * len(sizes)
    for size, data in zip(sizes, images):
        out += struct.pack("<BBBBHHII", size, size, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    with open(path, "wb") as f:
        f.write(out + b"".join(images))


if __name__ == "__main__":
    main(sys.argv[1])
