#!/usr/bin/env python3
"""Draws the interview view's placeholder bitmaps (step and sub-step tabs,
title tabs, the form pane's buttons, the form panel's corners, the privacy
button, the view's white background) as Windows BMP files next to this
script. The captions are drawn by the buttons; the faces are plain shapes."""

import math

from MakePlaceholders import BLUE, WHITE, mix, write_bmp24

VIEW = (251, 252, 252)
PANEL = (247, 249, 250)
PANEL_BORDER = (209, 216, 222)

# Five frames (normal, checked, hover, focus, disabled) of a tab.
TAB_FRAMES = [((232, 237, 241), (214, 221, 227)),
              (WHITE, WHITE),
              ((244, 247, 249), (224, 230, 235)),
              ((232, 237, 241), (214, 221, 227)),
              ((236, 236, 236), (226, 226, 226))]
TAB_EDGE = (173, 183, 191)


def tab_face(width, frame_height, radius=5):
    def pixel(x, y):
        frame, fy = divmod(y, frame_height)
        top, bottom = TAB_FRAMES[frame]
        # Rounded top corners on the view's background.
        for cx in (radius, width - 1 - radius):
            if fy < radius and abs(x - cx) <= radius and (x < radius or x > width - 1 - radius):
                d = math.hypot(x - cx, fy - radius)
                if d > radius:
                    return VIEW
                if d > radius - 1:
                    return TAB_EDGE
        if fy == 0 or x in (0, width - 1):
            return TAB_EDGE
        if frame == 1 and fy < 3:
            return BLUE
        if fy == frame_height - 1 and frame != 1:
            return TAB_EDGE
        return mix(top, bottom, fy / max(1, frame_height - 1))
    return pixel


def small_button(kind, size=20):
    """Two frames (normal, pressed): a close cross or an arrow."""
    def pixel(x, y):
        frame, fy = divmod(y, size)
        ground = PANEL if frame == 0 else (226, 232, 237)
        ink = (90, 100, 112)
        u, v = x - size / 2 + 0.5, fy - size / 2 + 0.5
        if kind == "close" and abs(u) <= 5 and (abs(u - v) < 1.2 or abs(u + v) < 1.2):
            return ink
        if kind == "up" and -3 <= v <= 3 and abs(u) <= (v + 3) + 0.5:
            return ink
        if kind == "down" and -3 <= v <= 3 and abs(u) <= (3 - v) + 0.5:
            return ink
        return ground
    return pixel


def corner(which, size=10):
    """A rounded corner of the form panel, border and fill, on the view's
    background."""
    def pixel(x, y):
        cx = size - 1 if which[1] == "L" else 0
        cy = size - 1 if which[0] == "T" else 0
        d = math.hypot(x - cx, y - cy)
        if d > size - 0.5:
            return VIEW
        if d > size - 1.5:
            return PANEL_BORDER
        return PANEL
    return pixel


def privacy(x, y, width=110, height=16):
    if y == height - 3 and 4 <= x < width - 4:
        return (120, 160, 205)
    return VIEW


STEP_TABS = [("IDB_TAB_STEP1", 130), ("IDB_TAB_STEP2_PREP", 130), ("IDB_TAB_STEP2_SCORP", 130),
             ("IDB_TAB_STEP2_CCORP", 130), ("IDB_TAB_STEP3", 140), ("IDB_TAB_STEP4", 120),
             ("IDB_TAB_STEP5", 120), ("IDB_TAB_STEP6", 120), ("IDB_TAB_STEP7", 120)]
STEP_FRAME = 40
SUB_TABS = [("IDB_STAB", 70), ("IDB_SMTAB", 96), ("IDB_MTAB", 134), ("IDB_MLTAB", 152), ("IDB_LTAB", 184)]
SUB_FRAME = 28
TITLE_FRAME = 24

if __name__ == "__main__":
    for name, width in STEP_TABS:
        write_bmp24(name + ".bmp", width, STEP_FRAME * 5, tab_face(width, STEP_FRAME))
    for name, width in SUB_TABS:
        write_bmp24(name + ".bmp", width, SUB_FRAME * 5, tab_face(width, SUB_FRAME, 3))
    for name in ("IDB_TITLE-FORMVIEW", "IDB_TITLE-IMAGEVIEW"):
        write_bmp24(name + ".bmp", 110, TITLE_FRAME * 3, tab_face(110, TITLE_FRAME, 3))
    for name, kind in (("IDB_CLOSE", "close"), ("IDB_UPARROW", "up"), ("IDB_DOWNARROW", "down")):
        write_bmp24(name + ".bmp", 20, 40, small_button(kind))
    for name in ("TR", "TL", "BR", "BL"):
        write_bmp24("IDB_" + name + "CORNER.bmp", 10, 10, corner(name))
    write_bmp24("IDB_PRIVACYPOLICY.bmp", 110, 16, privacy)
    write_bmp24("IDB_WHITE.bmp", 48, 48, lambda x, y: WHITE)
