#!/usr/bin/python3
"""Draws a terminal screen captured with `tmux capture-pane -e` as a PNG, cell by cell.

    ansiToPng.py screen.ansi out.png

Colours: SGR 30-37/90-97 and 40-47/100-107 in the PC's 16-colour palette, 38;5 and 48;5, and
38;2 and 48;2 as given. Bold, reverse and the default colours are honoured. The font is DejaVu
Sans Mono (Debian's fonts-dejavu-core), which has the line-drawing and symbol glyphs of the PC
character set.
"""
import re
import sys

from PIL import Image, ImageDraw, ImageFont

FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf"
BOLD = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono-Bold.ttf"
SIZE = 18
COLUMNS, ROWS = 80, 25

# The colour adapter's 16 colours in ANSI order (black, red, green, yellow, blue, magenta,
# cyan, white, then the bright ones).
PALETTE = [
    (0, 0, 0), (170, 0, 0), (0, 170, 0), (170, 85, 0), (0, 0, 170), (170, 0, 170),
    (0, 170, 170), (170, 170, 170), (85, 85, 85), (255, 85, 85), (85, 255, 85),
    (255, 255, 85), (85, 85, 255), (255, 85, 255), (85, 255, 255), (255, 255, 255),
]
DEFAULT_FG, DEFAULT_BG = PALETTE[7], PALETTE[0]


def colour256(n):
    if n < 16:
        return PALETTE[n]
    if n < 232:
        n -= 16
        steps = [0, 95, 135, 175, 215, 255]
        return (steps[n // 36], steps[n // 6 % 6], steps[n % 6])
    grey = 8 + (n - 232) * 10
    return (grey, grey, grey)


class Pen:
    def __init__(self):
        self.reset()

    def reset(self):
        self.fg = self.bg = None
        self.bold = self.reverse = False

    def apply(self, params):
        codes = [int(p) if p else 0 for p in params.split(";")] if params else [0]
        i = 0
        while i < len(codes):
            c = codes[i]
            if c == 0:
                self.reset()
            elif c == 1:
                self.bold = True
            elif c == 22:
                self.bold = False
            elif c == 7:
                self.reverse = True
            elif c == 27:
                self.reverse = False
            elif 30 <= c <= 37:
                self.fg = PALETTE[c - 30]
            elif 90 <= c <= 97:
                self.fg = PALETTE[c - 90 + 8]
            elif c == 39:
                self.fg = None
            elif 40 <= c <= 47:
                self.bg = PALETTE[c - 40]
            elif 100 <= c <= 107:
                self.bg = PALETTE[c - 100 + 8]
            elif c == 49:
                self.bg = None
            elif c in (38, 48) and i + 1 < len(codes):
                if codes[i + 1] == 5 and i + 2 < len(codes):
                    colour = colour256(codes[i + 2])
                    i += 2
                elif codes[i + 1] == 2 and i + 4 < len(codes):
                    colour = tuple(codes[i + 2:i + 5])
                    i += 4
                else:
                    colour = None
                if c == 38:
                    self.fg = colour
                else:
                    self.bg = colour
            i += 1

    def colours(self):
        fg = self.fg or DEFAULT_FG
        if self.bold and self.fg in PALETTE[:8]:
            fg = PALETTE[PALETTE.index(self.fg) + 8]
        bg = self.bg or DEFAULT_BG
        return (bg, fg) if self.reverse else (fg, bg)


def cells(text):
    """The screen as ROWS rows of COLUMNS (character, foreground, background) cells."""
    pen = Pen()
    grid = []
    for line in text.split("\n")[:ROWS]:
        row = []
        for token in re.finditer(r"\x1b\[([0-9;]*)m|\x1b[^a-zA-Z]*[a-zA-Z]|(.)", line):
            if token.group(2) is not None:
                row.append((token.group(2),) + pen.colours())
            elif token.group(0).endswith("m") and token.group(0).startswith("\x1b["):
                pen.apply(token.group(1))
        fg, bg = Pen().colours()
        row += [(" ", fg, bg)] * (COLUMNS - len(row))
        grid.append(row[:COLUMNS])
    while len(grid) < ROWS:
        grid.append([(" ", DEFAULT_FG, DEFAULT_BG)] * COLUMNS)
    return grid


def render(grid, out):
    font = ImageFont.truetype(FONT, SIZE)
    ascent, descent = font.getmetrics()
    width = round(font.getlength("M"))
    height = ascent + descent
    image = Image.new("RGB", (COLUMNS * width, ROWS * height), DEFAULT_BG)
    draw = ImageDraw.Draw(image)
    for y, row in enumerate(grid):
        for x, (ch, fg, bg) in enumerate(row):
            box = (x * width, y * height, (x + 1) * width - 1, (y + 1) * height - 1)
            draw.rectangle(box, fill=bg)
            if ch != " ":
                draw.text((x * width, y * height), ch, font=font, fill=fg)
    image.save(out)


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: ansiToPng.py screen.ansi out.png")
    with open(sys.argv[1], encoding="utf-8", errors="replace") as f:
        render(cells(f.read()), sys.argv[2])


if __name__ == "__main__":
    main()
