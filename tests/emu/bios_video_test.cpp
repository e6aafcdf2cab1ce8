// The BIOS video services alone, on a VGA and a data area of their own.
#include "pc/emu/bios_video.h"

#include <gtest/gtest.h>

#include <cstring>

#include "pc/emu/bios_data.h"
#include "pc/emu/font.h"

namespace emu {
namespace {

// Drives the emulated INT 10h services and checks what they leave in the VGA state and in the BIOS
// data area. GoogleTest builds a fresh fixture for each test, and SetUp puts it in text mode
// before the body runs. A test then passes register values through call, or calls bios_set_mode
// directly, and compares the CRTC, attribute, sequencer, font and text memory with the expected
// values. The shared vga and bda carry state from one call to the next, so the order of calls
// inside a test matters.
class BiosVideo : public ::testing::Test {
protected:
    void SetUp() override {
        vga_init(vga);
        bios_set_mode(vga, bda, TEXT_MODE, true);
    }
    // The braces fill pc_regs in the order AX, BX, CX, DX. The caller gets the registers as the
    // service left them, and table stands for the memory a font call would find at ES:BP.
    pc_regs call(uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0, const uint8_t *table = nullptr) {
        pc_regs regs{ax, bx, cx, dx};
        bios_int10(vga, bda, regs, table);
        return regs;
    }
    // Glyphs lie GLYPH_BYTES apart, which is more than the GLYPH_LINES a ROM glyph fills, so the
    // stride must not be replaced by the font's height.
    const uint8_t *glyph(uint8_t map, uint8_t character) const {
        return vga.font + char_map_offset(map) + character * GLYPH_BYTES;
    }
    // The low byte is the character and the high byte the attribute, so 0x1F41 is 'A' in attribute
    // 1Fh. The row is not limited to the screen: row 25 reads the memory just after a 25-row page.
    uint16_t cell(int row, int col) const {
        int at = (row * 80 + col) * 2;
        return uint16_t(vga.text[at] | vga.text[at + 1] << 8);
    }
    void put(int row, int col, uint16_t value) {
        vga.text[(row * 80 + col) * 2] = uint8_t(value);
        vga.text[(row * 80 + col) * 2 + 1] = uint8_t(value >> 8);
    }
    Vga vga;
    uint8_t bda[BIOS_DATA_BYTES] = {};
};

TEST_F(BiosVideo, ModeSetFillsTheWholeBufferAndTheDataArea) {
    // These four writes spoil the state first, so that the checks below can pass only if the mode
    // set really rewrites it. The first is the very last cell, far beyond the visible page.
    vga.text[TEXT_BUFFER_BYTES - 2] = 'x';
    vga.crtc[CRTC_PRESET_ROW_SCAN] = 8;
    vga.attr[ATTR_PIXEL_PANNING] = 0;
    vga.dac[60][1] = 0;
    call(0x0003);
    for (uint32_t i = 0; i < TEXT_BUFFER_BYTES; i += 2) {
        ASSERT_EQ(vga.text[i] | vga.text[i + 1] << 8, 0x0720) << "offset " << i;
    }
    EXPECT_EQ(bda[BDA_VIDEO_MODE], 3);
    EXPECT_EQ(bda_word(bda, BDA_COLUMNS), 80);
    EXPECT_EQ(bda[BDA_ROWS_LESS_ONE], 24);
    EXPECT_EQ(bda_word(bda, BDA_CHAR_HEIGHT), 16);
    // The data area holds the shape in CGA lines, 6 to 7, while the registers hold it scaled to
    // 16-line cells, 13 to 14.
    EXPECT_EQ(bda[BDA_CURSOR_START] << 8 | bda[BDA_CURSOR_END], 0x0607);
    EXPECT_EQ(vga.crtc[CRTC_CURSOR_START] << 8 | vga.crtc[CRTC_CURSOR_END], 0x0D0E);
    EXPECT_EQ(vga.crtc[CRTC_PRESET_ROW_SCAN], 0);
    // With nine-dot cells, 8 is the panning value that shifts nothing; 0 would move the picture by
    // one dot.
    EXPECT_EQ(vga.attr[ATTR_PIXEL_PANNING], 8);
    EXPECT_EQ(vga.dac[60][1], 21);
}

TEST_F(BiosVideo, ModeSetWithBitSevenKeepsTheText) {
    put(3, 3, 0x1F41);
    // AL is 83h: mode 3 with bit 7 set, which asks for the buffer to be left alone.
    call(0x0083);
    EXPECT_EQ(cell(3, 3), 0x1F41);
}

TEST_F(BiosVideo, CursorShapeAndPosition) {
    call(0x0100, 0, 0x0700);
    EXPECT_EQ(vga.crtc[CRTC_CURSOR_START], 7);
    EXPECT_EQ(vga.crtc[CRTC_CURSOR_END], 0);
    call(0x0200, 0, 0, 0x0A05);  // row 10, column 5
    // Cell 805 is 0325h, so the high register holds 3 and the low one 25h. The data area keeps the
    // column and row as separate bytes instead.
    EXPECT_EQ(vga.crtc[CRTC_CURSOR_HIGH] << 8 | vga.crtc[CRTC_CURSOR_LOW], 10 * 80 + 5);
    EXPECT_EQ(bda[BDA_CURSOR_POSITIONS], 5);
    EXPECT_EQ(bda[BDA_CURSOR_POSITIONS + 1], 10);
}

uint16_t crtc_cursor(const Vga &vga) { return uint16_t(vga.crtc[CRTC_CURSOR_START] << 8 | vga.crtc[CRTC_CURSOR_END]); }

// A CGA cursor (lines of an 8-line cell) scaled to the cell, as DOSBox's VGA
// BIOS scales it; the data area keeps the shape as given.
TEST_F(BiosVideo, CursorEmulationScalesACgaCursorToTheCell) {
    struct Case {
        uint8_t char_height;
        uint16_t cx, crtc;
    } cases[] = {
        {16, 0x0607, 0x0D0E},  // the underline: on lines 13-14 of 16
        {16, 0x0700, 0x0700},  // start below the end: no cursor, as given
        {16, 0x0007, 0x000F},  // the full block from the top
        {16, 0x0307, 0x080F},  // a tall cursor from line 3: the lower half
        {16, 0x0404, 0x0E0E},  // one line
        {16, 0x0201, 0x010F},  // end above start: from the end to the bottom
        {16, 0x0103, 0x0103},  // ending on the top lines: as given
        {16, 0x2607, 0x1E00},  // invisible
        {16, 0x4607, 0x4607},  // option bits: as given
        {8, 0x0607, 0x0607},   // 50 rows: the CGA's own cell height
        {8, 0x0404, 0x0707},
        {14, 0x0607, 0x0B0C},
    };
    for (const Case &c : cases) {
        // The row count follows from 400 scan lines: 16-line cells give 25 rows, 8-line cells 50,
        // and 14-line cells 28, the remainder dropped.
        bios_set_mode(vga, bda, TEXT_MODE, true, uint8_t(400 / c.char_height), c.char_height);
        call(0x0100, 0, c.cx);
        // The mask leaves the six low bits of the start and five of the end, so 0x4607 is expected
        // as 0x0607 in the registers, while the data area below must still hold all of 0x4607.
        EXPECT_EQ(crtc_cursor(vga), c.crtc & 0x3F1F) << std::hex << "cx " << c.cx << " in " << std::dec
                                                     << int(c.char_height) << "-line cells";
        EXPECT_EQ(bda[BDA_CURSOR_START] << 8 | bda[BDA_CURSOR_END], c.cx);
    }
}

TEST_F(BiosVideo, TheDataAreaBitTurnsTheEmulationOffButNotTheModesOwnCursor) {
    EXPECT_EQ(crtc_cursor(vga), 0x0D0E);  // after the mode set
    bda[BDA_VIDEO_CONTROL] |= 0x01;
    call(0x0100, 0, 0x0607);
    EXPECT_EQ(crtc_cursor(vga), 0x0607);
    call(0x0100, 0, 0x2000);
    EXPECT_EQ(crtc_cursor(vga), 0x1E00);  // invisible still
    call(0x0003);
    EXPECT_EQ(crtc_cursor(vga), 0x0D0E);
    EXPECT_EQ(bda[BDA_VIDEO_CONTROL], 0x61);  // 256 KB, emulation still off
}

TEST_F(BiosVideo, ReadCharacterAndAttributeAtTheCursor) {
    put(2, 7, 0x9F58);
    call(0x0200, 0, 0, 0x0207);
    pc_regs out = call(0x0800);
    EXPECT_EQ(out.ax, 0x9F58);
}

TEST_F(BiosVideo, ScrollWithZeroLinesBlanksTheWindowAlone) {
    put(25, 0, 0x4E41);  // row 25 lies outside the 25-row screen
    put(0, 0, 0x0741);
    // AL 0 clears the window instead of moving it. CX is the top left corner and DX the bottom
    // right, 184Fh being row 24, column 79; BH gives the attribute of the blanks.
    call(0x0600, 0x1F00, 0x0000, 0x184F);
    for (int row = 0; row < 25; ++row) {
        for (int col = 0; col < 80; ++col) ASSERT_EQ(cell(row, col), 0x1F20) << row << "," << col;
    }
    EXPECT_EQ(cell(25, 0), 0x4E41);
}

TEST_F(BiosVideo, ScrollUpMovesRowsAndFillsTheBottom) {
    put(1, 2, 0x0731);
    put(2, 2, 0x0732);
    call(0x0601, 0x2000, 0x0102, 0x0203);  // one line, rows 1-2, columns 2-3
    EXPECT_EQ(cell(1, 2), 0x0732);
    // The blank is a space, 20h, in the attribute from BH, which is also 20h.
    EXPECT_EQ(cell(2, 2), 0x2020);
    EXPECT_EQ(cell(0, 2), 0x0720);
}

TEST_F(BiosVideo, CurrentMode) {
    pc_regs out = call(0x0F00);
    // AH is the column count, 50h or 80, and AL the mode.
    EXPECT_EQ(out.ax, 0x5003);
    EXPECT_EQ(out.bx >> 8, 0);
    bios_set_mode(vga, bda, GRAPHICS_MODE, true);
    EXPECT_EQ(call(0x0F00).ax & 0xFF, GRAPHICS_MODE);
    EXPECT_TRUE(vga.graphics);
}

TEST_F(BiosVideo, TheEightByEightFontMakesFiftyRowsAndLeavesTheCursorRegisters) {
    call(0x1112);
    EXPECT_EQ(vga.crtc[CRTC_MAX_SCAN_LINE] & 0x1F, 7);
    EXPECT_EQ(bda[BDA_ROWS_LESS_ONE], 49);
    EXPECT_EQ(bda_word(bda, BDA_CHAR_HEIGHT), 8);
    EXPECT_EQ(crtc_cursor(vga), 0x0D0E);
    call(0x0100, 0, 0x0607);
    EXPECT_EQ(crtc_cursor(vga), 0x0607);  // scaled to 8-line cells from now on
}

TEST_F(BiosVideo, FiftyRowText) {
    bios_set_mode(vga, bda, TEXT_MODE, true, 50, 8);
    EXPECT_EQ(bda[BDA_ROWS_LESS_ONE], 49);
    EXPECT_EQ(bda_word(bda, BDA_CHAR_HEIGHT), 8);
    EXPECT_EQ(vga.crtc[CRTC_MAX_SCAN_LINE] & 0x1F, 7);
    EXPECT_EQ(call(0x0F00).ax & 0xFF, 3);
}

}  // namespace
}  // namespace emu

namespace emu {
namespace {

TEST_F(BiosVideo, ModeSetLoadsTheEightBySixteenFontIntoMapZero) {
    // Stops the test here if the font fails to load, before vga_font() is dereferenced.
    ASSERT_TRUE(load_font());
    EXPECT_EQ(0, std::memcmp(glyph(0, 'A'), vga_font()->glyph['A'], GLYPH_LINES));
    EXPECT_EQ(glyph(0, 'A')[GLYPH_LINES], 0) << "the glyph's lines below the font's stay clear";
    EXPECT_EQ(vga.seq[SEQ_CHAR_MAP_SELECT], 0);
}

// AX=1100h/1110h: CX glyphs of BH bytes from ES:BP, from character DX, into map BL.
TEST_F(BiosVideo, AUserFontFromTheTableIntoTheMapItNames) {
    uint8_t table[2 * 10];
    // Distinct bytes show where each glyph begins: 'x' takes A0h to A9h and 'y' starts at AAh.
    for (int i = 0; i < 20; ++i) table[i] = uint8_t(0xA0 + i);
    const uint8_t rows_before = bda[BDA_ROWS_LESS_ONE];
    call(0x1100, 0x0A02, 2, 'x', table);
    EXPECT_EQ(glyph(2, 'x')[0], 0xA0);
    EXPECT_EQ(glyph(2, 'x')[9], 0xA9);
    EXPECT_EQ(glyph(2, 'y')[0], 0xAA);
    EXPECT_EQ(glyph(2, 'z')[0], 0) << "CX glyphs and no more";
    EXPECT_EQ(bda[BDA_ROWS_LESS_ONE], rows_before) << "1100h keeps the cells";
    call(0x1110, 0x0A00, 2, 'x', table);
    // Unlike 1100h, 1110h also refits the cells: 10 lines each, so the maximum scan line is 9, and
    // 400 / 10 = 40 rows are stored as 39.
    EXPECT_EQ(vga.crtc[CRTC_MAX_SCAN_LINE] & 0x1F, 9);
    EXPECT_EQ(bda[BDA_ROWS_LESS_ONE], 39);
    EXPECT_EQ(bda_word(bda, BDA_CHAR_HEIGHT), 10);
    call(0x1110, 0x0000, 2, 'x', table);  // BH 0: nothing to load
    EXPECT_EQ(bda_word(bda, BDA_CHAR_HEIGHT), 10);
}

TEST_F(BiosVideo, RomFontsIntoAMapAndTheCellsTheirHeight) {
    ASSERT_TRUE(load_font());
    const Font &rom = *vga_font();
    // A rows_less_one of -1 marks the calls that load a font but keep the 16-line cells. The
    // others refit the screen, for example 400 / 14 = 28 rows, stored as 27.
    struct Case { uint16_t ax; uint8_t map; const uint8_t *glyph; int lines; int rows_less_one; } cases[] = {
        {0x1101, 1, rom.middle_glyph['A'], 14, -1}, {0x1102, 2, rom.short_glyph['A'], 8, -1},
        {0x1104, 3, rom.glyph['A'], 16, -1},        {0x1111, 4, rom.middle_glyph['A'], 14, 27},
        {0x1112, 5, rom.short_glyph['A'], 8, 49},   {0x1114, 6, rom.glyph['A'], 16, 24},
    };
    for (const Case &c : cases) {
        // Goes back to 16-line cells, since an earlier case may have changed the height and the -1
        // cases expect 16.
        bios_set_mode(vga, bda, TEXT_MODE, true);
        call(c.ax, c.map);
        EXPECT_EQ(0, std::memcmp(glyph(c.map, 'A'), c.glyph, size_t(c.lines))) << std::hex << c.ax;
        const int height = c.rows_less_one < 0 ? 16 : c.lines;
        EXPECT_EQ(vga.crtc[CRTC_MAX_SCAN_LINE] & 0x1F, height - 1) << std::hex << c.ax;
        EXPECT_EQ(bda[BDA_ROWS_LESS_ONE], c.rows_less_one < 0 ? 24 : c.rows_less_one) << std::hex << c.ax;
    }
}

TEST_F(BiosVideo, CharacterMapSelectAndBlink) {
    call(0x1103, 0x0012);
    EXPECT_EQ(vga.seq[SEQ_CHAR_MAP_SELECT], 0x12);
    // Set beforehand so that the check for false below proves the call reset the flip-flop.
    vga.attr_data_next = true;
    call(0x1003, 0x0000);
    EXPECT_EQ(vga.attr[ATTR_MODE_CONTROL], 0x04) << "bit 7 of an attribute is the background's intensity";
    EXPECT_EQ(bda[BDA_MODE_SELECT] & 0x20, 0);
    EXPECT_FALSE(vga.attr_data_next) << "the flip-flop left in its index state";
    call(0x1003, 0x0001);
    EXPECT_EQ(vga.attr[ATTR_MODE_CONTROL], 0x0C);
    // Bit 5 of the data area's mode byte follows the blink bit, 08h, of the attribute controller,
    // so both must change together.
    EXPECT_EQ(bda[BDA_MODE_SELECT] & 0x20, 0x20);
    call(0x1003, 0x0002);
    EXPECT_EQ(vga.attr[ATTR_MODE_CONTROL], 0x0C) << "BL above 1 changes nothing";
}

}  // namespace
}  // namespace emu
