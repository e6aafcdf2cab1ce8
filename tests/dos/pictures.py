"""Comparing DOSBox's screenshots with the emulated PC's pictures, pixel for pixel.

DOSBox's machine=vgaonly captures pass through 16-bit colour: red and blue
keep 5 bits, green 6 (DAC 63,21,21 comes out as 255,85,82). Both pictures are
therefore cut to that precision before they are compared.

Every pixel must be equal, but for the menu's pulsing colour 12: its shade
depends on the moment DOSBox takes the shot. In a cell drawn in colour 12, a
pixel of the glyph's foreground (where the emulated PC's picture, taken at a
bright moment of the pulse, shows the pulse colour) may show any pulse colour
(r, 0, 0), the same one in every such pixel of the shot; every other pixel of
the cell is its background and must be equal.
"""
import subprocess

WIDTH, HEIGHT = 720, 400
CELL_WIDTH = 9
COLUMNS = 80
ROW_BYTES = 2 * COLUMNS
HIGHLIGHT_COLOUR = 12

FIVE_BITS = bytes(v >> 3 for v in range(256))
SIX_BITS = bytes(v >> 2 for v in range(256))


def quantised(png, width=WIDTH):
    """The picture's red, green and blue planes at 5, 6 and 5 bits."""
    raw = subprocess.run(["convert", png, "-depth", "8", "rgb:-"], capture_output=True,
                         check=True).stdout
    if len(raw) != width * HEIGHT * 3:
        raise AssertionError(f"{png} is not a {width}x{HEIGHT} picture")
    return (raw[0::3].translate(FIVE_BITS), raw[1::3].translate(SIX_BITS),
            raw[2::3].translate(FIVE_BITS))


def width_of(png):
    """A picture's width in pixels."""
    return int(subprocess.run(["identify", "-format", "%w", png], capture_output=True, text=True,
                              check=True).stdout)


def dac_quantised(red6):
    """A 6-bit DAC red as the 5-bit red of a shot (the DAC's 8 bits, cut)."""
    return (red6 << 2 | red6 >> 4) >> 3


def cell_of(pixel, row_scan, cell_height):
    """The (row, col) of text that a pixel shows."""
    y, x = divmod(pixel, WIDTH)
    return (y + row_scan) // cell_height, x // CELL_WIDTH


class Expected:
    """The emulated PC's picture of one state. pulse_red, for the menu: the
    6-bit red of DAC entry 60 in that frame, whose colour-12 cells are then
    compared by shape. The planes are read when first compared."""

    def __init__(self, png, text=None, row_scan=0, pulse_red=None, cell_height=16):
        self.png = png
        self.text = text
        self.row_scan = row_scan
        self.pulse_red = pulse_red
        self.cell_height = cell_height
        self._planes = None
        self._pulse_pixels = None

    @property
    def planes(self):
        if self._planes is None:
            self._planes = quantised(self.png)
        return self._planes

    def pulse_pixels(self):
        """The pixels of the foreground of colour-12 cells."""
        if self._pulse_pixels is None:
            red = dac_quantised(self.pulse_red)
            r, g, b = self.planes
            self._pulse_pixels = [
                p for p in range(WIDTH * HEIGHT)
                if r[p] == red and g[p] == 0 and b[p] == 0 and self.colour_12(*cell_of(p, 0, self.cell_height))]
        return self._pulse_pixels

    def colour_12(self, row, col):
        return self.text[row * ROW_BYTES + 2 * col + 1] & 0x0F == HIGHLIGHT_COLOUR

    def matches(self, shot):
        return not self.differences(shot)

    def differences(self, shot):
        """What differs in a shot (its quantised planes): a list of reasons,
        empty when the shot shows this picture."""
        reasons = []
        if self.pulse_red is not None:
            shot, reasons = self._pulse_removed(shot)
        if shot != self.planes:
            wrong = sorted({cell_of(p, self.row_scan, self.cell_height) for p in differing_pixels(shot, self.planes)})
            reasons.append(f"{len(wrong)} cells differ, first {wrong[:5]}")
        return reasons

    def _pulse_removed(self, shot):
        """The shot with its pulse pixels set to this picture's, once they all
        show one pulse colour (r, 0, 0)."""
        planes = [bytearray(p) for p in shot]
        reds, wrong = set(), set()
        for p in self.pulse_pixels():
            if planes[1][p] or planes[2][p]:
                wrong.add(cell_of(p, 0, self.cell_height))
            reds.add(planes[0][p])
            for plane, want in zip(planes, self.planes):
                plane[p] = want[p]
        reasons = []
        if wrong:
            reasons.append(f"cells in colour 12 not in a pulse colour (r, 0, 0): {sorted(wrong)[:5]}")
        if len(reds) > 1:
            reasons.append(f"the pulse shows more than one red: {sorted(reds)}")
        return tuple(bytes(p) for p in planes), reasons


def differing_pixels(a, b):
    """The pixels at which two pictures' planes differ."""
    return [p for p in range(len(a[0])) if a[0][p] != b[0][p] or a[1][p] != b[1][p] or a[2][p] != b[2][p]]


def splice_cell(planes, cell, source, source_cell, cell_height):
    """planes (mutable bytearrays) with one cell's pixels taken from another
    picture's cell."""
    (row, col), (source_row, source_col) = cell, source_cell
    for line in range(cell_height):
        at = (row * cell_height + line) * WIDTH + col * CELL_WIDTH
        source_at = (source_row * cell_height + line) * WIDTH + source_col * CELL_WIDTH
        for plane, source_plane in zip(planes, source):
            plane[at:at + CELL_WIDTH] = source_plane[source_at:source_at + CELL_WIDTH]


def rows_only(planes, rows, cell_height):
    """The planes of the top rows of text alone."""
    end = rows * cell_height * WIDTH
    return tuple(p[:end] for p in planes)
