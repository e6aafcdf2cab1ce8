// The BIOS data area (segment 0x40, 256 bytes): the offsets the BIOS models use.
#ifndef PC_EMU_BIOS_DATA_H
#define PC_EMU_BIOS_DATA_H

#include <cstdint>

namespace emu {

constexpr int BIOS_DATA_BYTES = 256;

enum : uint16_t {
    BDA_SHIFT_FLAGS = 0x17,       // bit 0 right shift, 1 left shift, 2 ctrl, 3 alt,
                                  // 4 scroll lock, 5 num lock, 6 caps lock, 7 insert on
    BDA_SHIFT_FLAGS_2 = 0x18,     // bit 0 left ctrl, 1 left alt, 2 SysRq, 3 paused,
                                  // 4 scroll, 5 num, 6 caps, 7 insert held
    BDA_KEYBOARD_HEAD = 0x1A,     // word: offset of the next key to read
    BDA_KEYBOARD_TAIL = 0x1C,     // word: offset where the next key goes
    BDA_KEYBOARD_BUFFER = 0x1E,   // 16 words
    BDA_VIDEO_MODE = 0x49,
    BDA_COLUMNS = 0x4A,           // word
    BDA_PAGE_SIZE = 0x4C,         // word
    BDA_PAGE_START = 0x4E,        // word
    BDA_CURSOR_POSITIONS = 0x50,  // 8 words: column, row of each page
    BDA_CURSOR_END = 0x60,
    BDA_CURSOR_START = 0x61,
    BDA_ACTIVE_PAGE = 0x62,
    BDA_CRTC_BASE = 0x63,         // word
    BDA_MODE_SELECT = 0x65,       // the CGA mode select value: bit 5 blink
    BDA_BREAK_FLAG = 0x71,        // bit 7: Ctrl-Break seen
    BDA_RESET_FLAG = 0x72,        // word: 0x1234 for a warm boot
    BDA_BUFFER_START = 0x80,      // word
    BDA_BUFFER_END = 0x82,        // word
    BDA_ROWS_LESS_ONE = 0x84,
    BDA_CHAR_HEIGHT = 0x85,       // word
    BDA_VIDEO_CONTROL = 0x87,     // bit 0 cursor emulation off, 3 the VGA inactive,
                                  // 5-6 video memory (3: 256 KB), 7 buffer kept by the mode set
    BDA_KEYBOARD_FLAGS_3 = 0x96,  // bit 0 E1 seen, 1 E0 seen, 2 right ctrl, 3 right alt, 4 101-key
    BDA_KEYBOARD_LEDS = 0x97,     // bit 0 scroll, 1 num, 2 caps
};

inline uint16_t bda_word(const uint8_t *bda, uint16_t offset) {
    return uint16_t(bda[offset] | bda[offset + 1] << 8);
}
inline void bda_set_word(uint8_t *bda, uint16_t offset, uint16_t value) {
    bda[offset] = uint8_t(value);
    bda[offset + 1] = uint8_t(value >> 8);
}

}  // namespace emu

#endif
