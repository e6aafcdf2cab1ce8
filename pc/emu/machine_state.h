// The machine's state and its own steps, shared by the machine (machine.cpp)
// and its answers to the program's calls (pc_calls.cpp). Nothing else includes it.
#ifndef PC_EMU_MACHINE_STATE_H
#define PC_EMU_MACHINE_STATE_H

#include <algorithm>
#include <cstdint>
#include <vector>

#include "../pc.h"
#include "bios_data.h"
#include "bios_keyboard.h"
#include "clock.h"
#include "dos.h"
#include "kbc.h"
#include "keyboard.h"
#include "machine.h"
#include "pic.h"
#include "vga.h"

namespace emu {

constexpr uint16_t STATUS_PORT = 0x3DA;
constexpr int KEYBOARD_IRQ = 1;
constexpr size_t LOG_RESERVE = 1 << 16;

// How time passes without the program's calls paying for it. The clock moves
// by the cost of each call, but where the program can only be waiting it goes
// on to the next moment that can change what the program reads, in one step:
//
// - The status spin: Input Status 1 read with the same answer
//   STATUS_SPIN_READS times in a row, nothing else between, is a spin on the
//   retrace; the clock goes to the status's next edge, and the read answers
//   as at that edge even where a real clock woke late. A program that reads
//   the status once or twice and acts on it sees no jump. Pinned by
//   MachineTest.RetraceWaitsFromInsideARetrace and
//   LateClock.AWakePastTheRetraceStillShowsTheEdgeThePollSleptTo.
// - The window spin: more than WINDOW_SPIN_CALLS interrupt windows in a row,
//   outside a handler, is a spin on key_down, which only an interrupt can
//   change; the clock goes to the next keyboard byte or frame. A program that
//   tests a run of keys (a window before each) sees no jump. Pinned by
//   MachineTest.ASpinOnTwoKeysSeesAOneFramePressOfEither.
// - Latching a frame ahead: a spin that is to idle across a display start,
//   from within LATCH_AHEAD_DOTS of it (the retrace before) and with no
//   keyboard byte due before it, latches that frame first: nothing can change
//   it by then, and the front end has it a retrace early. Keys typed from then
//   on reach the keyboard at that display start. Pinned by
//   MachineTest.ASpinOnTheRetraceGetsEachFrameFromTheRetraceBeforeItAsItsDisplayStartWouldShowIt,
//   MachineTest.KeysTypedAsAFrameIsHandedOutAheadReachTheKeyboardAtItsDisplayStart,
//   RealClockKeys.ABytePassedOnInASleepBeforeADisplayStartWhoseFrameIsOutWaitsForIt
//   and, for the byte due, RealClockKeys.AFrameIsNotHandedOutAheadOfAByteDueBeforeItsDisplayStart.
// - The short waits: the front end's idle ends the spin's wait. On the real
//   clock a wait shorter than RealClock::MAX_LEAD (the retrace's end) is no
//   sleep: it is answered at once, the clock ahead of the wall clock until the
//   next sleep's deadline (host/run/real_clock.h). Pinned by
//   RealClock.AWaitShorterThanTheLeadIsAnsweredAtOnceAndCaughtUpByTheNextSleep.
constexpr int STATUS_SPIN_READS = 2;
constexpr int WINDOW_SPIN_CALLS = 32;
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
    const pack_table *pack = nullptr;  // the front end's, or none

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

    // A write at B800:offset, wherever the VGA's window and planes send it
    // (beyond the window: the BIOS ROM, or nothing).
    void video_byte(uint32_t offset, uint8_t value) { vga_write_memory(vga, TEXT_BUFFER_ADDRESS + offset, value); }
};

// The machine whose program is running, for the program's calls.
Machine::State &running_machine();

}  // namespace emu

#endif
