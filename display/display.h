// Display operations: every change the system makes to what the screen shows.
// Each makes a fixed sequence of port accesses, text-buffer writes or BIOS
// video calls and returns nothing. The menu and the viewer reach the display
// only through these.
#ifndef DISPLAY_DISPLAY_H
#define DISPLAY_DISPLAY_H

#include <stdint.h>

#include "pc/pc.h"

const uint8_t SCREEN_COLUMNS = 80;
const uint8_t SCREEN_ROWS = 25;
const uint16_t ROW_BYTES = 160;
const uint16_t SCREEN_CELLS = 2000;

const uint8_t HIGHLIGHT_DAC_INDEX = 60;  // the DAC entry behind attribute colour 12

// The panning value that leaves nine-dot text unshifted.
const uint16_t PAN_UNSHIFTED = 9;

// Cursor shapes: start below end shows none; 6-7 is the usual underline.
const uint8_t CURSOR_HIDDEN_START = 7;
const uint8_t CURSOR_HIDDEN_END = 0;
const uint8_t CURSOR_UNDERLINE_START = 6;
const uint8_t CURSOR_UNDERLINE_END = 7;

// The attribute under the cursor at start, bit 7 cleared; clear_screen fills with it.
extern uint8_t startup_attr;

// What the screen shows: rows of cells, their height in scan lines, and the
// panning value that leaves its cells unshifted. Mode 3's 25, 16 and
// PAN_UNSHIFTED after every mode set; a page's look changes them.
const uint8_t MAX_TEXT_ROWS = 50;  // 400 lines of 8-line cells
extern uint8_t text_rows;
extern uint16_t row_cells;  // cells a row of the text buffer: 80, or a wide page's
extern uint8_t cell_lines;
extern uint16_t pan_unshifted;

// Frame pacing. wait_retrace lets a retrace in progress end, then returns at
// the start of the next one; the other two return at once when already there.
void wait_retrace(void);
void wait_retrace_start(void);
void wait_retrace_end(void);

// Waits for a retrace, then copies rows 0 to 24 of src onto the whole screen.
void show_menu_image(far_ref src);
// Copies the smaller of rows and text_rows rows of row_cells cells from src to
// the top of the text buffer.
void copy_rows(far_ref src, uint8_t rows);
// Row `row` of a stored screen, which may lie segments past its start.
far_ref page_row(far_ref image, uint16_t row);
// Overwrites the attribute of count cells from (col, row) rightward. The caller
// keeps the run inside one screen row.
void set_attr_run(uint8_t col, uint8_t row, int16_t count, uint8_t attr);

// Writes DAC entry 60 (6-bit components).
void set_highlight_rgb(uint8_t r, uint8_t g, uint8_t b);
// Writes Horizontal Pixel Panning, then Preset Row Scan (row_scan's low 4
// bits, 5 in cells taller than 16 lines). Precondition: the
// attribute controller's flip-flop is in its index state, so the caller comes
// straight from a retrace wait, with no write to port 0x3C0 in between.
void set_fine_scroll(uint16_t pan, uint16_t row_scan);

// BIOS: all text_rows rows blank in startup_attr, cursor to the top-left corner.
void clear_screen(void);
void set_cursor_shape(uint8_t start, uint8_t end);
// BIOS mode set to mode 3, whatever the current mode.
void set_text_mode(void);
// Records startup_attr, then sets mode 3 unless the screen is in 80x25 mode 3.
void ensure_text_mode(void);

// A page's look (display/page_look.cpp), each after a mode set of mode 3:
// the font of `lines` lines (8 to 32) and its cells, its glyphs from `glyphs`
// (0: the ROM's of 8 or 14 lines), the rows following; 8-dot cells; attribute
// bit 7 a bright background; the 16 colours (3 6-bit components each) into the
// DAC entries that show them.
void load_font(far_ref glyphs, uint8_t lines, uint16_t characters);
void set_eight_dot_cells(void);
void set_bright_backgrounds(void);
void load_palette(const uint8_t *rgb);
// Rows of `cells` cells (even) in the text buffer: the CRTC's offset register,
// and what copy_rows and page_row count by.
void set_row_cells(uint16_t cells);
// The cell of the text buffer at the screen's top left: the CRTC's start
// address. Called inside a retrace, which latches it for the next frame.
void set_start_address(uint16_t cell);

#endif
