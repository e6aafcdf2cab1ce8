// The terminal's cells of a frame and the escape sequences that draw them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "common/text/cp437.h"
#include "host/terminal/term_screen.h"
#include "pc/emu/picture.h"
#include "standard_palette.h"

namespace host {
namespace {

// A screen of grey-on-black spaces, with every DAC entry black except the three set below. A test
// that uses another colour must set its DAC entry first, or the colour comes out black.
emu::Frame blank_frame() {
    emu::Frame f;
    for (int i = 0; i < emu::FRAME_ROWS * emu::TEXT_COLUMNS; ++i) {
        f.text[2 * i] = ' ';
        f.text[2 * i + 1] = 0x07;
    }
    std::memset(f.dac, 0, sizeof f.dac);
    std::memcpy(f.palette, STANDARD_PALETTE, sizeof f.palette);
    // Six-bit components, 0 to 63. Entry 60 is where the palette sends attribute colour 12;
    // colours 1 and 7 map to the entries of the same number.
    const uint8_t light_red[3] = {63, 21, 21}, blue[3] = {0, 0, 42}, grey[3] = {42, 42, 42};
    std::memcpy(f.dac[60], light_red, 3);
    std::memcpy(f.dac[1], blue, 3);
    std::memcpy(f.dac[7], grey, 3);
    return f;
}

// A cell is two bytes, the character and then its attribute. Nothing checks the range, so row and
// col must lie inside the frame's text.
void put(emu::Frame &f, int row, int col, uint8_t ch, uint8_t attr) {
    f.text[row * emu::ROW_BYTES + 2 * col] = ch;
    f.text[row * emu::ROW_BYTES + 2 * col + 1] = attr;
}

// Packs a DAC entry as 0xRRGGBB, the form a Cell's colours take: {63, 21, 21} becomes 0xFF5555.
uint32_t rgb8(const uint8_t six[3]) {
    return uint32_t(emu::dac_to_8bit(six[0])) << 16 | uint32_t(emu::dac_to_8bit(six[1])) << 8 |
           emu::dac_to_8bit(six[2]);
}

TEST(Cp437, GlyphsAsUnicode) {
    // Codes below 0x20 and 0x7F are control codes in ASCII but pictures here; 0x00 becomes a space
    // and 0xFF a no-break space.
    const struct {
        uint8_t code;
        char32_t expected;
    } cases[] = {{0x00, U' '}, {0x01, U'☺'}, {0x0F, U'☼'}, {0x41, U'A'}, {0x7F, U'⌂'},
                 {0x80, U'Ç'}, {0xB0, U'░'}, {0xC4, U'─'}, {0xDB, U'█'}, {0xDF, U'▀'},
                 {0xE1, U'ß'}, {0xFE, U'■'}, {0xFF, U'\u00A0'}};
    for (const auto &c : cases) EXPECT_EQ(common::cp437_to_unicode(c.code), c.expected) << int(c.code);
    char utf8[4];
    ASSERT_EQ(common::utf8_encode(U'█', utf8), 3u);
    EXPECT_EQ(std::string(utf8, 3), "\xE2\x96\x88");
    ASSERT_EQ(common::utf8_encode(U'Ç', utf8), 2u);
    EXPECT_EQ(std::string(utf8, 2), "\xC3\x87");
}

TEST(FrameToScreen, CharactersAndColoursThroughPaletteAndDac) {
    emu::Frame f = blank_frame();
    // Low nibble 12 goes through palette[12] to DAC entry 60 for the foreground, high nibble 1
    // through palette[1] to entry 1 for the background.
    put(f, 0, 0, 0xDB, 0x1C);  // light red on blue
    put(f, 24, 79, 'z', 0x07);
    Screen s;
    frame_to_screen(f, s);
    EXPECT_EQ(s.cells[0][0].ch, U'█');
    EXPECT_EQ(s.cells[0][0].fg, rgb8(f.dac[60]));
    EXPECT_EQ(s.cells[0][0].bg, rgb8(f.dac[1]));
    EXPECT_EQ(s.cells[24][79].ch, U'z');
    EXPECT_EQ(s.cells[24][79].fg, rgb8(f.dac[7]));
    // The pulse: DAC entry 60 alone changes the light red cells.
    f.dac[60][0] = 20, f.dac[60][1] = 0, f.dac[60][2] = 0;
    frame_to_screen(f, s);
    EXPECT_EQ(s.cells[0][0].fg, 0x510000u);
}

// The ROM's glyphs in both maps, cells of 16 lines: the terminal's own
// characters stand for them; another glyph or another height do not.
TEST(OwnFont, ToldByAGlyphOrTheCellHeight) {
    // Line n of glyph c holds c ^ n, so any two glyphs differ on every line.
    static emu::Font rom;
    for (int c = 0; c < emu::GLYPHS; ++c)
        for (int line = 0; line < emu::GLYPH_LINES; ++line) rom.glyph[c][line] = uint8_t(c ^ line);
    emu::Frame f = blank_frame();
    for (auto &map : f.glyphs)
        for (int c = 0; c < emu::GLYPHS; ++c) std::memcpy(map[c], rom.glyph[c], emu::GLYPH_LINES);
    // Called after each edit of the glyph maps, before the frame is asked about its font again.
    emu::glyphs_changed(f);
    EXPECT_FALSE(shows_own_font(f, rom));
    // One flipped bit in one glyph of the second map is enough to count as another font.
    f.glyphs[1][200][3] ^= 0x10;
    emu::glyphs_changed(f);
    EXPECT_TRUE(shows_own_font(f, rom));
    // The same XOR restores the glyph, so only the cell height can decide the next check.
    f.glyphs[1][200][3] ^= 0x10;
    emu::glyphs_changed(f);
    // The register holds the number of a cell's last line, so 7 means cells of 8 lines.
    f.max_scan_line = 7;
    EXPECT_TRUE(shows_own_font(f, rom));
}

TEST(FrameToScreen, HalfRowPositionsShowTheNearerWholeRowTiesUp) {
    emu::Frame f = blank_frame();
    // Each row starts with its own letter, so the letter on screen tells which row was taken: A is
    // row 0, Y row 24, Z row 25.
    for (int r = 0; r < emu::LATCHED_ROWS; ++r) put(f, r, 0, uint8_t('A' + r), 0x07);
    const struct {
        // Scan lines of a 16-line row scrolled off the top: 8 is the tie and stays on row 0, while
        // 9 is nearer row 1 and moves both ends down a row.
        uint8_t preset;
        char32_t top, bottom;
    } cases[] = {{0, U'A', U'Y'}, {7, U'A', U'Y'}, {8, U'A', U'Y'}, {9, U'B', U'Z'}, {15, U'B', U'Z'}};
    for (const auto &c : cases) {
        f.preset_row_scan = c.preset;
        Screen s;
        frame_to_screen(f, s);
        EXPECT_EQ(s.cells[0][0].ch, c.top) << int(c.preset);
        EXPECT_EQ(s.cells[24][0].ch, c.bottom) << int(c.preset);
    }
}

TEST(FrameToScreen, BlankWhileTheDisplayIsOffAndBlinkFollowsTheFrameNumber) {
    emu::Frame f = blank_frame();
    put(f, 3, 3, 'B', 0x87);  // blinking grey on black
    Screen s;
    f.number = 0;
    frame_to_screen(f, s);
    EXPECT_EQ(s.cells[3][3].fg, rgb8(f.dac[7]));
    // Sixteen frames on, the blink is in its hidden phase: the character takes the background's
    // colour.
    f.number = 16;
    frame_to_screen(f, s);
    EXPECT_EQ(s.cells[3][3].fg, s.cells[3][3].bg);
    // The frame number stays at 16, so only the mode bit changes: attribute 0x87 now reads as
    // background 8, which the palette sends to DAC entry 56.
    f.mode_control &= ~0x08;  // blink off: bit 7 is a bright background
    frame_to_screen(f, s);
    EXPECT_EQ(s.cells[3][3].bg, rgb8(f.dac[56]));
    f.display_on = false;
    frame_to_screen(f, s);
    EXPECT_EQ(s.cells[3][3], Cell());
}

TEST(Colours, Nearest256AndTheChoiceOfDepth) {
    // Indices 16 to 231 are a 6x6x6 cube, 16 + 36r + 6g + b, and those from 232 a grey ramp.
    // 0xFF5555 is nearest to steps 5, 1, 1, giving 203; 0x808080 falls on the ramp at 244.
    const struct {
        uint32_t rgb;
        uint8_t index;
    } cases[] = {{0x000000, 16},  {0xFFFFFF, 231}, {0xFF5555, 203}, {0xFF0000, 196},
                 {0x808080, 244}, {0x0000AA, 19},  {0x510000, 52},  {0x00AAAA, 37}};
    for (const auto &c : cases) EXPECT_EQ(common::nearest_256(c.rgb), c.index) << std::hex << c.rgb;
    EXPECT_EQ(common::colour_depth_from("truecolor"), common::ColourDepth::TRUE_COLOUR);
    EXPECT_EQ(common::colour_depth_from("24bit"), common::ColourDepth::TRUE_COLOUR);
    EXPECT_EQ(common::colour_depth_from(nullptr), common::ColourDepth::PALETTE_256);
    EXPECT_EQ(common::colour_depth_from("yes"), common::ColourDepth::PALETTE_256);
}

size_t count(const std::string &s, const std::string &what) {
    size_t n = 0;
    for (size_t p = s.find(what); p != std::string::npos; p = s.find(what, p + 1)) ++n;
    return n;
}

TEST(Painter, DrawsEverythingOnceThenOnlyWhatChanged) {
    emu::Frame f = blank_frame();
    put(f, 5, 10, 'Q', 0x1C);
    Screen s;
    frame_to_screen(f, s);
    Painter painter(common::ColourDepth::TRUE_COLOUR);
    std::string out;
    painter.paint(s, 0, 0, out);
    // Every cell is a space or the Q, so this total holds only if each is written once and no
    // escape sequence contains either character.
    EXPECT_EQ(count(out, " ") + count(out, "Q"), size_t(SCREEN_ROWS * SCREEN_COLUMNS));
    EXPECT_NE(out.find("\x1b[38;2;255;85;85m\x1b[48;2;0;0;170mQ"), std::string::npos);
    out.clear();
    painter.paint(s, 0, 0, out);
    EXPECT_EQ(out, "");
    f.dac[60][0] = 20, f.dac[60][1] = 0, f.dac[60][2] = 0;
    frame_to_screen(f, s);
    painter.paint(s, 0, 0, out);
    // Row 5, column 10 becomes 6;11 because terminal positions count from 1. Only the Q's cell is
    // sent, with both colours set before it and a reset after.
    EXPECT_EQ(out, "\x1b[6;11H\x1b[38;2;81;0;0m\x1b[48;2;0;0;170mQ\x1b[0m");
}

TEST(Painter, MovingThePictureOrLosingTheScreenRedrawsIt) {
    Screen s;
    frame_to_screen(blank_frame(), s);
    Painter painter(common::ColourDepth::PALETTE_256);
    std::string out;
    painter.paint(s, 0, 0, out);
    out.clear();
    painter.paint(s, 2, 5, out);  // a larger terminal centres it
    // rfind from position 0 matches only at the start, so the output must open with a move to the
    // offset 2, 5, counted from 1.
    EXPECT_EQ(out.rfind("\x1b[3;6H", 0), 0u);
    EXPECT_EQ(count(out, "H"), size_t(SCREEN_ROWS));  // one move a row
    // Grey 42 scales to 170, and the nearest entry is 248, a grey of 168.
    EXPECT_NE(out.find("\x1b[38;5;248m"), std::string::npos);
    out.clear();
    // Without this the next paint, with the same cells at the same place, would write nothing.
    painter.invalidate();
    painter.paint(s, 2, 5, out);
    EXPECT_EQ(count(out, " "), size_t(SCREEN_ROWS * SCREEN_COLUMNS));
}

}  // namespace
}  // namespace host
