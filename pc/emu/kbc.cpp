#include "kbc.h"

#include "clock.h"

namespace emu {

constexpr uint8_t STATUS_OUTPUT_FULL = 0x01;
constexpr uint8_t STATUS_IDLE = 0x14;  // system flag, keyboard enabled

void kbc_init(Kbc &kbc) {
    kbc.head = kbc.count = 0;
    kbc.output = 0;
    kbc.output_full = kbc.awaiting_ack = kbc.ack_high = false;
    kbc.port_b = 0;
    kbc.next_load_at = 0;
    kbc.dropped = kbc.ack_pulses = 0;
}

void kbc_queue(Kbc &kbc, const uint8_t *bytes, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        if (kbc.count == KBC_QUEUE_BYTES) {
            ++kbc.dropped;
            continue;
        }
        kbc.queue[(kbc.head + kbc.count++) % KBC_QUEUE_BYTES] = bytes[i];
    }
}

uint64_t kbc_next_load(const Kbc &kbc) {
    if (kbc.count == 0 || kbc.awaiting_ack) return NEVER;
    return kbc.next_load_at;
}

bool kbc_tick(Kbc &kbc, uint64_t now) {
    if (kbc_next_load(kbc) > now) return false;
    kbc.output = kbc.queue[kbc.head];
    kbc.head = (kbc.head + 1) % KBC_QUEUE_BYTES;
    --kbc.count;
    kbc.output_full = true;
    kbc.awaiting_ack = true;
    kbc.next_load_at = now + KEYBOARD_BYTE_DOTS;
    return true;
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
