"""Comparing DOSBox's screenshots with the emulated PC's pictures, cell by cell.

DOSBox's machine=vgaonly captures pass through 16-bit colour: red and blue
keep 5 bits, green 6 (DAC 63,21,21 comes out as 255,85,82). Both pictures are
therefore cut to that precision before they are compared pixel for pixel.

Two kinds of cell are compared more loosely, and only these:
- on the menu, the cells in colour 12, whose red pulses, so that their shade
  depends on the moment of the shot: they are left out;
- cells holding a character whose glyph differs between DOSBox's own font and
  the emulated PC's (console-data's VGA font), found by drawing all 256
  characters in both: the cell must show the same colours, not the same dots.
"""
import subprocess

WIDTH, HEIGHT = 720, 400
CELL_WIDTH, CELL_HEIGHT = 9, 16
COLUMNS = 80
ROW_BYTES = 2 * COLUMNS
HIGHLIGHT_COLOUR = 12

FIVE_BITS = bytes(v >> 3 for v in range(256))
SIX_BITS = bytes(v >> 2 for v in range(256))


def quantised(png):
    """The picture's red, green and blue planes at 5, 6 and 5 bits."""
    raw = subprocess.run(["convert", png, "-depth", "8", "rgb:-"], capture_output=True,
                         check=True).stdout
    if len(raw) != WIDTH * HEIGHT * 3:
        raise AssertionError(f"{png} is not a {WIDTH}x{HEIGHT} picture")
    return (raw[0::3].translate(FIVE_BITS), raw[1::3].translate(SIX_BITS),
            raw[2::3].translate(FIVE_BITS))


def cell_pixels(planes, row_scan):
    """{(row, col): the cell's visible pixels} with the picture moved up by the
    preset row scan, as the VGA moves it: text row r starts at line 16 r - row_scan."""
    cells = {}
    rows = (HEIGHT + row_scan + CELL_HEIGHT - 1) // CELL_HEIGHT
    for row in range(rows):
        top = max(0, row * CELL_HEIGHT - row_scan)
        bottom = min(HEIGHT, (row + 1) * CELL_HEIGHT - row_scan)
        for col in range(COLUMNS):
            x = col * CELL_WIDTH
            cells[row, col] = tuple(b"".join(plane[y * WIDTH + x:y * WIDTH + x + CELL_WIDTH]
                                             for y in range(top, bottom)) for plane in planes)
    return cells


def colours(cell):
    return set(zip(*cell))


class Expected:
    """The emulated PC's picture of one state, with the text buffer and preset
    row scan it was drawn from."""

    def __init__(self, png, text, row_scan, menu):
        self.png = png
        self.cells = cell_pixels(quantised(png), row_scan)
        self.text = text
        self.row_scan = row_scan
        self.menu = menu

    def character(self, row, col):
        return self.text[row * ROW_BYTES + 2 * col]

    def masked(self, row, col):
        return self.menu and self.text[row * ROW_BYTES + 2 * col + 1] & 0x0F == HIGHLIGHT_COLOUR

    def differing_cells(self, shot_planes, font_differences):
        """The cells of a DOSBox shot that do not show what this picture shows."""
        shot = cell_pixels(shot_planes, self.row_scan)
        wrong = []
        for (row, col), want in self.cells.items():
            got = shot[row, col]
            if got == want or self.masked(row, col):
                continue
            if self.character(row, col) in font_differences and colours(got) == colours(want):
                continue
            wrong.append((row, col))
        return wrong


def font_differences(shot_planes, chart, characters):
    """The characters whose cells in the character chart differ between the two
    pictures. characters maps each character to its (row, col) in the chart."""
    shot = cell_pixels(shot_planes, 0)
    return {c for c, cell in characters.items() if shot[cell] != chart.cells[cell]}
