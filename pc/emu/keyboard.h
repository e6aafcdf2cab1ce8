// The keyboard: the scan-code bytes a front end types, waiting to be sent to
// the controller one at a time, each once the controller has taken the last,
// no sooner than one byte time (KEYBOARD_BYTE_DOTS) after it, and no sooner
// than the machine holds the keyboard to (keyboard_hold).
//
// A real keyboard cannot be typed faster than it sends; a front end can (a
// flood of host events, a paste). Once more than BACKLOG_BYTES wait, what
// waits is coalesced by whole key events (a code with its prefix, Pause's E1
// and its two codes), judged against what the receiver keeps of each key (1
// after a make, 0 after a break), so that keys typed after the flood are sent
// soon:
//   - an event that changes nothing the receiver keeps (a repeat of a key
//     already down, a break of a key already up, a prefix without its code)
//     goes, anywhere in the queue;
//   - then, oldest first, a press of keys up together with the release that
//     brings them up again, with nothing between touching them (a tap, Pause's
//     two halves), until the backlog is back to BACKLOG_BYTES.
// A release is never dropped without its press, so no key is left down that
// was let go; the rest of an event partly sent, and an event whose last bytes
// are still to come, are kept. When the receiver changes (a new handler on the
// keyboard's interrupt) what it keeps is unknown until a byte for the key
// reaches it, so nothing of that key counts as a repeat before then. A backlog
// that coalescing cannot bring under the limit (only made-up byte sequences
// do) is coalesced again once it has doubled, so a byte costs the same time
// however long the backlog.
// Not modelled: the real keyboard's 16-byte buffer and its overrun code, its
// own typematic repeat (front ends send repeats as bytes), keyboard commands
// and their replies.
#ifndef PC_EMU_KEYBOARD_H
#define PC_EMU_KEYBOARD_H

#include <cstddef>
#include <cstdint>
#include <deque>

namespace emu {

constexpr size_t BACKLOG_BYTES = 64;  // 64 ms of sending
constexpr int KEY_INDICES = 128;      // a byte with bit 7 cleared
constexpr uint8_t KEY_UNKNOWN = 2;    // in Keyboard::down: no byte for the key since the receiver changed

struct Keyboard {
    std::deque<uint8_t> waiting;
    uint8_t down[KEY_INDICES];  // as the receiver keeps it: 1 after a make, 0 after a break, or KEY_UNKNOWN
    int prefix_sent;            // bytes still to come of an event partly sent
    size_t stuck;               // what the last coalescing could not bring under the limit, or 0
    uint64_t next_send_at;
};

void keyboard_init(Keyboard &keyboard);
// Bytes from the front end, in order; coalesced when the backlog is too long.
void keyboard_type(Keyboard &keyboard, const uint8_t *bytes, size_t count);
// The keyboard's interrupt leads to a new handler.
void keyboard_receiver_changed(Keyboard &keyboard);
// No byte is sent before dot time `until`.
void keyboard_hold(Keyboard &keyboard, uint64_t until);
// When the next byte may be sent, or NEVER while none waits.
uint64_t keyboard_next_send(const Keyboard &keyboard);
// Takes the next waiting byte, sent at time now.
uint8_t keyboard_send(Keyboard &keyboard, uint64_t now);

}  // namespace emu

#endif
