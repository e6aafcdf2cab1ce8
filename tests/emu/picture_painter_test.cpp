// The painter's picture, updated frame by frame, against the picture of each
// frame painted afresh; and the lines it reports against those that changed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <functional>
#include <memory>
#include <optional>

#include "pc/emu/bios_video.h"
#include "pc/emu/picture.h"
#include "pc/emu/vga.h"

namespace emu {
namespace {

// Checks a painter that updates its picture from frame to frame against render(), which draws the
// same frame afresh. Two tests walk a table of changes made one after another to a single frame,
// so what a step expects depends on the steps before it. After each update the pixels must match
// and the reported change must account for each pixel that differs from a copy taken beforehand. A
// third test compares pairs of frames with same_picture() and checks that the painter finds
// nothing to do where it calls them the same.
constexpr int W = PICTURE_WIDTH, H = PICTURE_HEIGHT;
// Height of a text cell in the usual mode; 25 rows of 16 lines fill the picture's 400 lines.
constexpr int CELL_LINES = 16;

Frame menu_like_frame() {
    Vga vga;
    vga_init(vga);
    uint8_t bda[256] = {};
    // Sets the registers through the BIOS mode set, so that the frame latched below starts from a
    // complete text mode and the tests change only what they are about.
    bios_set_mode(vga, bda, TEXT_MODE, true);
    Frame f;
    vga_latch(vga, f);
    for (int i = 0; i < FRAME_ROWS * TEXT_COLUMNS; ++i) {
        // Runs through the 90 characters from 0x20 to 0x79, so neighbouring cells differ and a
        // picture moved by the wrong distance does not match by chance.
        f.text[2 * i] = uint8_t(0x20 + i % 90);
        f.text[2 * i + 1] = uint8_t(i % 7 == 0 ? 0x0C : 0x13);  // some light red cells
    }
    f.text[2 * (12 * 80 + 61) + 1] = 0x1E;  // the only yellow cell, on row 12
    // The odd multipliers spread each component over the whole range 0 to 63. Entry 60, for
    // example, becomes 36, 12, 12.
    for (int i = 0; i < 256; ++i) {
        f.dac[i][0] = uint8_t(i * 7 % 64);
        f.dac[i][1] = uint8_t(i * 13 % 64);
        f.dac[i][2] = uint8_t(i * 29 % 64);
    }
    f.cursor_start = 0x07;  // start below end: no cursor
    f.cursor_end = 0x00;
    return f;
}

// Text rows moved up by one, as a long page's whole-row step does.
void scroll_text_up(Frame &f) {
    // Source and target overlap, hence memmove. The last row keeps its text and so appears twice
    // afterwards.
    std::memmove(f.text, f.text + ROW_BYTES, sizeof f.text - ROW_BYTES);
}

// And down by one, as a step back up does.
void scroll_text_down(Frame &f) {
    // Row 0 keeps its text, so a step up followed by a step down does not restore the page: rows 0
    // and 1 then both hold what was row 1.
    std::memmove(f.text + ROW_BYTES, f.text, sizeof f.text - ROW_BYTES);
}

RowRange rows_of(int first_row, int rows) { return {first_row * CELL_LINES, (first_row + rows) * CELL_LINES}; }

// The change is applied to the frame as the earlier steps left it. In the optional ranges
// std::nullopt means not checked, while an empty RowRange demands that nothing be reported.
struct Step {
    const char *what;
    std::function<void(Frame &)> change;
    std::optional<RowRange> reported;  // the lines to be reported, where only they can change
    std::optional<RowRange> columns = std::nullopt;  // and the columns painted, where only they can change
};

// Every pixel outside the change's bands and columns is the one that moved
// there (or stayed), each band inside its rows.
void expect_change_reported(const PicturePainter &painter, const uint32_t *before, const char *what) {
    const PicturePainter::Change &change = painter.last_change();
    for (const RowRange &band : change.bands) {
        // An unused band carries no lines, so it is not held to the bounds of the change.
        if (band.empty()) continue;
        EXPECT_GE(band.first, change.rows.first) << what;
        EXPECT_LE(band.last, change.rows.last) << what;
    }
    for (int y = 0; y < H; ++y) {
        const int from = y + change.moved;
        const bool in_band = std::any_of(std::begin(change.bands), std::end(change.bands),
                                         [y](const RowRange &b) { return y >= b.first && y < b.last; });
        for (int x = 0; x < W; ++x) {
            // Painted pixels may hold anything here, as the caller compares the whole picture with
            // a fresh drawing.
            if (in_band && x >= change.left && x < change.right) continue;
            ASSERT_TRUE(from >= 0 && from < H) << what << ": line " << y << " brought in but not painted";
            // A failed assertion leaves only this helper; the caller goes on with its own checks.
            ASSERT_EQ(before[from * W + x], painter.pixels()[y * W + x])
                << what << ": pixel " << x << "," << y << " changed but was not reported";
        }
    }
}

TEST(PicturePainter, EveryPictureEqualsTheFrameDrawnAfreshAndEveryChangedLineIsReported) {
    ASSERT_TRUE(load_font());
    const Step steps[] = {
        {"first frame", [](Frame &) {}, RowRange{0, H}},
        {"the same again", [](Frame &) {}, RowRange{}},
        {"the pulse: DAC entry 60", [](Frame &f) { f.dac[60][0] = 17; }, std::nullopt},
        {"a colour nothing shows", [](Frame &f) { f.dac[200][1] = 5; }, RowRange{}},
        {"yellow, on one cell", [](Frame &f) { f.dac[62][2] = 9; }, rows_of(12, 1), RowRange{61 * 9, 62 * 9}},
        {"a cell's text", [](Frame &f) { f.text[2 * (12 * 80 + 61)] = 'X'; }, rows_of(12, 1), RowRange{61 * 9, 62 * 9}},
        {"two rows' text", [](Frame &f) { f.text[2 * (3 * 80)] = f.text[2 * (9 * 80 + 79)] = 0xDB; },
         rows_of(2, 8)},  // row 3's first cell is row 2's 81st, which panning brings in
        {"a half-row scroll", [](Frame &f) { f.preset_row_scan = 8; }, RowRange{0, H}},
        {"the pulse at a half row", [](Frame &f) { f.dac[60][0] = 40; }, std::nullopt},
        {"a whole-row step", [](Frame &f) { scroll_text_up(f), f.preset_row_scan = 0; }, RowRange{0, H}},
        {"yellow, on the row the text moved up to", [](Frame &f) { f.dac[62][2] = 30; }, rows_of(11, 1),
         RowRange{61 * 9, 62 * 9}},
        {"half a row back up", [](Frame &f) { scroll_text_down(f), f.preset_row_scan = 8; }, RowRange{0, H}},
        {"yellow, on the row the text moved down to", [](Frame &f) { f.dac[62][2] = 20; },
         RowRange{12 * CELL_LINES - 8, 13 * CELL_LINES - 8}, RowRange{61 * 9, 62 * 9}},
        {"the whole row above", [](Frame &f) { f.preset_row_scan = 0; }, RowRange{0, H}},
        {"half a row and a cell's colour",
         [](Frame &f) { f.preset_row_scan = 8, f.text[2 * (9 * 80 + 40) + 1] = 0x02; }, RowRange{0, H}},
        {"that colour after the step", [](Frame &f) { f.dac[2][1] = 50; },
         RowRange{9 * CELL_LINES - 8, 10 * CELL_LINES - 8}, RowRange{40 * 9, 41 * 9}},
        {"the whole row again", [](Frame &f) { f.preset_row_scan = 0; }, RowRange{0, H}},
        {"a colour on one cell", [](Frame &f) { f.text[2 * (7 * 80 + 10) + 1] = 0x05; }, rows_of(7, 1),
         RowRange{10 * 9, 11 * 9}},
        {"that colour", [](Frame &f) { f.dac[5][0] = 40; }, rows_of(7, 1), RowRange{10 * 9, 11 * 9}},
        {"pixel panning", [](Frame &f) { f.pixel_panning = 3; }, RowRange{0, H}},
        {"the cell panning brings in", [](Frame &f) { f.text[2 * (6 * 80)] = 0xB1; }, rows_of(5, 2)},
        {"line graphics off", [](Frame &f) { f.mode_control &= ~0x04; }, RowRange{0, H}},
        {"a blinking cell", [](Frame &f) { f.text[2 * (20 * 80 + 5) + 1] = 0x8C; }, rows_of(20, 1)},
        {"its blink phase", [](Frame &f) { f.number += 16; }, rows_of(20, 1)},
        {"blink off: bright backgrounds", [](Frame &f) { f.mode_control &= ~0x08; }, RowRange{0, H}},
        {"the blinking cell's background now", [](Frame &f) { f.dac[56][1] = 33; }, rows_of(20, 1),
         RowRange{5 * 9 - 4, 6 * 9 - 4}},  // colour 8, the blink bit read as brightness; panned by 4
        {"a visible cursor", [](Frame &f) { f.cursor_start = 14, f.cursor_end = 15, f.number = 63; },
         rows_of(0, 1)},  // the next frame starts the cursor's on phase
        {"its blink phase", [](Frame &f) { f.number += 8; }, rows_of(0, 1)},
        {"the cursor moved", [](Frame &f) { f.number += 8, f.cursor_location = 24 * 80 + 79; },
         rows_of(24, 1)},  // from a blinked-off cursor
        {"the start address", [](Frame &f) { f.start_address = 80; }, rows_of(23, 2)},
        {"8-line cells", [](Frame &f) { f.max_scan_line = 7; }, RowRange{0, H}},
        {"display off", [](Frame &f) { f.display_on = false; }, RowRange{0, H}},
        {"still off, colours change", [](Frame &f) { f.dac[60][0] = 1; }, RowRange{}},
        {"display on", [](Frame &f) { f.display_on = true; }, RowRange{0, H}},
        {"a graphics mode", [](Frame &f) { f.graphics = true; }, RowRange{0, H}},
    };
    PicturePainter painter;
    auto expected = std::make_unique<Picture>();
    auto before = std::make_unique<uint32_t[]>(W * H);
    Frame frame = menu_like_frame(), previous = frame;
    // Before the first update the painter has no picture, and `previous` starts as a copy of the
    // frame. Without this flag the first step would be asked to report nothing, though it has to
    // paint every line.
    bool painted_once = false;
    for (const Step &step : steps) {
        step.change(frame);
        // Comes after the step's own change: a step that sets 63 paints frame 64, and one that
        // adds 8 moves on by 9 in all.
        ++frame.number;
        // Must be taken before update(), which changes the painter's pixels in place.
        std::memcpy(before.get(), painter.pixels(), sizeof(uint32_t) * W * H);
        const RowRange rows = painter.update(frame);
        EXPECT_EQ(painter.frame().number, frame.number) << step.what << ": the frame kept";
        // A front end skips the frames said to show the same picture.
        if (painted_once && same_picture(frame, previous)) {
            EXPECT_TRUE(rows.empty()) << step.what;
        }
        previous = frame;
        painted_once = true;
        render(frame, *expected);
        const uint8_t *bytes = reinterpret_cast<const uint8_t *>(painter.pixels());
        for (int i = 0; i < W * H; ++i) {
            // The painter keeps four bytes a pixel and the fresh picture three, so pixel 2 is
            // bytes 8 to 10 here and bytes 6 to 8 there. The painter's fourth byte must be 255.
            ASSERT_EQ(std::memcmp(bytes + 4 * i, &expected->rgb[0][0][0] + 3 * i, 3), 0)
                << step.what << ": pixel " << i % W << "," << i / W;
            ASSERT_EQ(bytes[4 * i + 3], 255) << step.what;
        }
        expect_change_reported(painter, before.get(), step.what);
        const PicturePainter::Change &change = painter.last_change();
        // After a move, update() returns every line as changed while change.rows names only the
        // painted ones, so the two agree only when nothing moved.
        if (!change.moved) {
            EXPECT_EQ(change.rows.first, rows.first) << step.what;
            EXPECT_EQ(change.rows.last, rows.last) << step.what;
        }
        if (step.reported) {
            EXPECT_EQ(rows.first, step.reported->first) << step.what;
            EXPECT_EQ(rows.last, step.reported->last) << step.what;
        }
        if (step.columns) {
            EXPECT_EQ(change.left, step.columns->first) << step.what;
            EXPECT_EQ(change.right, step.columns->last) << step.what;
        }
    }
}

// Frames with the same registers and text show the same picture unless a blink
// that shows turned between them; every field that the picture shows makes
// frames differ.
TEST(SamePicture, OnlyABlinkThatShowsOrAFieldMakesFramesDiffer) {
    struct Case {
        const char *what;
        std::function<void(Frame &)> setup;   // both frames
        std::function<void(Frame &)> change;  // the second
        bool same;
    };
    const auto nothing = [](Frame &) {};
    const auto visible_cursor = [](Frame &f) { f.cursor_start = 14, f.cursor_end = 15; };
    const auto blinking_cell = [](Frame &f) { f.text[2 * (20 * 80 + 5) + 1] = 0x8C; };
    ASSERT_TRUE(load_font());
    // Both blinks are driven by the frame number. From frame 0, 8 frames on turns the cursor's
    // blink alone; 16 frames on turns the characters' and brings the cursor's back to where it
    // was.
    const Case cases[] = {
        {"the next frame", nothing, [](Frame &f) { ++f.number; }, true},
        {"a hidden cursor's blink", nothing, [](Frame &f) { f.number += 8; }, true},
        {"a visible cursor's blink", visible_cursor, [](Frame &f) { f.number += 8; }, false},
        {"the characters' blink, none blinking", nothing, [](Frame &f) { f.number += 16; }, true},
        {"the characters' blink, one blinking", blinking_cell, [](Frame &f) { f.number += 16; }, false},
        {"the blink bit as bright background", [](Frame &f) { f.mode_control &= ~0x08, f.text[1] = 0x8C; },
         [](Frame &f) { f.number += 16; }, true},
        {"a character", nothing, [](Frame &f) { f.text[sizeof f.text - 2] ^= 1; }, false},
        {"a DAC component", nothing, [](Frame &f) { f.dac[255][2] ^= 1; }, false},
        {"a palette register", nothing, [](Frame &f) { f.palette[15] ^= 1; }, false},
        {"the mode control", nothing, [](Frame &f) { f.mode_control ^= 0x04; }, false},
        {"pixel panning", nothing, [](Frame &f) { f.pixel_panning = 0; }, false},
        {"the display off", nothing, [](Frame &f) { f.display_on = false; }, false},
        {"a graphics mode", nothing, [](Frame &f) { f.graphics = true; }, false},
        {"preset row scan", nothing, [](Frame &f) { f.preset_row_scan = 8; }, false},
        {"the cell height", nothing, [](Frame &f) { f.max_scan_line = 7; }, false},
        {"the cursor's start", nothing, [](Frame &f) { f.cursor_start = 14; }, false},
        {"the cursor's end", nothing, [](Frame &f) { f.cursor_end = 15; }, false},
        {"the cursor's place", visible_cursor, [](Frame &f) { f.cursor_location = 80; }, false},
        {"the start address", nothing, [](Frame &f) { f.start_address = 80; }, false},
    };
    for (const Case &c : cases) {
        Frame first = menu_like_frame();  // frame 0: the start of both blinks' phases; no cursor
        // Applied before the copy is made, so that the two frames differ by the change alone.
        c.setup(first);
        Frame second = first;
        c.change(second);
        EXPECT_EQ(same_picture(first, second), c.same) << c.what;
        // The answer must not depend on which frame comes first.
        EXPECT_EQ(same_picture(second, first), c.same) << c.what;
        // A new painter for each case, so that the update with the first frame paints it all and
        // the second shows only the case's own change.
        PicturePainter painter;
        painter.update(first);
        // Checked in this direction only. Frames that differ in a colour nothing shows are not
        // called the same, yet the painter may rightly report no lines for them.
        if (c.same) {
            EXPECT_TRUE(painter.update(second).empty()) << c.what << ": the painter saw a change";
        }
    }
}

// A long page gliding: each step moves the picture by 8 lines and paints only
// the lines it brings in and the cells that differ from what moved there; a
// step with a colour changed, or most cells, repaints it all. The steps take
// the picture round the two copies it is kept in, both ways.
TEST(PicturePainter, ScrollStepsMoveThePictureAndPaintOnlyTheLinesBroughtIn) {
    ASSERT_TRUE(load_font());
    struct ScrollCase {
        const char *what;
        std::function<void(Frame &)> change;
        int moved;
        RowRange rows, second_band = {};
    };
    // A row is 16 lines, so going from scan 0 to 8 moves the picture by 8, and so does going back
    // to scan 0 with the text one row up. A step back works the same way with the sign turned.
    const ScrollCase steps[] = {
        {"half a row down", [](Frame &f) { f.preset_row_scan = 8; }, 8, {392, 400}},
        {"the next whole row", [](Frame &f) { scroll_text_up(f), f.preset_row_scan = 0; }, 8, {392, 400}},
        {"half a row up", [](Frame &f) { scroll_text_down(f), f.preset_row_scan = 8; }, -8, {0, 8}},
        {"the whole row above", [](Frame &f) { f.preset_row_scan = 0; }, -8, {0, 8}},
        {"a step and the pulse", [](Frame &f) { f.preset_row_scan = 8, f.dac[60][0] ^= 1; }, 0, {0, H}},
        {"a step and a cell", [](Frame &f) { f.preset_row_scan = 0, f.text[2 * 80] ^= 1; }, -8, {0, 32}},
        {"a step and most cells", [](Frame &f) {
             f.preset_row_scan = 8;
             // Steps by two bytes and so changes the characters of all 25 rows but leaves their
             // attributes, which makes repainting everything the expected result instead of a
             // move.
             for (int i = 0; i < 25 * ROW_BYTES; i += 2) f.text[i] ^= 1;
         }, 0, {0, H}},
        {"a step as the blink phase turns, nothing blinking", [](Frame &f) { f.number = 15, f.preset_row_scan = 0; },
         -8, {0, 8}},
        {"a step and a cell far from the lines brought in", [](Frame &f) {
             f.preset_row_scan = 8, f.text[2 * (10 * 80 + 5)] ^= 1;  // row 10, lines 152 to 167
         }, 8, {152, 400}, {392, 400}},
        {"a step and a blinking cell", [](Frame &f) { f.preset_row_scan = 0, f.text[2 * (20 * 80 + 5) + 1] = 0x8C; },
         -8, {0, 336}, {320, 336}},
        {"a step as the blink phase turns, a cell blinking", [](Frame &f) { f.number = 31, f.preset_row_scan = 8; },
         0, {0, H}},
        // The picture starts 384 lines into the two copies it is kept in;
        // three steps take it past their end, to line 8 of the first.
        {"a cell, nothing moved", [](Frame &f) { f.text[2 * (10 * 80 + 5)] ^= 2; }, 0, {152, 168}},
        {"the next whole row, before the end of the copies", [](Frame &f) {
             scroll_text_up(f), f.preset_row_scan = 0;
         }, 8, {392, 400}},
        {"half a row down, to their end", [](Frame &f) { f.preset_row_scan = 8; }, 8, {392, 400}},
        {"the next whole row, past their end", [](Frame &f) { scroll_text_up(f), f.preset_row_scan = 0; }, 8,
         {392, 400}},
    };
    PicturePainter painter;
    auto expected = std::make_unique<Picture>();
    auto before = std::make_unique<uint32_t[]>(W * H);
    Frame frame = menu_like_frame();
    // Paints the starting frame outside the loop, so that even the first step is measured against
    // a complete picture.
    painter.update(frame);
    for (const ScrollCase &step : steps) {
        step.change(frame);
        // The steps that turn the blink phase set the number to 15 and 31, which become 16 and 32
        // here.
        ++frame.number;
        std::memcpy(before.get(), painter.pixels(), sizeof(uint32_t) * W * H);
        const RowRange rows = painter.update(frame);
        expect_change_reported(painter, before.get(), step.what);
        // Checked on each step, so when one band is enough the second must come back as an empty
        // RowRange with both ends at their defaults.
        EXPECT_EQ(painter.last_change().bands[1].first, step.second_band.first) << step.what;
        EXPECT_EQ(painter.last_change().bands[1].last, step.second_band.last) << step.what;
        const RowRange reported = step.moved ? RowRange{0, H} : step.rows;  // a move changes every line
        EXPECT_EQ(rows.first, reported.first) << step.what;
        EXPECT_EQ(rows.last, reported.last) << step.what;
        EXPECT_EQ(painter.last_change().moved, step.moved) << step.what;
        EXPECT_EQ(painter.last_change().rows.first, step.rows.first) << step.what;
        EXPECT_EQ(painter.last_change().rows.last, step.rows.last) << step.what;
        render(frame, *expected);
        // Asked for again after the update, as a step moves the place where the picture starts
        // within the two copies, and a pointer taken earlier may no longer be its first line.
        const uint8_t *bytes = reinterpret_cast<const uint8_t *>(painter.pixels());
        for (int i = 0; i < W * H; ++i)
            ASSERT_EQ(std::memcmp(bytes + 4 * i, &expected->rgb[0][0][0] + 3 * i, 3), 0)
                << step.what << ": pixel " << i % W << "," << i / W;
    }
}

}  // namespace
}  // namespace emu
