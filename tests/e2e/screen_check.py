#!/usr/bin/env python3
"""Compares a tmux pane capture with an expected screen.

Usage: screen_check.py CAPTURE_E EXPECTED_TEXT [EXPECTED_ATTRS]

CAPTURE_E is the output of `capture-pane -p -e -N`. EXPECTED_TEXT holds one
line per row; "?" matches any character. Colours may come as the terminal's
own 16, as the 256-colour palette's entries nearest to the PC's colours, or
as the PC's RGB values; each counts as the PC colour it stands for. EXPECTED_ATTRS holds one line per row
with a PC attribute per cell: a hex digit 0-F for a colour on black, R for
black on grey (112), B for blinking grey (135), W for blinking white (143),
"?" for any. Exits 1 and shows the differences when they do not match.
"""
import re
import sys

ANSI_OF_PC = [0, 4, 2, 6, 1, 5, 3, 7]
# The PC's 16 colours: their RGB values and the nearest of the 256-colour cube.
PC_RGB = [(0, 0, 0), (0, 0, 170), (0, 170, 0), (0, 170, 170), (170, 0, 0), (170, 0, 170),
          (170, 85, 0), (170, 170, 170), (85, 85, 85), (85, 85, 255), (85, 255, 85),
          (85, 255, 255), (255, 85, 85), (255, 85, 255), (255, 255, 85), (255, 255, 255)]
PC_CUBE = [16, 19, 34, 37, 124, 127, 130, 248, 240, 63, 83, 87, 203, 207, 227, 231]


def ansi_of(pc):
    return ANSI_OF_PC[pc & 7] + (8 if pc & 8 else 0)
SGR = re.compile(r"\x1b\[([0-9;:]*)m")


class Cell:
    def __init__(self, ch, fg, bg, bold, blink, reverse):
        self.ch, self.fg, self.bg = ch, fg, bg
        self.bold, self.blink, self.reverse = bold, blink, reverse


def apply_sgr(state, params):
    codes = [int(p) if p else 0 for p in re.split("[;:]", params)] if params else [0]
    i = 0
    while i < len(codes):
        c = codes[i]
        if c == 0:
            state.update(fg=7, bg=0, bold=False, blink=False, reverse=False)
        elif c == 1:
            state["bold"] = True
        elif c == 22:
            state["bold"] = False
        elif c == 5:
            state["blink"] = True
        elif c == 25:
            state["blink"] = False
        elif c == 7:
            state["reverse"] = True
        elif c == 27:
            state["reverse"] = False
        elif 30 <= c <= 37:
            state["fg"] = c - 30
        elif c == 39:
            state["fg"] = 7
        elif 40 <= c <= 47:
            state["bg"] = c - 40
        elif c == 49:
            state["bg"] = 0
        elif 90 <= c <= 97:
            state["fg"] = c - 90 + 8
        elif 100 <= c <= 107:
            state["bg"] = c - 100 + 8
        elif c in (38, 48) and i + 2 < len(codes) and codes[i + 1] == 5:
            n = codes[i + 2]
            state["fg" if c == 38 else "bg"] = ansi_of(PC_CUBE.index(n)) if n in PC_CUBE else 1000 + n
            i += 2
        elif c in (38, 48) and i + 4 < len(codes) and codes[i + 1] == 2:
            rgb = tuple(codes[i + 2:i + 5])
            state["fg" if c == 38 else "bg"] = ansi_of(PC_RGB.index(rgb)) if rgb in PC_RGB else -1
            i += 4
        i += 1


def parse(capture):
    state = dict(fg=7, bg=0, bold=False, blink=False, reverse=False)
    rows = []
    for line in capture.split("\n")[:25]:
        cells, pos = [], 0
        while pos < len(line):
            m = SGR.match(line, pos)
            if m:
                apply_sgr(state, m.group(1))
                pos = m.end()
                continue
            if line[pos] == "\x1b":  # some other sequence: skip it
                m = re.compile(r"\x1b[\[\]()][0-9;?]*[ -~]?").match(line, pos)
                pos = m.end() if m else pos + 1
                continue
            cells.append(Cell(line[pos], **state))
            pos += 1
        while len(cells) < 80:
            cells.append(Cell(" ", **state))
        rows.append(cells)
    while len(rows) < 25:
        rows.append([Cell(" ", 7, 0, False, False, False) for _ in range(80)])
    return rows


def expected_style(code):
    """(fg, bg, blink) as the terminal shows PC attribute letter `code`."""
    if code == "R":
        return (0, 7, False)
    if code == "B":
        return (7, 0, True)
    if code == "W":
        return (15, 0, True)
    a = int(code, 16)
    return (ANSI_OF_PC[a & 7] + (8 if a & 8 else 0), 0, False)


def shown_style(cell):
    fg = cell.fg
    if cell.bold and fg < 8:
        fg += 8  # bright on an 8-colour terminal
    return (fg, cell.bg, cell.blink)


def main():
    capture = open(sys.argv[1], encoding="utf-8", errors="replace").read()
    text = open(sys.argv[2], encoding="utf-8").read().split("\n")
    attrs = open(sys.argv[3]).read().split("\n") if len(sys.argv) > 3 else []
    rows = parse(capture)
    problems = []
    for r in range(25):
        want = text[r].ljust(80) if r < len(text) else "?" * 80
        got = "".join(c.ch for c in rows[r])
        for col in range(80):
            if want[col] != "?" and want[col] != got[col]:
                problems.append(f"row {r:2} text\n  want |{want}|\n  got  |{got}|")
                break
        if r < len(attrs) and attrs[r]:
            for col in range(80):
                code = attrs[r][col] if col < len(attrs[r]) else "?"
                if code == "?":
                    continue
                if expected_style(code) != shown_style(rows[r][col]):
                    problems.append(f"row {r:2} col {col}: attribute {code} expected, shown as "
                                    f"{shown_style(rows[r][col])}")
                    break
    for p in problems:
        print(p)
    sys.exit(1 if problems else 0)


if __name__ == "__main__":
    main()
