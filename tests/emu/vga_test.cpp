// The VGA alone, against mode 3's documented registers and timing.
#include "pc/emu/vga.h"

#include <gtest/gtest.h>

#include "pc/emu/clock.h"

namespace emu {
namespace {

// Checks the emulated VGA on its own, with no program running against it. The timing tests treat
// the status byte as a function of a dot count, which line_start builds from a frame and a line,
// so they need no Vga object. The VgaPorts tests each start from a freshly initialised Vga, change
// it through ports, memory writes or its fields directly, and then look at the state that results.
// Several of them latch a Frame, the snapshot of text, glyphs, colours and registers, and compare
// that instead. Where a port pair is used, the index has to go out before its data.
uint64_t line_start(uint64_t frame, uint64_t line) { return frame * DOTS_PER_FRAME + line * DOTS_PER_LINE; }

// The two rates also fix the height of a frame: 31468.9 lines a second over 70.0866 frames a
// second is 449 lines, numbered 0 to 448.
TEST(VgaTiming, ModeThreeRates) {
    EXPECT_NEAR(double(DOT_CLOCK_HZ) / DOTS_PER_LINE, 31468.9, 0.1);
    EXPECT_NEAR(double(DOT_CLOCK_HZ) / DOTS_PER_FRAME, 70.0866, 0.0001);
    // The retrace lasts two lines, about 63.6 us.
    EXPECT_NEAR((RETRACE_END_LINE - RETRACE_START_LINE) * DOTS_PER_LINE * 1e6 / DOT_CLOCK_HZ, 63.6, 0.05);
}

TEST(VgaTiming, RetraceBitFromLine412ToLine414AndNoOtherBit) {
    struct Case { uint64_t at; uint8_t status; } cases[] = {
        {line_start(0, 0), 0},
        {line_start(0, 399) + 899, 0},
        {line_start(0, 400), 0},
        {line_start(0, 412) - 1, 0},
        {line_start(0, 412), STATUS_RETRACE},
        {line_start(0, 413) + 899, STATUS_RETRACE},
        {line_start(0, 414), 0},
        {line_start(1, 0) - 1, 0},
        {line_start(7, 412), STATUS_RETRACE},
        {line_start(7, 0), 0},
    };
    for (const Case &c : cases) EXPECT_EQ(vga_status(c.at), c.status) << "at dot " << c.at;
}

TEST(VgaTiming, NextEdgeIsWhereTheStatusChanges) {
    struct Case { uint64_t from, edge; } cases[] = {
        {0, line_start(0, 412)},
        {line_start(0, 400), line_start(0, 412)},
        {line_start(0, 412) + 5, line_start(0, 414)},
        {line_start(3, 413), line_start(3, 414)},
        {line_start(3, 414), line_start(4, 412)},
        {line_start(3, 448) + 899, line_start(4, 412)},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(vga_next_status_edge(c.from), c.edge) << "from " << c.from;
        // These two checks hold the edge function to vga_status itself, so the two cannot drift
        // apart even if the table above were changed to match a wrong edge.
        EXPECT_NE(vga_status(c.edge), vga_status(c.edge - 1)) << "from " << c.from;
        EXPECT_EQ(vga_status(c.edge - 1), vga_status(c.from)) << "the status changes before the edge from " << c.from;
    }
}

// googletest builds a new fixture for each test, so no register, flip-flop or font change carries
// over from one test to the next.
class VgaPorts : public ::testing::Test {
protected:
    void SetUp() override { vga_init(vga); }
    // ASSERT_TRUE returns from this helper alone; a port the VGA does not take is reported as a
    // failure, but the calling test carries on.
    void out(uint16_t port, uint8_t value) { ASSERT_TRUE(vga_out(vga, port, value)); }
    // Reads happen at dot 0, outside the retrace. For 0x3DA what counts is the side effect on the
    // flip-flop, not the value.
    uint8_t in(uint16_t port) {
        uint8_t value = 0;
        EXPECT_TRUE(vga_in(vga, port, 0, value));
        return value;
    }
    Vga vga;
};

// Port 0x3C0 takes index and data in turn, so four writes make two pairs. Each index write also
// replaces the palette address source bit: 0x33 is 0x13 | 0x20 and sets it, plain 0x13 clears it.
// The data value 0x20 must land in the register and not be mistaken for that bit.
TEST_F(VgaPorts, AttributeControllerAlternatesIndexAndData) {
    out(0x3C0, 0x33);  // index 0x13 with the palette address source bit
    out(0x3C0, 0x20);
    EXPECT_EQ(vga.attr[ATTR_PIXEL_PANNING], 0x20);
    EXPECT_TRUE(vga.attr_index & PALETTE_ADDRESS_SOURCE);
    out(0x3C0, 0x13);  // index without the bit: the display goes blank
    EXPECT_FALSE(vga.attr_index & PALETTE_ADDRESS_SOURCE);
    out(0x3C0, 0x08);
    EXPECT_EQ(in(0x3C1), 0x08);
}

TEST_F(VgaPorts, PaletteRegistersTakeWritesOnlyWithTheDisplayBlanked) {
    out(0x3C0, 0x21);  // palette register 1 with the source bit: ignored
    // The refused data write must still turn the flip-flop. Otherwise the 0x01 that follows would
    // be taken as data instead of as the next index.
    out(0x3C0, 0x3A);
    EXPECT_EQ(vga.attr[1], 0x01);
    out(0x3C0, 0x01);
    out(0x3C0, 0x3A);
    EXPECT_EQ(vga.attr[1], 0x3A);
    out(0x3C0, 0x33);  // the other registers take writes either way
    out(0x3C0, 0x02);
    EXPECT_EQ(vga.attr[ATTR_PIXEL_PANNING], 0x02);
}

TEST_F(VgaPorts, StatusReadResetsTheFlipFlop) {
    out(0x3C0, 0x33);  // the flip-flop now waits for data
    // Without this read 0x30 would be stored as panning data and 0x0C taken as an index. The last
    // check, panning still at its initial 8, rules that out.
    in(0x3DA);
    out(0x3C0, 0x30);  // taken as an index again: 0x10 with the bit
    out(0x3C0, 0x0C);
    EXPECT_EQ(vga.attr[ATTR_MODE_CONTROL], 0x0C);
    EXPECT_EQ(vga.attr[ATTR_PIXEL_PANNING], 0x08);
}

// Attribute colours go through this table before they reach the DAC: colour 12 becomes 0x3C, entry
// 60, and colour 6 becomes 0x14, entry 20. A program that wants to change a text colour must
// therefore write the mapped DAC entry and not the colour's own number.
TEST_F(VgaPorts, ModeThreePaletteShowsColourTwelveThroughEntrySixty) {
    const uint8_t palette[16] = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x14, 0x07,
                                 0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F};
    for (int i = 0; i < 16; ++i) EXPECT_EQ(vga.attr[i], palette[i]) << i;
    EXPECT_EQ(vga.attr[ATTR_MODE_CONTROL], 0x0C);
    EXPECT_EQ(vga.attr[ATTR_PIXEL_PANNING], 8);
}

// Components have 6 bits, so 63 is full and 42 and 21 are two thirds and one third. Entry 20
// halves its green to make colour 6 brown, and entry 64 is the first one past those a 6-bit
// palette register can name.
TEST_F(VgaPorts, TextDacEntries) {
    struct Case { int entry; uint8_t r, g, b; } cases[] = {
        {0, 0, 0, 0}, {1, 0, 0, 42}, {7, 42, 42, 42}, {20, 42, 21, 0}, {56, 21, 21, 21},
        {60, 63, 21, 21}, {62, 63, 63, 21}, {63, 63, 63, 63}, {64, 0, 0, 0},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(vga.dac[c.entry][0], c.r) << c.entry;
        EXPECT_EQ(vga.dac[c.entry][1], c.g) << c.entry;
        EXPECT_EQ(vga.dac[c.entry][2], c.b) << c.entry;
    }
}

TEST_F(VgaPorts, DacWritesThreeComponentsThenMovesOn) {
    out(0x3C8, 60);
    // Six writes fill two entries: 60 gets 10, 20, 30 and 61 gets 0xFF & 0x3F = 0x3F, 1, 2. The
    // index moves on after each third component, hence 62 when it is read back.
    for (uint8_t v : {10, 20, 30, 0xFF, 1, 2}) out(0x3C9, v);
    EXPECT_EQ(vga.dac[60][0], 10);
    EXPECT_EQ(vga.dac[60][1], 20);
    EXPECT_EQ(vga.dac[60][2], 30);
    EXPECT_EQ(vga.dac[61][0], 0x3F);  // 6 bits kept
    EXPECT_EQ(vga.dac[61][2], 2);
    EXPECT_EQ(in(0x3C8), 62);
    out(0x3C7, 60);
    EXPECT_EQ(in(0x3C9), 10);
    EXPECT_EQ(in(0x3C9), 20);
    EXPECT_EQ(in(0x3C9), 30);
    // The fourth read crosses into entry 61, so the index moves on for reads as it does for
    // writes.
    EXPECT_EQ(in(0x3C9), 0x3F);
}

// Port 0x3C7 takes the read index when written but gives the DAC state when read. Its low two bits
// are 3 after a read index and 0 after a write index.
TEST_F(VgaPorts, DacStateNamesTheIndexWrittenLast) {
    out(0x3C8, 0);
    EXPECT_EQ(in(0x3C7) & 3, 0) << "write mode";
    out(0x3C7, 0);
    EXPECT_EQ(in(0x3C7) & 3, 3) << "read mode";
    out(0x3C8, 0);
    EXPECT_EQ(in(0x3C7) & 3, 0) << "write mode again";
}

TEST_F(VgaPorts, CrtcIndexDataAndProtection) {
    out(0x3D4, CRTC_PRESET_ROW_SCAN);
    out(0x3D5, 8);
    EXPECT_EQ(vga.crtc[CRTC_PRESET_ROW_SCAN], 8);
    EXPECT_EQ(in(0x3D5), 8);
    out(0x3D4, 0x01);  // protected by register 0x11 bit 7 in mode 3
    out(0x3D5, 0x10);
    // The write is dropped and the register keeps 0x4F, 79, which is the 80 columns less one.
    // Register 8 above lies outside the protected range 0 to 7.
    EXPECT_EQ(vga.crtc[0x01], 0x4F);
}

// A font loader's way into plane 2: sequential addressing and plane 2 alone
// through the sequencer, the 64 KB window at A000 through the graphics
// controller; then mode 3's settings back, and text writes reach the text again.
TEST_F(VgaPorts, FontLoadersWritePlaneTwoThroughTheSequencerAndGraphicsController) {
    const uint8_t loader[][3] = {  // port, index, value
        {0xC4, 0x02, 0x04}, {0xC4, 0x04, 0x07}, {0xCE, 0x04, 0x02}, {0xCE, 0x05, 0x00}, {0xCE, 0x06, 0x04}};
    const uint8_t restore[][3] = {
        {0xC4, 0x02, 0x03}, {0xC4, 0x04, 0x03}, {0xCE, 0x04, 0x00}, {0xCE, 0x05, 0x10}, {0xCE, 0x06, 0x0E}};
    // The OR completes the port number: 0xC4 gives 0x3C4 for the index and 0x3C5 for the data,
    // 0xCE gives 0x3CE and 0x3CF. The comma keeps the index write ahead of its data.
    for (const auto &w : loader) out(0x300 | w[0], w[1]), out(0x301 | w[0], w[2]);
    EXPECT_FALSE(vga_text_writes_plain(vga));
    // Each glyph has 32 bytes in plane 2, so this is row 3 of 'A', at offset 65 * 32 + 3 = 2083.
    // With sequential addressing the offset in the window is the offset in the plane.
    EXPECT_TRUE(vga_write_memory(vga, 0xA0000 + 'A' * 32 + 3, 0x81));
    EXPECT_TRUE(vga_write_memory(vga, 0xA4000 + 1, 0x42));  // map 1 at 16 KB, at an odd address
    EXPECT_FALSE(vga_write_memory(vga, 0xB8000, 0x55)) << "outside the 64 KB window";
    EXPECT_EQ(vga.font['A' * 32 + 3], 0x81);
    EXPECT_EQ(vga.font[0x4001], 0x42);
    EXPECT_EQ(vga.text[0], 0) << "planes 0 and 1 masked off";
    for (const auto &w : restore) out(0x300 | w[0], w[1]), out(0x301 | w[0], w[2]);
    EXPECT_TRUE(vga_text_writes_plain(vga));
    EXPECT_TRUE(vga_write_memory(vga, 0xB8000 + 6, 'x'));
    EXPECT_TRUE(vga_write_memory(vga, 0xB8000 + 7, 0x1F));
    EXPECT_EQ(vga.text[6], 'x');
    EXPECT_EQ(vga.text[7], 0x1F);
    EXPECT_EQ(vga.font[6], 0) << "odd/even with planes 0 and 1 leaves plane 2 alone";
    EXPECT_FALSE(vga_write_memory(vga, 0xA0000, 0)) << "outside the window at B800";
    out(0x3C4, 0x04);
    EXPECT_EQ(in(0x3C5), 0x03);
    out(0x3CE, 0x06);
    EXPECT_EQ(in(0x3CF), 0x0E);
}

// With odd/even addressing an even address goes to planes 0 and 2 and an odd one to planes 1 and
// 3, each only if the map mask enables it. Mask 0x04 leaves plane 2 alone enabled, so the write at
// offset 8 reaches the font and the one at 9 goes nowhere.
TEST_F(VgaPorts, OddEvenWritesReachPlaneTwoAtTheEvenByteWhenMasked) {
    vga.seq[SEQ_MAP_MASK] = 0x04;
    vga_write_memory(vga, 0xB8000 + 9, 0x33);  // odd: planes 1 and 3, neither enabled
    vga_write_memory(vga, 0xB8000 + 8, 0x44);
    EXPECT_EQ(vga.font[8], 0x44);
    EXPECT_EQ(vga.text[8], 0);
}

// A frame's font serial: the same while nothing the glyphs come from
// changed, new after a write reaching plane 2 or the character map select,
// and never another VGA's.
TEST_F(VgaPorts, TheFontSerialChangesWithWhatTheGlyphsComeFrom) {
    Frame before, after;
    vga_latch(vga, before);
    vga_latch(vga, after);
    EXPECT_EQ(before.font_serial, after.font_serial);
    vga_write_memory(vga, 0xB8000, 'x');
    vga_latch(vga, after);
    EXPECT_EQ(before.font_serial, after.font_serial) << "a text write";
    vga.seq[SEQ_MAP_MASK] = 0x04;
    vga_write_memory(vga, 0xB8000 + 8, 0x44);
    vga_latch(vga, after);
    EXPECT_NE(before.font_serial, after.font_serial) << "a write to plane 2";
    // The new serial becomes the baseline, so the next check sees the effect of the map select
    // alone and not that of the plane 2 write before it.
    before = after;
    out(0x3C4, SEQ_CHAR_MAP_SELECT);
    out(0x3C5, 0x05);
    vga_latch(vga, after);
    EXPECT_NE(before.font_serial, after.font_serial) << "the character map select";
    Vga other;
    vga_init(other);
    vga_latch(other, before);
    EXPECT_NE(before.font_serial, after.font_serial) << "another VGA";
}

TEST(VgaCharMaps, MapsZeroToThreeAtSixteenKilobytesAndFourToSevenBetween) {
    // Maps 4 to 7 fill the 8 KB gaps that maps 0 to 3 leave: map 5 is map 1's 0x4000 plus 0x2000,
    // 0x6000.
    const uint32_t offsets[8] = {0x0000, 0x4000, 0x8000, 0xC000, 0x2000, 0x6000, 0xA000, 0xE000};
    for (uint8_t map = 0; map < 8; ++map) EXPECT_EQ(char_map_offset(map), offsets[map]) << int(map);
}

// Character map select: map A (attribute bit 3 set) from bits 5, 3-2, map B from bits 4, 1-0.
TEST_F(VgaPorts, TheLatchedGlyphsAreTheSelectedMaps) {
    // The first row of 'A' is marked with the map's own number, so one byte tells which map was
    // latched. Select 0x24 has bit 5 for 4 and bits 3-2 for 1, making map A 5, and its 'A' starts
    // with 0x15.
    for (uint8_t map = 0; map < 8; ++map) vga.font[char_map_offset(map) + 'A' * GLYPH_BYTES] = uint8_t(0x10 + map);
    struct Case { uint8_t select, map_b, map_a; } cases[] = {
        {0x00, 0, 0}, {0x04, 0, 1}, {0x01, 1, 0}, {0x24, 0, 5}, {0x13, 7, 0}, {0x3F, 7, 7}};
    for (const Case &c : cases) {
        out(0x3C4, SEQ_CHAR_MAP_SELECT);
        out(0x3C5, c.select);
        Frame f;
        vga_latch(vga, f);
        EXPECT_EQ(f.glyphs[0]['A'][0], 0x10 + c.map_b) << "select " << int(c.select);
        EXPECT_EQ(f.glyphs[1]['A'][0], 0x10 + c.map_a) << "select " << int(c.select);
    }
}

// The offset register: rows 160 cells apart in memory, each latched as the
// 80 cells that show and the one after it, which panning brings in.
TEST_F(VgaPorts, WideRowsAreLatchedFromTheOffsetRegister) {
    // Each cell holds its own number, low byte in the character and high byte in the attribute, so
    // a latched cell tells where in memory it came from.
    for (uint32_t cell = 0; cell < TEXT_BUFFER_BYTES / 2; ++cell) {
        vga.text[2 * cell] = uint8_t(cell);
        vga.text[2 * cell + 1] = uint8_t(cell >> 8);
    }
    out(0x3D4, 0x13);
    out(0x3D5, 80);
    vga.crtc[CRTC_START_LOW] = 3;
    Frame f;
    vga_latch(vga, f);
    // The register counts in units of two cells, so 80 means 160 cells a row. The frame still
    // packs 80 cells a row: row 1 runs from 3 + 160 = 163 to 242, cell 243 goes to beyond[1], and
    // row 2 starts at 323.
    EXPECT_EQ(f.row_cells, 160);
    auto cell = [](const uint8_t *at) { return at[0] | at[1] << 8; };
    EXPECT_EQ(cell(f.text), 3);
    EXPECT_EQ(cell(f.text + ROW_BYTES), 163) << "the second row from 160 cells on";
    EXPECT_EQ(cell(f.text + ROW_BYTES + 2 * 79), 242);
    EXPECT_EQ(cell(f.beyond[1]), 243) << "the cell after the row, not the next row's first";
    EXPECT_EQ(cell(f.text + 50 * ROW_BYTES), (3 + 50 * 160) % 16384);
}

// These are the monochrome adapter's addresses. The false return is what tells a caller that the
// port belongs to something else.
TEST_F(VgaPorts, OtherPortsAreNotTheVgas) {
    uint8_t value;
    EXPECT_FALSE(vga_in(vga, 0x3BA, 0, value));
    EXPECT_FALSE(vga_out(vga, 0x3B4, 0));
}

TEST_F(VgaPorts, LatchStartsAtTheStartAddressAndTakesTheRegisters) {
    for (uint32_t i = 0; i < TEXT_BUFFER_BYTES; ++i) vga.text[i] = uint8_t(i);
    // The start address counts cells and the buffer counts bytes, so 80 cells is byte 160, which
    // holds the value 160.
    vga.crtc[CRTC_START_LOW] = 80;  // one row down
    vga.crtc[CRTC_PRESET_ROW_SCAN] = 8;
    vga.crtc[CRTC_CURSOR_START] = 0x07;
    vga.crtc[CRTC_CURSOR_END] = 0x00;
    vga.dac[60][0] = 5;
    Frame frame;
    vga_latch(vga, frame);
    EXPECT_EQ(frame.text[0], uint8_t(160));
    EXPECT_EQ(frame.preset_row_scan, 8);
    EXPECT_EQ(frame.cursor_start, 7);
    EXPECT_EQ(frame.cursor_end, 0);
    EXPECT_EQ(frame.dac[60][0], 5);
    EXPECT_TRUE(frame.display_on);
}

}  // namespace
}  // namespace emu
