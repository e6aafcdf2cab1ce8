// The BIOS video services (INT 10h) and the video part of the data area.
//
// Services modelled:
//   00h set mode: AL = 2 or 3 is 80x25 colour text (bit 7 of AL keeps the
//       text buffer, else all 32 KB become 0x0720); registers, palette and DAC
//       reloaded; data area 0x49 mode, 0x4A 80 columns, 0x84 24, 0x85 16,
//       0x87 256 KB and bit 7 for a kept buffer (bit 0 kept), cursor shape
//       0x0607 (scaled: 0Dh-0Eh) at 0, 0; any other mode is a graphics mode
//   01h cursor shape: CH start, CL end into data area 0x61/0x60; the CRTC's
//       0Ah/0Bh get them through the VGA BIOS's cursor emulation (a CGA
//       cursor of an 8-line cell scaled to the cell height, 0x85), unless bit
//       0 of 0x87 turns it off; start bits 5-6 = 01 (invisible) write 1Eh, 00h
//   02h cursor position: BH page, DH row, DL column
//   06h scroll window up: AL lines (0 blanks it), BH fill attribute,
//       CH,CL top left, DH,DL bottom right
//   08h character and attribute at the cursor: AH attribute, AL character
//   10h AL=03h blink: BL 0 attribute bit 7 the background's intensity, 1
//       blink (attribute mode control bit 3, data area 0x65 bit 5)
//   11h character generator: AL=00h a font from ES:BP (the table: CX glyphs
//       from character DX, BH bytes each) into character map BL; 01h, 02h,
//       04h the ROM's 8x14, 8x8 and 8x16 fonts into map BL; 10h, 11h, 12h,
//       14h the same, then CRTC 09h cells of the font's height and the rows
//       that 400 lines hold (data area 0x84 and 0x85), the vertical display
//       end and the cursor registers as they were (DOSBox's VGA BIOS); 03h
//       BL into the character map select register
//   0Fh current mode: AL mode, AH columns, BH page
// Other functions leave the registers unchanged.
// A mode set loads the ROM font of its cells into character map 0.
// Not modelled: AH=12h BL=34h (the emulation bit is the data area's alone),
// scroll down, writing characters, AH=11h's 20h-24h (graphics fonts) and 30h
// (font information), AH=10h but for 03h, pages other than 0 on the display,
// graphics modes' memory (their services act on the text buffer).
#ifndef PC_EMU_BIOS_VIDEO_H
#define PC_EMU_BIOS_VIDEO_H

#include <cstdint>

#include "../pc.h"
#include "vga.h"

namespace emu {

constexpr uint8_t TEXT_MODE = 3;
constexpr uint8_t GRAPHICS_MODE = 0x12;
constexpr uint16_t BLANK_CELL = 0x0720;

// A mode set as INT 10h AH=00h does it, with rows of text and cells
// char_height lines high for the text modes (25 and 16 for mode 3).
void bios_set_mode(Vga &vga, uint8_t *bda, uint8_t mode, bool clear, uint8_t rows = 25,
                   uint8_t char_height = 16);
void bios_set_cursor_position(Vga &vga, uint8_t *bda, uint8_t page, uint8_t row, uint8_t col);
// INT 10h with regs and, for the services that take one, the table at ES:BP
// (nullptr: none); returns true for a mode set (which takes longer).
bool bios_int10(Vga &vga, uint8_t *bda, pc_regs &regs, const uint8_t *table = nullptr);

}  // namespace emu

#endif
