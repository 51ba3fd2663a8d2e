#!/usr/bin/env python3
"""Draws the Tandrell icon (32x32: two folders, arrows from each to the other) and prints it as
the C++ source of resources/tandrell_icon.cpp.

    python3 desktop/make_icon_xpm.py > resources/tandrell_icon.cpp
"""

SIZE = 32

PALETTE = {
    ' ': 'None',
    'k': '#5A3D0A',  # folder outline
    'o': '#D9961C',  # folder back and tab
    'y': '#F5C842',  # folder front
    'l': '#FCE79A',  # folder front highlight
    'b': '#2472D8',  # arrow
    'd': '#0F3C80',  # arrow outline
}

grid = [[' '] * SIZE for _ in range(SIZE)]


def put(x, y, c):
    if 0 <= x < SIZE and 0 <= y < SIZE:
        grid[y][x] = c


def folder(x, y, w, h):
    tab = w // 2 - 1
    for i in range(x + 1, x + tab):
        put(i, y, 'k')
    put(x, y + 1, 'k')
    put(x + tab, y + 1, 'k')
    for i in range(x + 1, x + tab):
        put(i, y + 1, 'o')
    for j in range(y + 2, y + h):
        for i in range(x, x + w):
            edge = i in (x, x + w - 1) or j in (y + 2, y + h - 1)
            put(i, j, 'k' if edge else 'o')
    for j in range(y + 4, y + h):
        for i in range(x, x + w):
            edge = i in (x, x + w - 1) or j in (y + 4, y + h - 1)
            put(i, j, 'k' if edge else ('l' if j == y + 5 else 'y'))


def arrow(cells):
    """Fills the cells blue and rings them with the dark outline."""
    cells = set(cells)
    for (x, y) in cells:
        put(x, y, 'b')
    for (x, y) in cells:
        for dx in (-1, 0, 1):
            for dy in (-1, 0, 1):
                n = (x + dx, y + dy)
                if n not in cells and 0 <= n[0] < SIZE and 0 <= n[1] < SIZE \
                        and grid[n[1]][n[0]] == ' ':
                    put(n[0], n[1], 'd')


def down_arrow():
    """From the right of the upper folder, across and down to the lower one."""
    cells = [(x, y) for x in range(20, 27) for y in (6, 7)]
    cells += [(x, y) for x in (25, 26) for y in range(6, 12)]
    for k, y in enumerate(range(11, 15)):
        cells += [(x, y) for x in range(22 + k, 30 - k)]
    return cells


def up_arrow():
    """From the left of the lower folder, across and up to the upper one."""
    return [(SIZE - 1 - x, SIZE - 1 - y) for (x, y) in down_arrow()]


folder(1, 1, 17, 13)
folder(14, 18, 17, 13)
arrow(down_arrow())
arrow(up_arrow())

rows = [''.join(r) for r in grid]
print('// The program\'s icon "TANDRELL": two folders with arrows from each to the other.')
print('// Made by desktop/make_icon_xpm.py; change the drawing there.')
print()
print('#include "resources/tandrell_icon.h"')
print()
print('namespace tandrell {')
print()
print('const char* const kTandrellIconXpm[] = {')
print(f'    "{SIZE} {SIZE} {len(PALETTE)} 1",')
for c, v in PALETTE.items():
    print(f'    "{c} c {v}",')
for r in rows:
    print(f'    "{r}",')
print('};')
print()
print('}  // namespace tandrell')
