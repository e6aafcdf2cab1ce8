// The cursor calls of the probe, written once for the probe under DOS and for
// the emulated PC's side of its test: the calls the program makes (hide the
// cursor, the underline cursor, mode 3), then a grid of start and end lines
// and a few shapes outside it, with the BIOS data area's cursor-emulation bit
// clear and then set, and again in the 8-line cells of the BIOS's 8x8 font;
// mode 3 after each. After each call the caller reads CRT controller
// registers 0Ah and 0Bh back and reports them.
#ifndef TESTS_DOS_CURSOR_STEPS_H
#define TESTS_DOS_CURSOR_STEPS_H

#include <stdint.h>

struct cursor_calls {
    void (*set_shape)(uint16_t cx);        // INT 10h AH=01h
    void (*set_mode_3)(void);              // INT 10h AX=0003h
    void (*set_emulation_off)(uint8_t off); // bit 0 of 0040:0087
    void (*load_8x8_font)(void);           // INT 10h AX=1112h: 50 rows of 8-line cells
    void (*report)(void);                  // reads 0Ah and 0Bh back
};

static const uint16_t CURSOR_HIDDEN = 0x0700, CURSOR_UNDERLINE = 0x0607;
static const uint8_t CURSOR_GRID[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 12, 13, 14, 15};
// The invisible option (bit 5 of the start), start and end above the cell.
static const uint16_t CURSOR_OPTIONS[] = {0x2000, 0x2607, 0x1F1F, 0x100F};

static inline void cursor_shape_step(const struct cursor_calls *calls, uint16_t cx)
{
    calls->set_shape(cx);
    calls->report();
}

static inline void cursor_grid_steps(const struct cursor_calls *calls)
{
    const uint8_t grid = sizeof CURSOR_GRID, options = sizeof CURSOR_OPTIONS / sizeof CURSOR_OPTIONS[0];
    for (uint8_t s = 0; s < grid; s++)
        for (uint8_t e = 0; e < grid; e++)
            cursor_shape_step(calls, (uint16_t)(CURSOR_GRID[s] << 8 | CURSOR_GRID[e]));
    for (uint8_t k = 0; k < options; k++)
        cursor_shape_step(calls, CURSOR_OPTIONS[k]);
}

static inline void cursor_run_steps(const struct cursor_calls *calls)
{
    cursor_shape_step(calls, CURSOR_HIDDEN);
    cursor_shape_step(calls, CURSOR_UNDERLINE);
    calls->set_mode_3();
    calls->report();
    cursor_grid_steps(calls);
    calls->set_emulation_off(1);
    cursor_grid_steps(calls);
    calls->set_mode_3();
    calls->report();
    calls->set_emulation_off(0);
    calls->load_8x8_font();
    calls->report();
    cursor_grid_steps(calls);
    calls->set_mode_3();
    calls->report();
}

#endif
