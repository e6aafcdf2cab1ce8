// The machine's answers to pc/pc.h: each of the program's calls begun (a
// pending interrupt delivered first), charged its cost, done on the devices
// and recorded in the access log, through one helper.
#include <cstdint>
#include <cstring>

#include "../pc.h"
#include "bios_video.h"
#include "machine_state.h"

namespace emu {
namespace {

using State = Machine::State;

// A call's cost known only once it is done (Done::cost), charged after it.
constexpr uint64_t COST_WHEN_DONE = UINT64_MAX;

// What a call leaves in the access log, and what it was for the spin rules
// (machine_state.h).
struct Done {
    LogEntry::Kind kind;
    uint16_t port;
    uint32_t value;
    uint16_t bx = 0, cx = 0, dx = 0;
    uint64_t cost = 0;  // for a call of COST_WHEN_DONE
    LastCall call = CALL_OTHER;
    bool logged = true;
};

// One call of the program's: begun, charged `cost`, then `work` done on the
// machine, which says what it was.
template <typename Work>
void call(uint64_t cost, Work work) {
    State &s = running_machine();
    s.begin_call();
    if (cost != COST_WHEN_DONE) s.charge(cost);
    const Done done = work(s);
    if (done.logged) s.record(done.kind, done.port, done.value, done.bx, done.cx, done.dx);
    if (cost == COST_WHEN_DONE) s.charge(done.cost);
    s.last_call = done.call;
}

// The status read of a spin on it answers as at the status's next edge, to
// which the clock goes; a real clock may wake late, but the spin would have
// seen the edge itself.
uint64_t status_read_time(State &s) {
    const bool spinning = s.last_call == CALL_STATUS_READ && s.repeats >= STATUS_SPIN_READS;
    const uint64_t edge = vga_next_status_edge(s.last_status_read_at);
    if (!spinning || edge <= s.now) return s.now;
    const uint64_t until = s.spin_until(edge);
    s.deliver_pending();
    return s.last_call == CALL_STATUS_READ ? std::min(s.now, until) : s.now;
}

}  // namespace
}  // namespace emu

using emu::Done;
using emu::LogEntry;
using emu::State;
using emu::call;

uint8_t pc_inb(uint16_t port) {
    uint8_t value = 0;
    call(emu::PORT_ACCESS_DOTS, [&](State &s) {
        const bool polling = port == emu::STATUS_PORT;
        value = s.port_in(port, polling ? emu::status_read_time(s) : s.now);
        if (polling) {
            const bool same = s.last_call == emu::CALL_STATUS_READ && value == s.last_status;
            s.repeats = same ? s.repeats + 1 : 1;
            s.last_status = value;
            s.last_status_read_at = s.now;
        }
        return Done{LogEntry::PORT_IN, port, value, 0, 0, 0, 0, polling ? emu::CALL_STATUS_READ : emu::CALL_OTHER};
    });
    return value;
}

void pc_outb(uint16_t port, uint8_t value) {
    call(emu::PORT_ACCESS_DOTS, [&](State &s) {
        s.port_out(port, value);
        return Done{LogEntry::PORT_OUT, port, value};
    });
}

void pc_outw(uint16_t port, uint16_t value) {
    call(emu::PORT_ACCESS_DOTS, [&](State &s) {
        s.port_out(port, uint8_t(value));
        s.port_out(uint16_t(port + 1), uint8_t(value >> 8));
        return Done{LogEntry::PORT_OUTW, port, value};
    });
}

void pc_video_copy(uint16_t dst, far_ref src, uint16_t cells) {
    const uint64_t cost = (uint64_t(cells) + emu::VIDEO_COPY_CELLS_PER_DOT - 1) / emu::VIDEO_COPY_CELLS_PER_DOT;
    call(cost, [&](State &s) {
        const uint8_t *from = reinterpret_cast<const uint8_t *>(src);
        const uint32_t bytes = uint32_t(cells) * 2;
        if (uint32_t(dst) + bytes <= emu::TEXT_BUFFER_BYTES && emu::vga_text_writes_plain(s.vga)) {
            std::memcpy(s.vga.text + dst, from, bytes);
        } else {
            for (uint32_t i = 0; i < bytes; ++i) s.video_byte(uint16_t(dst + i), from[i]);
        }
        return Done{LogEntry::VIDEO_COPY, dst, cells};
    });
}

void pc_video_write_byte(uint16_t offset, uint8_t value) {
    call(emu::VIDEO_WRITE_DOTS, [&](State &s) {
        s.video_byte(offset, value);
        return Done{LogEntry::VIDEO_BYTE, offset, value};
    });
}

uint8_t pc_bios_data_byte(uint16_t offset) {
    uint8_t value = 0;
    call(emu::BIOS_DATA_READ_DOTS, [&](State &s) {
        value = offset < emu::BIOS_DATA_BYTES ? s.bda[offset] : 0;
        return Done{LogEntry::BIOS_DATA_READ, offset, value};
    });
    return value;
}

// Logged with the registers as the program passed them; a mode set costs more.
void pc_int10_table(struct pc_regs *regs, far_ref table) {
    call(emu::COST_WHEN_DONE, [&](State &s) {
        Done done{LogEntry::BIOS_INT10, 0x10, regs->ax, regs->bx, regs->cx, regs->dx};
        const uint8_t *bytes = reinterpret_cast<const uint8_t *>(table);
        done.cost = emu::bios_int10(s.vga, s.bda, *regs, bytes) ? emu::MODE_SET_DOTS : emu::INT10_DOTS;
        return done;
    });
}

void pc_int10(struct pc_regs *regs) { pc_int10_table(regs, 0); }

pc_vector pc_get_vector(uint8_t vector) {
    pc_vector value = 0;
    call(emu::DOS_CALL_DOTS, [&](State &s) {
        value = s.dos.vectors[vector];
        return Done{LogEntry::DOS_GET_VECTOR, vector, value};
    });
    return value;
}

void pc_set_vector(uint8_t vector, pc_vector value) {
    call(emu::DOS_CALL_DOTS, [&](State &s) {
        s.dos.vectors[vector] = value;
        if (vector == emu::PIC_VECTOR_BASE + emu::KEYBOARD_IRQ) emu::keyboard_receiver_changed(s.keyboard);
        return Done{LogEntry::DOS_SET_VECTOR, vector, value};
    });
}

// No call to the machine: the address of a handler the program has.
pc_vector pc_handler_vector(pc_handler body) { return emu::dos_handler_vector(emu::running_machine().dos, body); }

int16_t pc_write_stdout(const char *text, uint16_t length) {
    int16_t written = 0;
    call(emu::DOS_CALL_DOTS, [&](State &s) {
        written = emu::dos_write_stdout(s.dos, text, length);
        return Done{LogEntry::STDOUT_WRITE, 1, uint32_t(int32_t(written)), length};
    });
    return written;
}

// Not logged; a spin on it waits for an interrupt (machine_state.h).
void pc_interrupt_window(void) {
    call(emu::INTERRUPT_WINDOW_DOTS, [&](State &s) {
        s.repeats = s.last_call == emu::CALL_WINDOW ? s.repeats + 1 : 1;
        if (s.repeats > emu::WINDOW_SPIN_CALLS && !s.in_handler) s.spin_until(emu::NEVER);
        s.deliver_pending();
        Done done{};
        done.call = emu::CALL_WINDOW;
        done.logged = false;
        return done;
    });
}
