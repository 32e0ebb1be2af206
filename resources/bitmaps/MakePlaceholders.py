#!/usr/bin/env python3
"""Draws the program's placeholder bitmaps (plain shapes and colours) as
Windows BMP files next to this script. Run it again after changing a shape;
the .bmp files are kept in the repository so the build needs no Python."""

import math
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))

BLUE = (7, 90, 175)
WHITE = (255, 255, 255)
BACKGROUND = (236, 236, 236)


def write_bmp24(name, width, height, pixel):
    """pixel(x, y) -> (r, g, b), y counted from the top."""
    stride = (width * 3 + 3) & ~3
    rows = []
    for y in reversed(range(height)):  # bottom-up, as a DIB stores it
        row = bytearray()
        for x in range(width):
            r, g, b = pixel(x, y)
            row += bytes((b, g, r))
        row += b"\0" * (stride - len(row))
        rows.append(bytes(row))
    bits = b"".join(rows)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(bits), 3780, 3780, 0, 0)
    header = struct.pack("<2sIHHI", b"BM", 14 + len(info) + len(bits), 0, 0, 14 + len(info))
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(header + info + bits)


def write_bmp8(name, width, height, pixel):
    """An 8-bit DIB with a 256-entry colour table made from the colours used."""
    colours = []
    index = {}
    grid = []
    for y in range(height):
        row = []
        for x in range(width):
            c = pixel(x, y)
            if c not in index:
                index[c] = len(colours)
                colours.append(c)
            row.append(index[c])
        grid.append(row)
    if len(colours) > 256:
        raise SystemExit(name + ": more than 256 colours")
    colours += [(0, 0, 0)] * (256 - len(colours))
    table = b"".join(bytes((b, g, r, 0)) for (r, g, b) in colours)
    stride = (width + 3) & ~3
    bits = b"".join(bytes(grid[y]) + b"\0" * (stride - width) for y in reversed(range(height)))
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 8, 0, len(bits), 3780, 3780, 256, 0)
    offset = 14 + len(info) + len(table)
    header = struct.pack("<2sIHHI", b"BM", offset + len(bits), 0, 0, offset)
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(header + info + table + bits)


def mix(a, b, t):
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(3))


def light_gray(x, y):
    # A faint woven texture so tiling seams would show.
    return BACKGROUND if (x + y) % 8 else (230, 230, 232)


def logo(x, y, w=240, h=56):
    cx, cy, r = 28, h // 2, 18
    d = math.hypot(x - cx, y - cy)
    if r - 6 <= d <= r or (x - cx > 6 and y - cy > 6 and abs((x - cx) - (y - cy)) < 4 and d < r + 8):
        return BLUE
    # Three bars standing in for the name.
    for i, (top, length) in enumerate(((12, 180), (26, 150), (38, 110))):
        if 56 <= x < 56 + length and top <= y < top + (8 if i == 0 else 5):
            return BLUE if i == 0 else (120, 160, 205)
    return BACKGROUND


FRAME_W, FRAME_H = 110, 28
# normal, checked, hover, focus, disabled (frame flags 0x1F, one checked frame)
FRAMES = [((86, 98, 114), (58, 68, 82)),
          ((40, 48, 60), (58, 68, 82)),
          ((112, 126, 146), (78, 90, 106)),
          ((86, 98, 114), (58, 68, 82)),
          ((168, 168, 168), (140, 140, 140))]


def button_strip(x, y):
    frame, fy = divmod(y, FRAME_H)
    top, bottom = FRAMES[frame]
    radius = 6
    # Corners outside the rounded shape carry the background colour, so the
    # buttons look right on the light gray dialogs drawn opaque.
    for cx, cy in ((radius, radius), (FRAME_W - 1 - radius, radius),
                   (radius, FRAME_H - 1 - radius), (FRAME_W - 1 - radius, FRAME_H - 1 - radius)):
        if (x < radius or x > FRAME_W - 1 - radius) and (fy < radius or fy > FRAME_H - 1 - radius):
            if abs(x - cx) <= radius and abs(fy - cy) <= radius and math.hypot(x - cx, fy - cy) > radius:
                return BACKGROUND
    if frame == 3 and (x in (2, FRAME_W - 3) or fy in (2, FRAME_H - 3)) and 2 <= x <= FRAME_W - 3 and 2 <= fy <= FRAME_H - 3:
        return (228, 230, 233)
    return mix(top, bottom, fy / (FRAME_H - 1))


ZOOM_SIZE = 24
# normal, checked, disabled (frame flags 0x13)
ZOOM_FRAMES = [(BLUE, BACKGROUND), ((40, 48, 60), (214, 214, 216)), ((168, 168, 168), BACKGROUND)]


def zoom_strip(plus):
    def pixel(x, y):
        frame, fy = divmod(y, ZOOM_SIZE)
        ink, ground = ZOOM_FRAMES[frame]
        d = math.hypot(x - 10, fy - 10)
        if 6 <= d <= 8 or (x > 14 and fy > 14 and abs(x - fy) < 2 and x < 21):
            return ink
        if abs(fy - 10) <= 1 and 7 <= x <= 13:
            return ink
        if plus and abs(x - 10) <= 1 and 7 <= fy <= 13:
            return ink
        return ground
    return pixel


# Beside the field being edited: the details button (lines, with a blue mark
# when the field has details) and the supporting-form button (a page), each
# a strip of three square states (normal, pressed, disabled) in three sizes.
DETAIL_FRAMES = [((60, 60, 60), (250, 250, 250)), ((20, 20, 20), (214, 214, 216)), ((168, 168, 168), (236, 236, 236))]


def field_button(size, kind):
    def pixel(x, y):
        frame, fy = divmod(y, size)
        ink, ground = DETAIL_FRAMES[frame]
        if x in (0, size - 1) or fy in (0, size - 1):
            return (150, 150, 150)
        u, v = x / size, fy / size
        if kind == "page":
            if 0.25 <= u <= 0.75 and 0.18 <= v <= 0.82 and (abs(u - 0.25) < 0.07 or abs(u - 0.75) < 0.07 or
                                                            abs(v - 0.18) < 0.07 or abs(v - 0.82) < 0.07):
                return ink
            return ground
        if kind == "has" and u > 0.62 and v < 0.38:
            return BLUE if frame != 2 else ink
        for line in (0.3, 0.5, 0.7):
            if abs(v - line) < 0.06 and 0.2 <= u <= 0.8:
                return ink
        return ground
    return pixel


FIELD_BUTTONS = [
    # name, size, kind, number
    ("IDB_DETAILS_HAS_S", 17, "has", 160), ("IDB_DETAILS_HAS_M", 25, "has", 895), ("IDB_DETAILS_HAS_L", 34, "has", 896),
    ("IDB_DETAILS_NONE_S", 17, "none", 158), ("IDB_DETAILS_NONE_M", 25, "none", 897),
    ("IDB_DETAILS_NONE_L", 34, "none", 898),
    ("IDB_SUPPORTING_S", 17, "page", 159), ("IDB_SUPPORTING_M", 25, "page", 894), ("IDB_SUPPORTING_L", 34, "page", 893),
]


def app_icon(x, y):
    d = math.hypot(x - 15.5, y - 15.5)
    if 7 <= d <= 11:
        return WHITE
    return BLUE


if __name__ == "__main__":
    write_bmp24("IDB_LTGRAY_NOGRADIENT.bmp", 64, 64, light_gray)
    write_bmp24("IDB_QUORIN.bmp", 240, 56, logo)
    write_bmp8("IDB_SLDKBTN.bmp", FRAME_W, FRAME_H * len(FRAMES), button_strip)
    write_bmp8("IDB_MDKBTN.bmp", FRAME_W, FRAME_H * len(FRAMES), button_strip)
    write_bmp24("IDR_MAINFRAME.bmp", 32, 32, app_icon)
    write_bmp24("IDB_CMATTACHZOOMIN.bmp", ZOOM_SIZE, ZOOM_SIZE * len(ZOOM_FRAMES), zoom_strip(True))
    write_bmp24("IDB_CMATTACHZOOMOUT.bmp", ZOOM_SIZE, ZOOM_SIZE * len(ZOOM_FRAMES), zoom_strip(False))
    for name, size, kind, _ in FIELD_BUTTONS:
        write_bmp24(name + ".bmp", size, size * len(DETAIL_FRAMES), field_button(size, kind))
