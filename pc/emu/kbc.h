// The keyboard and its controller: scan-code bytes from the front end, sent to
// the program one at a time, and the acknowledge bit of port 0x61.
//
// Ports modelled:
//   0x60  read: the last byte the keyboard sent (clears "output buffer full");
//         writes (keyboard commands) are taken and ignored
//   0x64  read: status, bit 0 output buffer full, bit 2 system flag, bit 4
//         keyboard enabled; writes (controller commands) are taken and ignored
//   0x61  system control port B, stored and read back; bit 7 set then cleared
//         is the acknowledge pulse
// A queued byte is loaded into the output buffer (raising IRQ 1) once the
// previous byte has been read from 0x60 and acknowledged by the pulse, and no
// sooner than one byte time (KEYBOARD_BYTE_DOTS) after the previous one.
// Not modelled: controller commands and the keyboard's replies (LED, typematic
// settings), the other bits of port 0x61 (speaker, refresh toggle), scan code
// sets 2 and 3, the keyboard's own repeat (front ends send repeats as bytes).
#ifndef PC_EMU_KBC_H
#define PC_EMU_KBC_H

#include <cstddef>
#include <cstdint>

namespace emu {

constexpr size_t KBC_QUEUE_BYTES = 4096;
constexpr uint8_t PORT_B_ACK = 0x80;

struct Kbc {
    uint8_t queue[KBC_QUEUE_BYTES];
    size_t head, count;
    uint8_t output;           // the byte at port 0x60
    bool output_full;         // a byte is loaded and not yet read
    bool awaiting_ack;        // a byte was loaded and not yet acknowledged
    bool ack_high;            // port 0x61 bit 7 was written as 1
    uint8_t port_b;
    uint64_t next_load_at;    // earliest time for the next byte
    size_t dropped;           // bytes lost to a full queue
    size_t ack_pulses;
};

void kbc_init(Kbc &kbc);
void kbc_queue(Kbc &kbc, const uint8_t *bytes, size_t count);
// When the next byte will be loaded, or NEVER while none can be.
uint64_t kbc_next_load(const Kbc &kbc);
// Loads the next byte when its time has come; true when a byte (an IRQ 1) was loaded.
bool kbc_tick(Kbc &kbc, uint64_t now);
bool kbc_in(Kbc &kbc, uint16_t port, uint8_t &value);
bool kbc_out(Kbc &kbc, uint16_t port, uint8_t value);

}  // namespace emu

#endif
