// The keyboard controller (8042): the byte the keyboard sent, its status, and
// the acknowledge bit of port 0x61. The keyboard itself is keyboard.h.
//
// Ports modelled:
//   0x60  read: the last byte the keyboard sent (clears "output buffer full");
//         writes (keyboard commands) are taken and ignored
//   0x64  read: status, bit 0 output buffer full, bit 2 system flag, bit 4
//         keyboard enabled; writes (controller commands) are taken and ignored
//   0x61  system control port B, stored and read back; bit 7 set then cleared
//         is the acknowledge pulse
// The controller takes the keyboard's next byte into its output buffer (the
// machine raises IRQ 1) only once the previous one has been read from 0x60 and
// acknowledged by the pulse; until then the keyboard holds its bytes.
// Not modelled: controller commands and the keyboard's replies (LED, typematic
// settings), the other bits of port 0x61 (speaker, refresh toggle), scan code
// translation (bytes arrive in set 1), the auxiliary (mouse) port.
#ifndef PC_EMU_KBC_H
#define PC_EMU_KBC_H

#include <cstddef>
#include <cstdint>

namespace emu {

constexpr uint8_t PORT_B_ACK = 0x80;

struct Kbc {
    uint8_t output;           // the byte at port 0x60
    bool output_full;         // a byte is loaded and not yet read
    bool awaiting_ack;        // a byte was loaded and not yet acknowledged
    bool ack_high;            // port 0x61 bit 7 was written as 1
    uint8_t port_b;
    size_t ack_pulses;
};

void kbc_init(Kbc &kbc);
// Whether the controller can take the keyboard's next byte.
bool kbc_ready(const Kbc &kbc);
// The keyboard sends a byte: it is at port 0x60 until the next.
void kbc_receive(Kbc &kbc, uint8_t byte);
bool kbc_in(Kbc &kbc, uint16_t port, uint8_t &value);
bool kbc_out(Kbc &kbc, uint16_t port, uint8_t value);

}  // namespace emu

#endif
