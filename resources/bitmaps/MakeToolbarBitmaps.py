#!/usr/bin/env python3
"""Draws the navigation bar's button faces: a white picture on each of the
four frames (normal, hover, pressed, disabled; 44 x 40 pixels each, one
above the other) as Windows BMP files next to this script. The .bmp files
are kept in the repository so the build needs no Python."""

import math

from MakePlaceholders import mix, write_bmp24

W, H = 44, 40
EDGE = (90, 90, 90)
# ground, ink
FRAMES = [((70, 120, 190), (255, 255, 255)), ((100, 150, 220), (255, 255, 255)),
          ((45, 95, 165), (235, 240, 250)), ((200, 200, 200), (150, 150, 150))]
SAMPLES = 3  # per axis, so the pictures' edges are smoothed


def seg(px, py, ax, ay, bx, by):
    """Distance from p to the segment a-b."""
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy or 1)))
    return math.hypot(px - ax - t * dx, py - ay - t * dy)


def in_poly(px, py, points):
    inside = False
    j = len(points) - 1
    for i, (xi, yi) in enumerate(points):
        xj, yj = points[j]
        if (yi > py) != (yj > py) and px < (xj - xi) * (py - yi) / (yj - yi) + xi:
            inside = not inside
        j = i
    return inside


def box(px, py, x0, y0, x1, y1):
    return x0 <= px <= x1 and y0 <= py <= y1


def frame_of(px, py, x0, y0, x1, y1, t):
    return box(px, py, x0, y0, x1, y1) and not box(px, py, x0 + t, y0 + t, x1 - t, y1 - t)


def ring(px, py, cx, cy, r, t):
    return abs(math.hypot(px - cx, py - cy) - r) <= t / 2


# Each picture answers whether (x, y) of the 44 x 40 frame is ink.
def back(x, y):
    return in_poly(x, y, [(10, 20), (21, 10), (21, 16), (33, 16), (33, 24), (21, 24), (21, 30)])


def forward(x, y):
    return back(W - x, y)


def clients(x, y):
    head = lambda cx: math.hypot(x - cx, y - 13) <= 4.5
    body = lambda cx: y >= 20 and y <= 30 and math.hypot((x - cx) / 8.0, (y - 30) / 10.0) <= 1
    return head(17) or body(17) or ((head(28) or body(28)) and not (math.hypot(x - 17, y - 13) <= 6.5 or
                                                                     (y >= 18 and math.hypot((x - 17) / 10.0, (y - 30) / 12.0) <= 1)))


def save(x, y):
    body = box(x, y, 11, 8, 33, 31) and not (x > 29 and y < 12 and (x - 29) > (y - 8))
    label = box(x, y, 14, 19, 30, 29)
    shutter = box(x, y, 16, 8, 27, 15) and not box(x, y, 23, 10, 25, 14)
    return body and not label and not shutter


def qna(x, y):
    bubble = math.hypot((x - 22) / 12.0, (y - 17) / 9.0)
    tail = in_poly(x, y, [(15, 23), (13, 32), (22, 25)])
    mark = (ring(x, y, 22, 14.5, 3.2, 2) and not (y > 14.5 and x < 22)) or seg(x, y, 22, 17.7, 22, 20) <= 1 or \
        math.hypot(x - 22, y - 22.5) <= 1.1
    return (bubble <= 1 or tail) and not mark


def alert(x, y):
    tri = in_poly(x, y, [(22, 8), (34, 31), (10, 31)])
    mark = seg(x, y, 22, 15, 22, 23) <= 1.2 or math.hypot(x - 22, y - 27) <= 1.3
    return tri and not mark


def tools(x, y):
    handle = seg(x, y, 14, 30, 26, 18) <= 2.4
    head = math.hypot(x - 28.5, y - 14.5) <= 6.5
    jaw = in_poly(x, y, [(28.5, 14.5), (36, 9), (33, 6), (27, 8)]) or math.hypot(x - 31, y - 12) <= 2.6
    return (handle or head) and not jaw


def forms(x, y):
    page = in_poly(x, y, [(12, 7), (27, 7), (32, 12), (32, 32), (12, 32)])
    inner = in_poly(x, y, [(14, 9), (26, 9), (30, 13), (30, 30), (14, 30)])
    lines = any(abs(y - ly) <= 0.7 and 16 <= x <= 28 for ly in (16, 20, 24, 28))
    return page and (not inner or lines or seg(x, y, 26, 9, 26, 13) <= 0.8 or seg(x, y, 26, 13, 30, 13) <= 0.8)


def efile(x, y):
    env = frame_of(x, y, 9, 11, 35, 29, 2) or seg(x, y, 10, 12, 22, 21) <= 1.1 or seg(x, y, 34, 12, 22, 21) <= 1.1
    return env


def printer(x, y):
    body = box(x, y, 9, 15, 35, 27) and not box(x, y, 14, 22, 30, 27)
    paper_top = frame_of(x, y, 14, 8, 30, 15, 2)
    paper_out = frame_of(x, y, 14, 22, 30, 32, 2) or any(abs(y - ly) <= 0.6 and 17 <= x <= 27 for ly in (26, 29))
    return body or paper_top or paper_out


def bookmarks(x, y):
    return in_poly(x, y, [(15, 7), (29, 7), (29, 33), (22, 26), (15, 33)])


def help_face(x, y):
    disc = math.hypot(x - 22, y - 20) <= 11.5
    mark = (ring(x, y, 22, 16.5, 3.8, 2.4) and not (y > 16.5 and x < 22)) or seg(x, y, 22, 20.3, 22, 23) <= 1.2 or \
        math.hypot(x - 22, y - 26.5) <= 1.4
    return disc and not mark


FACES = [("IDB_MTBACK", back), ("IDB_MTFORWARD", forward), ("IDB_MTCLIENTS", clients), ("IDB_MTSAVE", save),
         ("IDB_MTQNA_NONROUNDED", qna), ("IDB_MTALERT_NONROUNDED", alert), ("IDB_MTTOOLS", tools),
         ("IDB_MTFORMS", forms), ("IDB_MTEF", efile), ("IDB_MTPRINT", printer), ("IDB_MTBOOKMARKS", bookmarks),
         ("IDB_MTHELP", help_face)]


def strip(face):
    def pixel(x, fy_all):
        frame, y = divmod(fy_all, H)
        if x in (0, W - 1) or y in (0, H - 1):
            return EDGE
        ground, ink = FRAMES[frame]
        # The pressed face moves down and right by one pixel.
        shift = 1 if frame == 2 else 0
        hits = sum(face(x - shift + (i + 0.5) / SAMPLES, y - shift + (j + 0.5) / SAMPLES)
                   for i in range(SAMPLES) for j in range(SAMPLES))
        return mix(ground, ink, hits / float(SAMPLES * SAMPLES))
    return pixel


if __name__ == "__main__":
    for name, face in FACES:
        write_bmp24(name + ".bmp", W, H * len(FRAMES), strip(face))
