// The window's picture cache against the whole-picture render it stands for.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>

#include "host/window/picture_cache.h"
#include "standard_palette.h"

namespace host {
namespace {

// Builds a frame on which the steps below have a visible effect. Attribute 0x0C goes through
// palette register 12, which holds 60, so each seventh cell takes its colour from DAC entry 60.
// The DAC values are taken modulo 64 to stay within six bits; entry 60 starts at red 36.
emu::Frame menu_like_frame() {
    emu::Frame f;
    for (int i = 0; i < emu::FRAME_ROWS * emu::TEXT_COLUMNS; ++i) {
        f.text[2 * i] = uint8_t(0x20 + i % 90);
        f.text[2 * i + 1] = uint8_t(i % 7 == 0 ? 0x0C : 0x13);  // some light red cells
    }
    for (int i = 0; i < 256; ++i) {
        f.dac[i][0] = uint8_t(i * 7 % 64);
        f.dac[i][1] = uint8_t(i * 13 % 64);
        f.dac[i][2] = uint8_t(i * 29 % 64);
    }
    std::memcpy(f.palette, STANDARD_PALETTE, sizeof f.palette);
    f.cursor_start = 0x07;  // start below end: no cursor
    f.cursor_end = 0x00;
    return f;
}

// One change to the frame. The steps run in order on a single frame, so each one builds on those
// before it: the blink phase step needs the blinking cell set just above it.
struct Step {
    const char *what;
    std::function<void(emu::Frame &)> change;
};

TEST(PictureCache, EveryPictureEqualsTheWholeRenderAndOnlyChangedRowsAreReported) {
    if (!emu::load_font()) GTEST_SKIP() << "no VGA font (console-data)";
    const Step steps[] = {
        {"first frame", [](emu::Frame &) {}},
        {"the same again", [](emu::Frame &) {}},
        {"the pulse: DAC entry 60", [](emu::Frame &f) { f.dac[60][0] = 17; }},
        {"a colour nothing shows", [](emu::Frame &f) { f.dac[200][1] = 5; }},
        {"a cell's text", [](emu::Frame &f) { f.text[2 * (12 * 80 + 61)] = 'X'; }},
        {"a half-row scroll", [](emu::Frame &f) { f.preset_row_scan = 8; }},
        {"the pulse at a half row", [](emu::Frame &f) { f.dac[60][0] = 40; }},
        {"pixel panning", [](emu::Frame &f) { f.pixel_panning = 3; }},
        {"a blinking cell", [](emu::Frame &f) { f.text[1] = 0x8C; }},
        {"its blink phase", [](emu::Frame &f) { f.number += 16; }},
        {"a visible cursor", [](emu::Frame &f) { f.cursor_start = 14, f.cursor_end = 15; }},
        {"its blink phase", [](emu::Frame &f) { f.number += 8; }},
        {"display off", [](emu::Frame &f) { f.display_on = false; }},
        {"still off, colours change", [](emu::Frame &f) { f.dac[60][0] = 1; }},
        {"display on", [](emu::Frame &f) { f.display_on = true; }},
    };
    PictureCache cache;
    auto expected = std::make_unique<emu::Picture>();
    auto before = std::make_unique<emu::Picture>();
    emu::Frame frame = menu_like_frame();
    for (const Step &step : steps) {
        step.change(frame);
        // The number moves on even where the step changes nothing, as it would from one shown
        // frame to the next.
        ++frame.number;
        *before = cache.picture();
        // The copy above has to be taken before this call, which brings the cache's own picture up
        // to date.
        const RowRange rows = cache.update(frame);
        emu::render(frame, *expected);
        ASSERT_EQ(std::memcmp(cache.picture().rgb, expected->rgb, sizeof expected->rgb), 0) << step.what;
        for (int y = 0; y < emu::PICTURE_HEIGHT; ++y) {
            // The range is half open. A row outside it must look as it did before the update; a
            // reported row that did not change is allowed.
            if (y >= rows.first && y < rows.last) continue;
            ASSERT_EQ(std::memcmp(before->rgb[y], expected->rgb[y], sizeof expected->rgb[y]), 0)
                << step.what << ": row " << y << " changed but was not reported";
        }
    }
}

TEST(PictureCache, ThePulseRepaintsOnlyTheRowsThatShowItsColour) {
    if (!emu::load_font()) GTEST_SKIP() << "no VGA font (console-data)";
    emu::Frame frame = menu_like_frame();
    // Attribute bytes are the odd ones. Without this, light red cells on every row would make the
    // pulse repaint the whole picture.
    for (int i = 1; i < emu::FRAME_ROWS * emu::ROW_BYTES; i += 2) frame.text[i] = 0x03;
    frame.text[2 * (13 * 80 + 63)] = 0xDB;      // one full block in light red, on row 13
    frame.text[2 * (13 * 80 + 63) + 1] = 0x0C;
    PictureCache cache;
    cache.update(frame);
    frame.dac[60][0] = 30;
    // Only the second update is measured, as the first one paints everything. Text row 13 at 16
    // lines a row gives picture rows 208 to 223, so 224 is the end.
    const RowRange rows = cache.update(frame);
    EXPECT_EQ(rows.first, 13 * 16);
    EXPECT_EQ(rows.last, 14 * 16);
}

}  // namespace
}  // namespace host
