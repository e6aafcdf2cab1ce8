// The picture on small fixtures: a text buffer with a few cells, mode 3
// registers, one register changed at a time.
#include "pc/emu/picture.h"

#include <gtest/gtest.h>

#include <png.h>

#include <cstring>
#include <memory>
#include <vector>

#include "pc/emu/bios_video.h"
#include "pc/emu/font.h"
#include "pc/emu/vga.h"
#include "tests/scratch_folder.h"

namespace emu {
namespace {

// A pixel copied out of the picture, so that gtest can compare it with a named colour and print
// both when they differ.
struct Rgb {
    uint8_t r, g, b;
    bool operator==(const Rgb &o) const { return r == o.r && g == o.g && b == o.b; }
};
// uint8_t prints as a character, so without the casts a component of 0 or 170 would put a raw byte
// in the failure message.
std::ostream &operator<<(std::ostream &os, const Rgb &c) {
    return os << int(c.r) << "," << int(c.g) << "," << int(c.b);
}

// Colours as the picture holds them, with six-bit DAC components already widened: 21 becomes 85,
// 42 becomes 170 and 63 becomes 255.
const Rgb BLACK{0, 0, 0}, GREY{170, 170, 170}, WHITE{255, 255, 255}, LIGHT_RED{255, 85, 85}, BLUE{0, 0, 170};

// A test changes text cells or registers in `vga` directly, then calls draw(), which latches that
// state into `frame` and renders it. Nothing set in `vga` shows before the next draw().
class PictureTest : public ::testing::Test {
protected:
    // Runs once, ahead of the first test's SetUp. The tests dereference vga_font() without a check
    // and rely on this load.
    static void SetUpTestSuite() { ASSERT_TRUE(load_font()); }
    void SetUp() override {
        vga_init(vga);
        uint8_t bda[256] = {};
        bios_set_mode(vga, bda, TEXT_MODE, true);
        // Bit 5 of the cursor start register turns the cursor off. The cursor test turns it on
        // again by writing 14, which leaves that bit clear.
        vga.crtc[CRTC_CURSOR_START] = 0x20;  // no cursor unless a test shows one
    }
    // A cell is two bytes, character then attribute, in rows of 80: row 3, column 4 is cell 244,
    // bytes 488 and 489. Row 25 is accepted too and lies just below the 25 rows shown.
    void put(int row, int col, uint8_t character, uint8_t attr) {
        vga.text[(row * 80 + col) * 2] = character;
        vga.text[(row * 80 + col) * 2 + 1] = attr;
    }
    // The reference is to the fixture's one picture, which the next draw() overwrites, so a test
    // that compares two drawings has to copy the first. The frame number sets the blink phase; at
    // 0 both cursor and blinking characters show.
    const Picture &draw(uint64_t frame_number = 0) {
        vga_latch(vga, frame);
        frame.number = frame_number;
        render(frame, *picture);
        return *picture;
    }
    // The picture is indexed by line first, so x and y change places here.
    static Rgb at(const Picture &p, int x, int y) { return {p.rgb[y][x][0], p.rgb[y][x][1], p.rgb[y][x][2]}; }
    Vga vga;
    Frame frame;
    std::unique_ptr<Picture> picture{new Picture};
};

TEST_F(PictureTest, DacComponentsToEightBits) {
    // The range 0 to 63 is stretched to reach 255. Multiplying by four alone would give 252 for 63
    // and 168 for 42.
    EXPECT_EQ(dac_to_8bit(0), 0);
    EXPECT_EQ(dac_to_8bit(21), 85);
    EXPECT_EQ(dac_to_8bit(42), 170);
    EXPECT_EQ(dac_to_8bit(63), 255);
}

// The 9 pixels of each line of the cell at (row, col), `height` lines tall,
// against `glyph` (blank below its `lines`).
void expect_glyph(const Picture &p, int row, int col, const uint8_t *glyph, int lines, int height) {
    for (int line = 0; line < height; ++line) {
        for (int x = 0; x < 9; ++x) {
            // Bit 7 is the leftmost pixel. The ninth column, x = 8, is expected blank, so this
            // helper suits only characters outside the line graphics range 0xC0-0xDF, such as 'A'
            // and 0xB2.
            bool on = x < 8 && line < lines && (glyph[line] >> (7 - x) & 1);
            Rgb got{p.rgb[row * height + line][col * 9 + x][0], p.rgb[row * height + line][col * 9 + x][1],
                    p.rgb[row * height + line][col * 9 + x][2]};
            // ASSERT_EQ returns from this helper alone: the first wrong pixel ends this cell's
            // check, and the calling test goes on.
            ASSERT_EQ(got, on ? GREY : BLACK) << "line " << line << " x " << x;
        }
    }
}

// The glyphs are font memory's: the cell height alone changes only how many
// of their lines show, as on a VGA; the BIOS's 8x8 font shows once loaded.
TEST_F(PictureTest, GlyphPixelsComeFromFontMemory) {
    const Font &font = *vga_font();
    EXPECT_EQ(font.glyph[0xDB][0], 0xFF);  // the full block
    EXPECT_EQ(font.glyph[' '][8], 0x00);
    put(1, 2, 'A', 0x07);
    expect_glyph(draw(), 1, 2, font.glyph['A'], 16, 16);
    vga.crtc[CRTC_MAX_SCAN_LINE] = 7;  // 8-line cells: 50 rows
    put(40, 3, 'A', 0x07);
    expect_glyph(draw(), 40, 3, font.glyph['A'], 8, 8);
    uint8_t bda[256] = {};
    // Function 11h with AL = 12h is the BIOS call that loads the 8x8 font. It rewrites font
    // memory, so the cell at (40, 3) changes shape with no change to its text.
    pc_regs load_8x8{0x1112, 0, 0, 0};
    bios_int10(vga, bda, load_8x8);
    expect_glyph(draw(), 40, 3, font.short_glyph['A'], 8, 8);
    vga.crtc[CRTC_MAX_SCAN_LINE] = 19;  // 20-line cells: below the 8 lines loaded, what map 0 held
    put(1, 2, 0xB2, 0x07);
    uint8_t block[GLYPH_BYTES] = {};
    std::memcpy(block, vga.font + 0xB2 * GLYPH_BYTES, GLYPH_BYTES);
    expect_glyph(draw(), 1, 2, block, 20, 20);
}

TEST_F(PictureTest, TheVgaFontIsTheConsoleFontWithTheCorrectedGlyphsOnly) {
    uint8_t console[GLYPHS][GLYPH_LINES];
    std::string error;
    ASSERT_TRUE(read_psf_glyphs(console_font_path(), GLYPH_LINES, &console[0][0], error)) << error;
    const Font &font = *vga_font();
    // The codes that differ are collected rather than asserted one by one, so a failure prints the
    // whole list.
    std::vector<int> differ;
    for (int c = 0; c < GLYPHS; ++c) {
        if (std::memcmp(font.glyph[c], console[c], GLYPH_LINES)) differ.push_back(c);
    }
    EXPECT_EQ(differ, (std::vector<int>{0x2D, 0x30, 0x40, 0xF4}));
    // 0xDB is 11011011 in binary: two strokes with a separate pair of pixels between them.
    EXPECT_EQ(font.glyph['0'][6], 0xDB);  // the VGA's zero has a dot in the middle, not a slash
}

TEST_F(PictureTest, AFontFileOfAnotherHeightOrNoneIsRefused) {
    uint8_t glyphs[GLYPHS][GLYPH_LINES];
    std::string error;
    // The short font file exists but has another glyph height, so it must fail with a different
    // reason from the missing file below.
    EXPECT_FALSE(read_psf_glyphs(console_short_font_path(), GLYPH_LINES, &glyphs[0][0], error));
    EXPECT_NE(error.find("not an 8x16 font"), std::string::npos) << error;
    EXPECT_FALSE(read_psf_glyphs("/nonexistent/font.psf", GLYPH_LINES, &glyphs[0][0], error));
    EXPECT_NE(error.find("cannot be read"), std::string::npos) << error;
}

TEST_F(PictureTest, NinthColumnRepeatsTheEighthForLineGraphicsOnly) {
    put(0, 0, 0xC4, 0x0F);  // horizontal line, in 0xC0-0xDF
    put(0, 1, 0xDB, 0x0F);  // full block, in the range
    put(0, 2, 0xB1, 0x0F);  // medium shade, outside it
    const Font &font = *vga_font();
    // Bit 0 is the eighth pixel, the one a ninth column would repeat, so the searches stop at
    // lines where a repeat can be seen.
    int line = 0;
    while (!(font.glyph[0xC4][line] & 1)) ++line;  // the line of the stroke
    int shade_line = 0;
    while (!(font.glyph[0xB1][shade_line] & 1)) ++shade_line;
    const Picture &p = draw();
    // The ninth column of cell n is at x = 9n + 8: 8, 17 and 26 for the three cells.
    EXPECT_EQ(at(p, 8, line), WHITE);
    EXPECT_EQ(at(p, 17, 0), WHITE);
    EXPECT_EQ(at(p, 26, shade_line), BLACK);
    // Bit 2 of the mode control register enables the repeat. With it clear even the full block
    // gets a blank ninth column.
    vga.attr[ATTR_MODE_CONTROL] &= ~0x04;  // line graphics off
    EXPECT_EQ(at(draw(), 17, 0), BLACK);
}

TEST_F(PictureTest, ColoursGoThroughThePaletteAndTheDac) {
    // The block covers its cell, so it shows the foreground, 12; the space in the next cell shows
    // the background of 0x1F, which is 1.
    put(0, 0, 0xDB, 0x0C);
    put(0, 1, ' ', 0x1F);
    EXPECT_EQ(at(draw(), 0, 0), LIGHT_RED);
    EXPECT_EQ(at(draw(), 9, 0), BLUE);
    // The palette sends attribute colour 12 to DAC entry 60, not 12, so this entry alone recolours
    // the block. The component 10 widens to 40.
    vga.dac[60][0] = 10;
    vga.dac[60][1] = vga.dac[60][2] = 0;
    EXPECT_EQ(at(draw(), 0, 0), (Rgb{40, 0, 0}));
}

TEST_F(PictureTest, PresetRowScanEightShowsRowTwentyFiveAlongTheBottom) {
    for (int col = 0; col < 80; ++col) put(25, col, 0xDB, 0x0F);
    const Picture &still = draw();
    EXPECT_EQ(at(still, 0, 399), BLACK);
    // The picture now starts 8 lines into row 0, so its 400 lines end 8 lines into row 25, at 392
    // to 399. `still` names the same picture as `scrolled` and must be checked before this second
    // draw().
    vga.crtc[CRTC_PRESET_ROW_SCAN] = 8;
    const Picture &scrolled = draw();
    for (int y = 392; y < 400; ++y) EXPECT_EQ(at(scrolled, 100, y), WHITE) << y;
    EXPECT_EQ(at(scrolled, 100, 391), BLACK);
}

TEST_F(PictureTest, PanningShiftsLeftByOneMorePixelThanItsValue) {
    for (int col = 0; col < 80; col += 3) put(0, col, 'M', 0x0E);
    // Copied, as the draws in the loop reuse the fixture's picture. The mode set left panning at
    // 8, the value for no shift with 9-pixel cells.
    Picture unshifted = draw();
    for (uint8_t panning : {0, 3, 7}) {
        vga.attr[ATTR_PIXEL_PANNING] = panning;
        const Picture &shifted = draw();
        int shift = panning + 1;
        // Stops short of the right edge, where pixels come from beyond column 79 and have no
        // counterpart in the unshifted picture.
        for (int x = 0; x + shift < 720; ++x) {
            ASSERT_EQ(at(shifted, x, 5), at(unshifted, x + shift, 5)) << "panning " << int(panning) << " x " << x;
        }
    }
}

// Rows of 160 cells (CRTC offset 80): at every panning the whole row of cells
// moves left as one, each cell's ninth column its own, and the cell after the
// row in memory comes in at the right edge.
TEST_F(PictureTest, PanningOverWideRowsShiftsTheWholeRow) {
    constexpr uint8_t CRTC_OFFSET = 0x13, WIDE_OFFSET = 80, EIGHT_DOT_CLOCKING = 0x01;
    constexpr int WIDE_CELLS = 160, LAST_SHOWN = 79, LINE = 7;  // a line of the horizontal stroke
    // The offset counts two cells to a unit, so 80 makes rows 160 cells apart in memory.
    vga.crtc[CRTC_OFFSET] = WIDE_OFFSET;
    for (int col = 0; col < WIDE_CELLS; ++col) {
        // Columns 0 to 79 alternate 'M' and the horizontal line. From column 80 on all are blocks,
        // so whatever enters at the right edge must be white.
        vga.text[col * 2] = col > LAST_SHOWN ? 0xDB : col % 2 ? 0xC4 : 'M';  // a full block after the row
        vga.text[col * 2 + 1] = 0x0F;
    }
    // The nine-dot pass has to come first: the loop sets the eight-dot bit and does not clear it.
    for (bool eight : {false, true}) {
        if (eight) vga.seq[SEQ_CLOCKING_MODE] |= EIGHT_DOT_CLOCKING;
        const int width = eight ? 640 : 720;
        // The value for no shift depends on the cell width: 8 for nine dots, 0 for eight.
        vga.attr[ATTR_PIXEL_PANNING] = eight ? 0 : 8;
        Picture unshifted = draw();
        if (!eight) {
            ASSERT_EQ(at(unshifted, 17, LINE), WHITE) << "the line-drawing cell's ninth column";
        }
        for (int shift = 1; shift <= (eight ? 7 : 8); ++shift) {
            // With nine dots, shifts 1 to 8 are the values 0 to 7; with eight dots, shifts 1 to 7
            // are the values themselves.
            vga.attr[ATTR_PIXEL_PANNING] = uint8_t(eight ? shift : shift - 1);
            const Picture &shifted = draw();
            for (int x = 0; x < width; ++x) {
                const Rgb want = x + shift < width ? at(unshifted, x + shift, LINE) : WHITE;
                ASSERT_EQ(at(shifted, x, LINE), want) << (eight ? "8" : "9") << "-dot, shift " << shift << " x " << x;
            }
        }
    }
}

TEST_F(PictureTest, BlankWhenThePaletteAddressSourceBitIsClear) {
    put(0, 0, 0xDB, 0x0F);
    // Bit 5 of the attribute index is the palette address source, and 0x13 lacks it. The white
    // block in the first cell would show if blanking failed.
    vga.attr_index = 0x13;
    const Picture &p = draw();
    for (int y = 0; y < 400; ++y) {
        for (int x = 0; x < 720; ++x) ASSERT_EQ(at(p, x, y), BLACK);
    }
}

TEST_F(PictureTest, CursorShowsItsLinesAndBlinks) {
    put(3, 4, ' ', 0x07);
    vga.crtc[CRTC_CURSOR_HIGH] = 0;
    // The cursor address counts cells, not bytes. Cell 244 fits in the low register, so the high
    // one is 0.
    vga.crtc[CRTC_CURSOR_LOW] = 3 * 80 + 4;
    vga.crtc[CRTC_CURSOR_START] = 14;
    vga.crtc[CRTC_CURSOR_END] = 15;
    // The third pixel of the cell, x = 38, on its top line, 48. The character is a space, so a lit
    // pixel there can come only from the cursor.
    int x = 4 * 9 + 2, y = 3 * 16;
    EXPECT_EQ(at(draw(), x, y + 14), GREY);
    EXPECT_EQ(at(draw(), x, y + 13), BLACK);
    EXPECT_EQ(at(draw(8), x, y + 14), BLACK) << "blinked off";
    EXPECT_EQ(at(draw(), 4 * 9 + 8, y + 14), BLACK) << "the ninth column as for a glyph, off";
    put(3, 4, 0xC4, 0x07);  // line graphics: the ninth repeats the eighth
    EXPECT_EQ(at(draw(), 4 * 9 + 8, y + 14), GREY);
    put(3, 4, ' ', 0x07);
    vga.crtc[CRTC_CURSOR_START] = 7;  // start below end: no cursor
    vga.crtc[CRTC_CURSOR_END] = 0;
    for (int line = 0; line < 16; ++line) EXPECT_EQ(at(draw(), x, y + line), BLACK);
}

TEST_F(PictureTest, BlinkingCharactersHideTheirForeground) {
    // Bit 7 of 0x8F asks for blinking and is not part of the background colour, which stays 0; the
    // foreground is 15.
    put(0, 0, 0xDB, 0x8F);
    EXPECT_EQ(at(draw(0), 0, 0), WHITE);
    EXPECT_EQ(at(draw(16), 0, 0), BLACK);
}

TEST_F(PictureTest, PngRoundTrip) {
    put(0, 0, 0xDB, 0x0C);
    const Picture &p = draw();
    ScratchFolder scratch;
    std::string path = scratch.path("picture.png");
    ASSERT_TRUE(write_png(p, path));
    png_image image{};
    // libpng's simplified reader needs a zeroed image with its version set before the header is
    // read. The size macro then needs the format, so that is set before the buffer is made.
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&image, path.c_str()));
    EXPECT_EQ(image.width, 720u);
    EXPECT_EQ(image.height, 400u);
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
    // A row stride of 0 means rows packed without padding, which lets one memcmp cover all 864,000
    // bytes.
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr));
    EXPECT_EQ(0, std::memcmp(pixels.data(), p.rgb, pixels.size()));
}

TEST_F(PictureTest, PngInMemoryOfAnyHeight) {
    put(0, 0, 0xDB, 0x0C);
    const Picture &p = draw();
    constexpr int LINES = 16;
    std::string png;
    // The encoder takes a pointer to the first pixel and a line count, so the picture's first 16
    // lines, 34,560 bytes, can be encoded without a copy.
    ASSERT_TRUE(encode_png(&p.rgb[0][0][0], LINES, png));
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_memory(&image, png.data(), png.size()));
    EXPECT_EQ(image.width, 720u);
    EXPECT_EQ(image.height, unsigned(LINES));
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr));
    EXPECT_EQ(0, std::memcmp(pixels.data(), p.rgb, pixels.size()));
}

}  // namespace
}  // namespace emu
