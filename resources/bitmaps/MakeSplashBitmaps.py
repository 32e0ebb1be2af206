#!/usr/bin/env python3
"""Draws the splash picture and the heading-bar backgrounds as Windows BMP
files next to this script: the splash and About picture "IDB_SPLASH_PREP"
(a blue band over a light field, the edition line drawn by the program),
the beige tile behind the edition line "IDB_BEIGE" and the dark blue tile
of heading bars "IDB_DKBLUE"."""

from MakePlaceholders import BLUE, WHITE, mix, write_bmp24

BEIGE = (245, 240, 225)
DARK_BLUE = (12, 52, 110)
SPLASH_W, SPLASH_H = 400, 240


def splash(x, y):
    if y < 70:
        return mix(BLUE, DARK_BLUE, y / 70.0)
    if 80 <= y < 110 and 30 <= x < 262:
        return BEIGE
    if y >= SPLASH_H - 6:
        return BLUE
    return mix(WHITE, BEIGE, y / float(SPLASH_H))


write_bmp24("IDB_SPLASH_PREP.bmp", SPLASH_W, SPLASH_H, splash)
write_bmp24("IDB_BEIGE.bmp", 16, 16, lambda x, y: BEIGE)
write_bmp24("IDB_DKBLUE.bmp", 16, 24, lambda x, y: mix(BLUE, DARK_BLUE, y / 24.0))
