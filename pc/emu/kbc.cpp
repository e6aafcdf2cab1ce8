/*
 * Gates the keyboard with two flags that kbc_receive sets together: a read of 0x60 clears
 * output_full, and only after that can a pulse on 0x61 clear awaiting_ack and so make kbc_ready
 * true.
 */
#include "kbc.h"

namespace emu {

constexpr uint8_t STATUS_OUTPUT_FULL = 0x01;
constexpr uint8_t STATUS_IDLE = 0x14;  // system flag, keyboard enabled

void kbc_init(Kbc &kbc) {
    kbc.output = 0;
    kbc.output_full = kbc.awaiting_ack = kbc.ack_high = false;
    kbc.port_b = 0;
    kbc.ack_pulses = 0;
}

bool kbc_ready(const Kbc &kbc) { return !kbc.awaiting_ack; }

void kbc_receive(Kbc &kbc, uint8_t byte) {
    kbc.output = byte;
    kbc.output_full = true;
    kbc.awaiting_ack = true;
}

bool kbc_in(Kbc &kbc, uint16_t port, uint8_t &value) {
    switch (port) {
    case 0x60:
        value = kbc.output;
        kbc.output_full = false;
        return true;
    case 0x64: value = STATUS_IDLE | (kbc.output_full ? STATUS_OUTPUT_FULL : 0); return true;
    case 0x61: value = kbc.port_b; return true;
    default: return false;
    }
}

bool kbc_out(Kbc &kbc, uint16_t port, uint8_t value) {
    switch (port) {
    case 0x60:
    case 0x64: return true;
    case 0x61: {
        bool high = value & PORT_B_ACK;
        // Only the change from 1 to 0 counts: 0x80 then 0x00 is one pulse, a second 0x00 none. A
        // pulse before the byte is read is counted but leaves awaiting_ack set.
        if (kbc.ack_high && !high) {
            ++kbc.ack_pulses;
            if (kbc.awaiting_ack && !kbc.output_full) kbc.awaiting_ack = false;
        }
        kbc.ack_high = high;
        kbc.port_b = value;
        return true;
    }
    default: return false;
    }
}

}  // namespace emu
