// The look of a cell's line against a table of known cases: the states that the
// DOSBox comparisons show equal to the emulated PC (the character charts in
// 16- and 8-line cells, the menu's labels and pulse, the cursor after exit and
// the probe's cursor shapes, set through the BIOS as the probe sets them), and
// the blink rules. Each case's pixels must also be those the picture paints.
#include "pc/emu/look.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "pc/emu/bios_video.h"
#include "pc/emu/picture.h"
#include "pc/emu/vga.h"

namespace emu {
namespace {

struct Rgb {
    uint8_t r, g, b;
};

const Rgb BLACK{0, 0, 0}, GREY{170, 170, 170}, WHITE{255, 255, 255}, CYAN{0, 170, 170}, RED{170, 0, 0},
    LIGHT_RED{255, 85, 85}, PULSE_RED{162, 0, 0};

constexpr uint8_t PULSE_DAC = 60, PULSE_LEVEL = 40;  // 40 shows as 162
constexpr uint16_t LOAD_8X8_FONT = 0x1112, SET_CURSOR_SHAPE = 0x0100;
constexpr uint16_t NO_CURSOR = 0x2000;  // the invisible option
constexpr uint64_t CHARS_HIDDEN = 16, CURSOR_BLINKED_OFF = 8;

// The VGA state of a case, set as a program sets it; the cell at row 0,
// column 0, where the BIOS leaves the cursor after the mode set.
struct State {
    bool short_cells = false;   // the BIOS's 8x8 font loaded: 8-line cells
    uint16_t cursor = NO_CURSOR;  // INT 10h AH=01h CX
    uint64_t frame = 0;
    bool pulse = false;         // DAC 60 at (40, 0, 0), as the menu's pulse sets it
    bool blink = true;          // mode control bit 3
};

struct Case {
    const char *what;
    State state;
    uint8_t character, attr;
    int line;
    Rgb fg, bg;
    const char *pixels;  // '#' the foreground, '.' the background
};

const Case CASES[] = {
    // The character chart in attribute 07h, 16-line cells.
    {"the VGA's dotted zero", {}, '0', 0x07, 6, GREY, BLACK, "##.##.##."},
    {"the VGA's at sign", {}, '@', 0x07, 3, GREY, BLACK, ".#####..."},
    {"a line-graphics stroke runs into the ninth column", {}, 0xC4, 0x07, 7, GREY, BLACK, "#########"},
    {"the full block fills all nine", {}, 0xDB, 0x07, 15, GREY, BLACK, "#########"},
    {"a shade's eighth dot is not repeated", {}, 0xB1, 0x07, 0, GREY, BLACK, ".#.#.#.#."},
    // The same chart in 8-line cells: the 8x8 font, with the VGA's glyphs.
    {"8-line cells: the 8x8 font", {true}, 'A', 0x07, 0, GREY, BLACK, "..##....."},
    {"8-line cells: the VGA's club", {true}, 0x05, 0x07, 7, GREY, BLACK, ".#####..."},
    {"8-line cells: the full block", {true}, 0xDB, 0x07, 7, GREY, BLACK, "#########"},
    // The menu: labels in cyan, the lit one in the pulse's colour 12, pages' light red.
    {"a label", {}, 'M', 0x03, 6, CYAN, BLACK, "##.##.##."},
    {"the lit label in the pulse", {false, NO_CURSOR, 0, true}, 'M', 0x0C, 6, PULSE_RED, BLACK, "##.##.##."},
    {"light red on a page", {}, 'M', 0x0C, 3, LIGHT_RED, BLACK, "###..###."},
    // The screen after exit: the underline cursor (0607h, 0Dh-0Eh in the
    // registers) on a blank cell, the ninth column as for the glyph.
    {"the underline cursor", {false, 0x0607}, ' ', 0x07, 13, GREY, BLACK, "########."},
    {"above the underline", {false, 0x0607}, ' ', 0x07, 12, GREY, BLACK, "........."},
    {"below the underline", {false, 0x0607}, ' ', 0x07, 15, GREY, BLACK, "........."},
    {"the underline blinked off", {false, 0x0607, CURSOR_BLINKED_OFF}, ' ', 0x07, 13, GREY, BLACK, "........."},
    {"the cursor on line graphics fills the ninth", {false, 0x0607}, 0xC4, 0x07, 13, GREY, BLACK, "#########"},
    // The probe's cursor shapes.
    {"cursor 0000h: the top line", {false, 0x0000}, ' ', 0x07, 0, GREY, BLACK, "########."},
    {"cursor 0000h: only the top line", {false, 0x0000}, ' ', 0x07, 1, GREY, BLACK, "........."},
    {"cursor 000Fh: to the last line", {false, 0x000F}, ' ', 0x07, 15, GREY, BLACK, "########."},
    {"cursor 0700h: start below end, none", {false, 0x0700}, ' ', 0x07, 7, GREY, BLACK, "........."},
    {"cursor 2607h: the invisible option", {false, 0x2607}, ' ', 0x07, 13, GREY, BLACK, "........."},
    {"cursor 1F1Fh: below the cell, none", {false, 0x1F1F}, ' ', 0x07, 15, GREY, BLACK, "........."},
    {"8-line cells: the underline cursor", {true, 0x0607}, ' ', 0x07, 7, GREY, BLACK, "########."},
    // Blink: characters 16 frames shown and 16 hidden; the background's
    // intensity bit blinks instead while blinking is on.
    {"a blinking character shown", {}, 0xDB, 0x8F, 0, WHITE, BLACK, "#########"},
    {"a blinking character hidden", {false, NO_CURSOR, CHARS_HIDDEN}, 0xDB, 0x8F, 0, WHITE, BLACK, "........."},
    {"the cursor shows on a hidden character", {false, 0x0607, CHARS_HIDDEN}, 'A', 0x8F, 13, WHITE, BLACK,
     "########."},
    {"blinking on: eight backgrounds", {}, ' ', 0xF0, 0, BLACK, GREY, "........."},
    {"blinking off: sixteen backgrounds", {false, NO_CURSOR, 0, false, false}, ' ', 0xF0, 0, BLACK, WHITE,
     "........."},
    {"blinking off: nothing hidden", {false, NO_CURSOR, CHARS_HIDDEN, false, false}, 0xDB, 0xF4, 0, RED, WHITE,
     "#########"},
};

Frame frame_of(const State &s, uint8_t character, uint8_t attr) {
    auto vga = std::make_unique<Vga>();
    vga_init(*vga);
    uint8_t bda[256] = {};
    bios_set_mode(*vga, bda, TEXT_MODE, true);
    pc_regs regs{};
    if (s.short_cells) {
        regs.ax = LOAD_8X8_FONT;
        bios_int10(*vga, bda, regs);
    }
    regs = {SET_CURSOR_SHAPE, 0, s.cursor, 0};
    bios_int10(*vga, bda, regs);
    if (s.pulse) {
        vga->dac[PULSE_DAC][0] = PULSE_LEVEL;
        vga->dac[PULSE_DAC][1] = vga->dac[PULSE_DAC][2] = 0;
    }
    if (!s.blink) vga->attr[ATTR_MODE_CONTROL] &= uint8_t(~MODE_BLINK);
    vga->text[0] = character;
    vga->text[1] = attr;
    Frame f;
    vga_latch(*vga, f);
    f.number = s.frame;
    return f;
}

std::string rgb_text(const uint8_t *c) {
    return std::to_string(c[0]) + "," + std::to_string(c[1]) + "," + std::to_string(c[2]);
}

// The pixels as the pattern's letters, or the colour where a pixel is neither.
std::string pattern_of(const uint8_t *rgb, int count, int step, Rgb fg, Rgb bg) {
    std::string out;
    for (int x = 0; x < count; ++x) {
        const uint8_t *c = rgb + x * step;
        if (c[0] == fg.r && c[1] == fg.g && c[2] == fg.b) out += '#';
        else if (c[0] == bg.r && c[1] == bg.g && c[2] == bg.b) out += '.';
        else out += "(" + rgb_text(c) + ")";
    }
    return out;
}

TEST(Look, CellLinesOfTheKnownStates) {
    ASSERT_TRUE(load_font());
    auto picture = std::make_unique<Picture>();
    for (const Case &c : CASES) {
        const Frame f = frame_of(c.state, c.character, c.attr);
        const LookState state = look_state(f);
        ASSERT_EQ(state.cell_width, NINE_DOTS) << c.what;
        uint32_t pixels[MAX_CELL_WIDTH];
        cell_line(state, {c.character, c.attr}, 0, 0, c.line, pixels);
        EXPECT_EQ(pattern_of(reinterpret_cast<const uint8_t *>(pixels), NINE_DOTS, 4, c.fg, c.bg), c.pixels)
            << c.what;
        render(f, *picture);
        EXPECT_EQ(pattern_of(picture->rgb[c.line][0], NINE_DOTS, 3, c.fg, c.bg), c.pixels) << c.what << ": painted";
    }
}

}  // namespace
}  // namespace emu

namespace emu {
namespace {

// The art modes' state in the look, as the DOSBox comparison of the modes
// probe shows it: 8-dot cells, the character map by attribute bit 3, the
// colour select register and the PEL mask, the underline.
TEST(LookArtModes, EightDotCellsAndTheirPanning) {
    Frame f = frame_of({}, 0xC4, 0x07);
    f.clocking_mode = CLOCKING_EIGHT_DOTS;
    EXPECT_EQ(picture_width(f), 640);
    const LookState state = look_state(f);
    ASSERT_EQ(state.cell_width, EIGHT_DOTS);
    f.pixel_panning = 5;
    EXPECT_EQ(panning_shift(f), 5) << "8-dot cells pan by the value itself";
    f.clocking_mode = 0;
    EXPECT_EQ(panning_shift(f), 6);
    auto picture = std::make_unique<Picture>();
    f.clocking_mode = CLOCKING_EIGHT_DOTS;
    f.pixel_panning = 0;
    render(f, *picture);
    EXPECT_EQ(picture->width, 640);
}

TEST(LookArtModes, AttributeBitThreeChoosesTheCharacterMap) {
    Frame f = frame_of({}, 'A', 0x07);
    f.glyphs[1]['A'][0] = 0xF0;  // map A, for attribute bit 3 set
    f.glyphs[0]['A'][0] = 0x0F;
    glyphs_changed(f);
    const LookState state = look_state(f);
    uint32_t pixels[MAX_CELL_WIDTH];
    cell_line(state, {'A', 0x0F}, 5, 5, 0, pixels);
    EXPECT_EQ(pattern_of(reinterpret_cast<const uint8_t *>(pixels), NINE_DOTS, 4, WHITE, BLACK), "####.....");
    cell_line(state, {'A', 0x07}, 5, 5, 0, pixels);
    EXPECT_EQ(pattern_of(reinterpret_cast<const uint8_t *>(pixels), NINE_DOTS, 4, GREY, BLACK), "....####.");
}

TEST(LookArtModes, TheDacIndexThroughColourSelectAndThePelMask) {
    Frame f = frame_of({}, ' ', 0x07);
    struct Case { uint8_t mode, select, mask, colour, index; } cases[] = {
        {0x0C, 0x00, 0xFF, 12, 0x3C}, {0x0C, 0x00, 0x2D, 12, 0x2C}, {0x0C, 0x04, 0xFF, 1, 0x41},
        {0x8C, 0x01, 0xFF, 12, 0x1C}, {0x8C, 0x0E, 0xFF, 12, 0xEC}, {0x8C, 0x0E, 0x0F, 12, 0x0C},
    };
    for (const Case &c : cases) {
        f.mode_control = c.mode;
        f.colour_select = c.select;
        f.pel_mask = c.mask;
        EXPECT_EQ(dac_index(f, c.colour), c.index) << int(c.mode) << " " << int(c.select) << " " << int(c.mask);
    }
}

TEST(LookArtModes, FirstForegroundBitsOneAreUnderlinedOnTheUnderlineLine) {
    Frame f = frame_of({}, ' ', 0x07);
    f.max_scan_line = 31;
    const LookState state = look_state(f);
    uint32_t pixels[MAX_CELL_WIDTH];
    const Rgb BLUE{0, 0, 170}, LIGHT_BLUE{85, 85, 255}, GREEN_BG{0, 170, 0};
    cell_line(state, {' ', 0x21}, 1, 1, 31, pixels);
    EXPECT_EQ(pattern_of(reinterpret_cast<const uint8_t *>(pixels), NINE_DOTS, 4, BLUE, GREEN_BG), "#########");
    cell_line(state, {' ', 0x09}, 1, 1, 31, pixels);
    EXPECT_EQ(pattern_of(reinterpret_cast<const uint8_t *>(pixels), NINE_DOTS, 4, LIGHT_BLUE, BLACK), "#########");
    cell_line(state, {' ', 0x09}, 1, 1, 30, pixels);
    EXPECT_EQ(pattern_of(reinterpret_cast<const uint8_t *>(pixels), NINE_DOTS, 4, LIGHT_BLUE, BLACK), ".........");
    cell_line(state, {' ', 0x02}, 1, 1, 31, pixels);
    EXPECT_EQ(pattern_of(reinterpret_cast<const uint8_t *>(pixels), NINE_DOTS, 4, GREEN_BG, BLACK), ".........");
}

}  // namespace
}  // namespace emu
