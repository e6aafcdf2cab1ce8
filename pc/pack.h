// The pack the system runs on: the menu, its labels with their runs and links,
// the pages behind them and the sign-off. Plain constant data with no heap:
// a build step writes one as a table compiled into the program (the DOS
// build's images lie in segments of their own and are named by far
// references), and a front end of the emulated PC may fill one at run time.
// The machine hands it to the system (pc_pack).
#ifndef PC_PACK_H
#define PC_PACK_H

#include <stdint.h>

#include "pc/pc.h"

// The menu shows the whole screen: 25 rows of 80 cells.
const uint16_t PACK_MENU_ROWS_SHOWN = 25;
const uint16_t PACK_MAX_LABELS = 255;
const uint16_t PACK_MAX_PAGES = 255;
// The sign-off's count of characters is the exit status, so it stays below
// 255, the status of a failed write.
const uint16_t PACK_MAX_SIGN_OFF = 254;

// One selectable item of the menu.
struct pack_label {
    uint8_t col;    // first cell of the label's run on the menu
    uint8_t row;    // row of the run in the menu image: 0 to 24 on the menu's
                    // first screen, 25 to 49 on its second (rows 25-49 of the
                    // image), and so on; a label's screen shows when it is selected
    uint8_t width;  // cells in the run; col + width is at most 80
    uint8_t page;   // the page it opens
    uint8_t left;   // labels that the direction keys select; a direction
    uint8_t right;  // without a neighbour leads to the label itself
    uint8_t up;
    uint8_t down;
};

// The bits of a page's look: how its cells are drawn, where not as mode 3
// draws them.
const uint8_t PAGE_EIGHT_DOTS = 0x01;  // cells 8 dots wide, not 9
const uint8_t PAGE_ICE = 0x02;         // attribute bit 7 a bright background, not blink
// A wide page's rows lie as far apart in video memory as the CRTC's offset
// register can say, and a screen of them fits the text buffer.
const uint16_t PAGE_MAX_WIDTH = 510;
const uint32_t PAGE_TEXT_BUFFER_BYTES = 32768;
// A font's lines: even, so that a step of half a cell keeps to whole scan lines.
const uint8_t PAGE_MIN_FONT_LINES = 8;
const uint8_t PAGE_MAX_FONT_LINES = 32;

struct pack_page {
    far_ref image;         // a screen_image of height rows
    uint16_t height;       // 1 to 65,535
    uint8_t fast_glides;   // 1: long glides may go faster than a step a frame
    uint8_t look;          // PAGE_ bits
    far_ref font;          // font_characters glyphs of font_lines bytes; 0: the ROM's
    uint8_t font_lines;    // 8 to 32 lines a cell, even (the ROM has 8, 14 and 16); 0: mode 3's 16
    uint16_t font_characters;  // 256, or 512: attribute bit 3 chooses the map
    const uint8_t *palette;    // the 16 colours, 3 6-bit components each; 0: the mode's
    uint16_t width;        // cells a row of the image: 0 for 80, else even, 82 to
                           // PAGE_MAX_WIDTH, panned; rows of it fill the screen
    far_ref panel;         // 25 rows of 80 cells shown on I and F1 until any key;
                           // 0: none. Rows of a page with one fill the screen
};

struct pack_table {
    far_ref menu_image;             // rows_stored rows; the first 25 are shown
    uint16_t menu_rows_stored;      // at least 25
    uint8_t attr_selected;          // the highlight's two attributes
    uint8_t attr_unselected;
    uint16_t label_count;           // 1 to 255
    const pack_label *labels;
    uint8_t home_label;             // what Home and PgUp select
    uint8_t end_label;              // what End and PgDn select
    uint16_t page_count;            // 1 to 255
    const pack_page *pages;
    const char *sign_off;           // written to standard output at the end
    uint16_t sign_off_length;       // characters, at most PACK_MAX_SIGN_OFF
    uint8_t page_alone;             // 1: no menu; the first label's page is shown
                                    // and closing it ends the run
};

// The pack compiled into the program: pc_pack's answer on the real machine,
// and on the emulated PC when the front end gave no other.
extern const pack_table compiled_pack;

#endif
