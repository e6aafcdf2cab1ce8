// The VGA's blinking in text mode, as the picture shows it: it follows the
// frame number, so a frame's look depends on the frame alone. Read by the
// terminal's cells and the window's picture cache.
#ifndef HOST_RUN_BLINK_H
#define HOST_RUN_BLINK_H

#include "pc/emu/machine.h"

namespace host {

constexpr uint8_t MODE_CONTROL_BLINK = 0x08;  // attribute controller 10h bit 3: bit 7 blinks
constexpr uint8_t ATTR_BLINK = 0x80;
constexpr uint8_t CURSOR_DISABLE = 0x20;      // CRTC 0Ah bit 5
constexpr uint64_t CHAR_BLINK_FRAMES = 16;    // 16 frames shown, 16 hidden
constexpr uint64_t CURSOR_BLINK_FRAMES = 8;   // 8 frames shown, 8 hidden

inline bool blink_enabled(const emu::Frame &f) { return f.mode_control & MODE_CONTROL_BLINK; }
// Blinking characters are hidden in this frame.
inline bool chars_hidden(const emu::Frame &f) { return (f.number / CHAR_BLINK_FRAMES) % 2 == 1; }
// The cursor is hidden in this frame by its blink.
inline bool cursor_blinked_off(const emu::Frame &f) { return (f.number / CURSOR_BLINK_FRAMES) % 2 == 1; }

}  // namespace host

#endif
