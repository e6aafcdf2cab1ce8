// The machine: wires the devices together, keeps the clock, latches the
// frames, delivers the keyboard interrupt and answers pc/pc.h.
#include "machine.h"

#include <algorithm>
#include <cstring>

#include "../pc.h"
#include "bios_data.h"
#include "bios_keyboard.h"
#include "bios_video.h"
#include "clock.h"
#include "dos.h"
#include "kbc.h"
#include "keyboard.h"
#include "pic.h"
#include "vga.h"

namespace emu {

constexpr uint16_t STATUS_PORT = 0x3DA;
constexpr int KEYBOARD_IRQ = 1;
constexpr size_t LOG_RESERVE = 1 << 16;
// A poll is taken to be a spin loop once it has had the same answer this many
// times in a row with nothing else between: only then may the clock jump. A
// program that reads the status once or twice and acts on it sees no jump,
// nor does one that tests a run of keys (an interrupt window before each).
constexpr int STATUS_SPIN_READS = 2;
constexpr int WINDOW_SPIN_CALLS = 32;
// How far ahead of its display start a frame may be latched: from the start of
// the retrace before it, where a program paced by the retrace has done its
// work and spins again.
constexpr uint64_t LATCH_AHEAD_DOTS = (LINES_PER_FRAME - RETRACE_START_LINE) * DOTS_PER_LINE;

// What the previous pc_* call was, for telling a poll that keeps getting the
// same answer.
enum LastCall : uint8_t { CALL_OTHER, CALL_STATUS_READ, CALL_WINDOW };

struct Machine::State {
    explicit State(FrontEnd &fe) : front_end(fe) {}

    FrontEnd &front_end;
    Vga vga;
    Pic pic;
    Kbc kbc;
    Keyboard keyboard;
    Dos dos;
    BiosKeyboard bios_keyboard;
    uint8_t bda[BIOS_DATA_BYTES] = {};
    Frame frame;

    uint64_t now = 0;
    uint64_t next_frame_at = 0;
    uint64_t frames = 0;
    uint64_t last_status_read_at = 0;
    uint8_t last_status = 0;
    int repeats = 0;  // calls in a row of the same kind (and, for reads, answer)
    LastCall last_call = CALL_OTHER;
    bool off = false;
    bool in_handler = false;
    bool logging = true;
    bool idling = false;             // inside the front end's idle
    std::vector<uint8_t> typed;      // bytes typed during it
    std::vector<LogEntry> log;

    void record(LogEntry::Kind kind, uint16_t port, uint32_t value, uint16_t bx = 0, uint16_t cx = 0,
                uint16_t dx = 0) {
        if (logging) log.push_back(LogEntry{kind, now, port, value, bx, cx, dx});
    }

    // The next frame, at its display start or ahead of it. Keys typed from
    // here on reach the keyboard no sooner than that start, as they would
    // have, had the frame been latched there.
    void latch() {
        vga_latch(vga, frame);
        frame.number = frames++;
        frame.starts_at = next_frame_at;
        next_frame_at += DOTS_PER_FRAME;
        keyboard_hold(keyboard, frame.starts_at);
        front_end.frame(frame);
    }

    // Idling across the next display start, the machine latches its frame
    // now if nothing can change it by then: only an interrupt runs code in a
    // spin, and no keyboard byte is due before that start.
    bool may_latch_ahead(uint64_t until) const {
        return until > next_frame_at && next_frame_at - now <= LATCH_AHEAD_DOTS && next_key_byte() >= next_frame_at;
    }

    // A spin's wait for `until` (NEVER: for an interrupt), cut short by a
    // keyboard byte or a display start still to be latched. Returns the
    // moment it waited for.
    uint64_t spin_until(uint64_t until) {
        if (may_latch_ahead(until)) {
            latch();
            check_power();
        }
        const uint64_t wait = std::min(until, next_outside_event());
        idle_until(wait);
        return wait;
    }

    // When the keyboard's next byte reaches the controller, or NEVER.
    uint64_t next_key_byte() const { return kbc_ready(kbc) ? keyboard_next_send(keyboard) : NEVER; }

    void keyboard_tick() {
        if (next_key_byte() > now) return;
        kbc_receive(kbc, keyboard_send(keyboard, now));
        pic_raise(pic, KEYBOARD_IRQ);
    }

    void advance_to(uint64_t t) {
        while (next_frame_at <= t) {
            now = std::max(now, next_frame_at);
            keyboard_tick();
            latch();
        }
        now = std::max(now, t);
        keyboard_tick();
    }

    void check_power() const {
        if (off) throw PowerOff{};
    }

    void charge(uint64_t cost) {
        advance_to(std::max(now, front_end.now(now + cost)));
        check_power();
    }

    // The next moment at which a keyboard byte or a frame can change anything.
    uint64_t next_outside_event() const { return std::min(next_frame_at, next_key_byte()); }

    // Bytes typed while the front end idles reach the keyboard at the moment
    // it woke, not when the wait began, so that they keep their spacing.
    void idle_until(uint64_t until) {
        if (until <= now) return;
        idling = true;
        const uint64_t reached = front_end.idle(now, until);
        idling = false;
        advance_to(std::max(now, reached));
        type(typed.data(), typed.size());
        typed.clear();
        check_power();
    }

    void type(const uint8_t *bytes, size_t count) {
        if (count == 0) return;
        keyboard_type(keyboard, bytes, count);
        keyboard_tick();
    }

    void begin_call() {
        check_power();
        deliver_pending();
    }

    void deliver_pending() {
        if (in_handler || !pic.request) return;
        int irq = pic_pending(pic);
        if (irq == NO_IRQ) return;
        pic_acknowledge(pic, irq);
        uint8_t vector = uint8_t(PIC_VECTOR_BASE + irq);
        pc_vector target = dos.vectors[vector];
        record(LogEntry::IRQ, vector, target);
        last_call = CALL_OTHER;  // whatever the program polls may have changed
        repeats = 0;
        in_handler = true;
        struct Unmask {
            bool &flag;
            ~Unmask() { flag = false; }
        } unmask{in_handler};
        charge(IRQ_ENTRY_DOTS);
        if (irq == KEYBOARD_IRQ && target == BIOS_KEYBOARD_VECTOR) {
            bios_int9();
        } else if (pc_handler body = dos_handler_at(dos, target)) {
            body();
        }
        // Any other vector leads into code the model does not have: the
        // interrupt is taken and never ended, as a handler without EOI would.
    }

    // One byte through the BIOS's handler: read, treat, acknowledge, EOI.
    void bios_keyboard_one_byte() {
        uint8_t byte;
        kbc_in(kbc, 0x60, byte);
        bios_keyboard_byte(bios_keyboard, bda, byte);
        kbc_out(kbc, 0x61, kbc.port_b | PORT_B_ACK);
        kbc_out(kbc, 0x61, kbc.port_b & ~PORT_B_ACK);
        pic_eoi(pic);
        if (bios_keyboard.rebooted) off = true;
        check_power();
    }

    // The BIOS's INT 9. In its pause loop it takes further keyboard
    // interrupts until a key ends the pause.
    void bios_int9() {
        bios_keyboard_one_byte();
        while (bios_keyboard_paused(bda)) {
            spin_until(NEVER);
            if (pic_pending(pic) == KEYBOARD_IRQ) {
                pic_acknowledge(pic, KEYBOARD_IRQ);
                bios_keyboard_one_byte();
            }
        }
    }

    uint8_t port_in(uint16_t port, uint64_t at) {
        uint8_t value = 0xFF;
        if (!vga_in(vga, port, at, value) && !kbc_in(kbc, port, value) && !pic_in(pic, port, value)) {
            record(LogEntry::UNKNOWN_PORT, port, 0xFF);
        }
        return value;
    }

    void port_out(uint16_t port, uint8_t value) {
        if (!vga_out(vga, port, value) && !kbc_out(kbc, port, value) && !pic_out(pic, port, value)) {
            record(LogEntry::UNKNOWN_PORT, port, value);
        }
    }

    void video_byte(uint32_t offset, uint8_t value) {
        if (offset < TEXT_BUFFER_BYTES) vga.text[offset] = value;  // beyond: the BIOS ROM
    }
};

namespace {

Machine::State *current = nullptr;

Machine::State &machine() { return *current; }

void apply_start(Machine::State &s, const StartState &start) {
    switch (start.mode) {
    case StartState::TEXT_80x25: bios_set_mode(s.vga, s.bda, TEXT_MODE, true); break;
    case StartState::TEXT_80x50: bios_set_mode(s.vga, s.bda, TEXT_MODE, true, 50, 8); break;
    case StartState::GRAPHICS: bios_set_mode(s.vga, s.bda, GRAPHICS_MODE, true); break;
    }
    if (!start.screen.empty()) {
        std::memcpy(s.vga.text, start.screen.data(), std::min<size_t>(start.screen.size(), TEXT_BUFFER_BYTES));
    }
    bios_set_cursor_position(s.vga, s.bda, 0, start.cursor_row, start.cursor_col);
    if (start.cursor_attr >= 0) {
        uint32_t cell = uint32_t(start.cursor_row * bda_word(s.bda, BDA_COLUMNS) + start.cursor_col);
        s.video_byte(cell * 2 + 1, uint8_t(start.cursor_attr));
    }
    for (uint8_t c : start.type_ahead) bios_buffer_put(s.bda, bios_key_for_ascii(c));
}

}  // namespace

Machine::Machine(const StartState &start, FrontEnd &front_end) : state_(new State(front_end)) {
    State &s = *state_;
    vga_init(s.vga);
    pic_init(s.pic);
    kbc_init(s.kbc);
    keyboard_init(s.keyboard);
    dos_init(s.dos, start.stdout_fails);
    bios_keyboard_init(s.bios_keyboard, s.bda);
    apply_start(s, start);
    s.log.reserve(LOG_RESERVE);
}

Machine::~Machine() {
    if (current == state_.get()) current = nullptr;
}

int Machine::run(int (*entry)()) {
    State *previous = current;
    current = state_.get();
    int status;
    try {
        state_->advance_to(state_->now);
        state_->check_power();
        status = entry() & 0xFF;
    } catch (const PowerOff &) {
        status = RUN_POWERED_OFF;
    }
    current = previous;
    return status;
}

void Machine::power_off() { state_->off = true; }
bool Machine::powered_off() const { return state_->off; }
void Machine::key_bytes(const uint8_t *bytes, size_t count) {
    State &s = *state_;
    if (s.idling) s.typed.insert(s.typed.end(), bytes, bytes + count);
    else s.type(bytes, count);
}
bool Machine::keyboard_idle() const {
    return keyboard_next_send(state_->keyboard) == NEVER && kbc_ready(state_->kbc);
}
void Machine::set_logging(bool on) { state_->logging = on; }
const std::vector<uint8_t> &Machine::stdout_bytes() const { return state_->dos.stdout_bytes; }
const std::vector<LogEntry> &Machine::log() const { return state_->log; }
uint64_t Machine::dots() const { return state_->now; }
uint64_t Machine::frame_number() const { return state_->frames; }
const uint8_t *Machine::text_buffer() const { return state_->vga.text; }
uint8_t Machine::bios_data(uint16_t offset) const { return offset < BIOS_DATA_BYTES ? state_->bda[offset] : 0; }
std::vector<uint16_t> Machine::bios_keyboard_keys() const { return bios_buffer_keys(state_->bda); }
std::vector<uint8_t> Machine::bios_keyboard_buffer() const {
    std::vector<uint8_t> ascii;
    for (uint16_t key : bios_keyboard_keys()) ascii.push_back(uint8_t(key));
    return ascii;
}
uint32_t Machine::vector(uint8_t number) const { return state_->dos.vectors[number]; }
bool Machine::rebooted() const { return state_->bios_keyboard.rebooted; }
bool Machine::break_seen() const { return state_->bios_keyboard.break_seen; }
bool Machine::paused() const { return bios_keyboard_paused(state_->bda); }
int Machine::print_screens() const { return state_->bios_keyboard.print_screens; }
size_t Machine::ack_pulses() const { return state_->kbc.ack_pulses; }

}  // namespace emu

using emu::LogEntry;
using emu::machine;

uint8_t pc_inb(uint16_t port) {
    emu::Machine::State &s = machine();
    s.begin_call();
    s.charge(emu::PORT_ACCESS_DOTS);
    bool polling = port == emu::STATUS_PORT;
    bool spinning = polling && s.last_call == emu::CALL_STATUS_READ && s.repeats >= emu::STATUS_SPIN_READS;
    uint64_t read_at = s.now;
    if (spinning) {
        // The same answer until the next edge: let the clock go there. A real
        // clock may wake late; the spin would have seen the edge itself.
        uint64_t edge = emu::vga_next_status_edge(s.last_status_read_at);
        if (edge > s.now) {
            uint64_t until = s.spin_until(edge);
            s.deliver_pending();
            read_at = s.last_call == emu::CALL_STATUS_READ ? std::min(s.now, until) : s.now;
        }
    }
    uint8_t value = s.port_in(port, read_at);
    s.record(LogEntry::PORT_IN, port, value);
    if (polling) {
        bool same = s.last_call == emu::CALL_STATUS_READ && value == s.last_status;
        s.repeats = same ? s.repeats + 1 : 1;
        s.last_status = value;
        s.last_status_read_at = s.now;
    }
    s.last_call = polling ? emu::CALL_STATUS_READ : emu::CALL_OTHER;
    return value;
}

void pc_outb(uint16_t port, uint8_t value) {
    emu::Machine::State &s = machine();
    s.begin_call();
    s.charge(emu::PORT_ACCESS_DOTS);
    s.port_out(port, value);
    s.record(LogEntry::PORT_OUT, port, value);
    s.last_call = emu::CALL_OTHER;
}

void pc_outw(uint16_t port, uint16_t value) {
    emu::Machine::State &s = machine();
    s.begin_call();
    s.charge(emu::PORT_ACCESS_DOTS);
    s.port_out(port, uint8_t(value));
    s.port_out(uint16_t(port + 1), uint8_t(value >> 8));
    s.record(LogEntry::PORT_OUTW, port, value);
    s.last_call = emu::CALL_OTHER;
}

void pc_video_copy(uint16_t dst, far_ref src, uint16_t cells) {
    emu::Machine::State &s = machine();
    s.begin_call();
    s.charge((uint64_t(cells) + emu::VIDEO_COPY_CELLS_PER_DOT - 1) / emu::VIDEO_COPY_CELLS_PER_DOT);
    const uint8_t *from = reinterpret_cast<const uint8_t *>(src);
    uint32_t bytes = uint32_t(cells) * 2;
    if (uint32_t(dst) + bytes <= emu::TEXT_BUFFER_BYTES) {
        std::memcpy(s.vga.text + dst, from, bytes);
    } else {
        for (uint32_t i = 0; i < bytes; ++i) s.video_byte(uint16_t(dst + i), from[i]);
    }
    s.record(LogEntry::VIDEO_COPY, dst, cells);
    s.last_call = emu::CALL_OTHER;
}

void pc_video_write_byte(uint16_t offset, uint8_t value) {
    emu::Machine::State &s = machine();
    s.begin_call();
    s.charge(emu::VIDEO_WRITE_DOTS);
    s.video_byte(offset, value);
    s.record(LogEntry::VIDEO_BYTE, offset, value);
    s.last_call = emu::CALL_OTHER;
}

uint8_t pc_bios_data_byte(uint16_t offset) {
    emu::Machine::State &s = machine();
    s.begin_call();
    s.charge(emu::BIOS_DATA_READ_DOTS);
    uint8_t value = offset < emu::BIOS_DATA_BYTES ? s.bda[offset] : 0;
    s.record(LogEntry::BIOS_DATA_READ, offset, value);
    s.last_call = emu::CALL_OTHER;
    return value;
}

void pc_int10(struct pc_regs *regs) {
    emu::Machine::State &s = machine();
    s.begin_call();
    s.record(LogEntry::BIOS_INT10, 0x10, regs->ax, regs->bx, regs->cx, regs->dx);
    bool mode_set = emu::bios_int10(s.vga, s.bda, *regs);
    s.charge(mode_set ? emu::MODE_SET_DOTS : emu::INT10_DOTS);
    s.last_call = emu::CALL_OTHER;
}

pc_vector pc_get_vector(uint8_t vector) {
    emu::Machine::State &s = machine();
    s.begin_call();
    s.charge(emu::DOS_CALL_DOTS);
    pc_vector value = s.dos.vectors[vector];
    s.record(LogEntry::DOS_GET_VECTOR, vector, value);
    s.last_call = emu::CALL_OTHER;
    return value;
}

void pc_set_vector(uint8_t vector, pc_vector value) {
    emu::Machine::State &s = machine();
    s.begin_call();
    s.charge(emu::DOS_CALL_DOTS);
    s.dos.vectors[vector] = value;
    if (vector == emu::PIC_VECTOR_BASE + emu::KEYBOARD_IRQ) emu::keyboard_receiver_changed(s.keyboard);
    s.record(LogEntry::DOS_SET_VECTOR, vector, value);
    s.last_call = emu::CALL_OTHER;
}

pc_vector pc_handler_vector(pc_handler body) { return emu::dos_handler_vector(machine().dos, body); }

int16_t pc_write_stdout(const char *text, uint16_t length) {
    emu::Machine::State &s = machine();
    s.begin_call();
    s.charge(emu::DOS_CALL_DOTS);
    int16_t written = emu::dos_write_stdout(s.dos, text, length);
    s.record(LogEntry::STDOUT_WRITE, 1, uint32_t(int32_t(written)), length);
    s.last_call = emu::CALL_OTHER;
    return written;
}

void pc_interrupt_window(void) {
    emu::Machine::State &s = machine();
    s.begin_call();
    s.charge(emu::INTERRUPT_WINDOW_DOTS);
    s.repeats = s.last_call == emu::CALL_WINDOW ? s.repeats + 1 : 1;
    if (s.repeats > emu::WINDOW_SPIN_CALLS && !s.in_handler) {
        // Only an interrupt changes what a spin loop reads: wait for one.
        s.spin_until(emu::NEVER);
    }
    s.deliver_pending();
    s.last_call = emu::CALL_WINDOW;
}
