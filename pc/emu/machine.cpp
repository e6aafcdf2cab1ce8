// The machine: wires the devices together, keeps the clock, latches the
// frames and delivers the keyboard interrupt (machine_state.h); its answers to
// pc/pc.h are pc_calls.cpp.
#include "machine.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>

#include "bios_video.h"
#include "machine_state.h"

namespace emu {

namespace {

// Builds a machine from its start state, runs a program's entry function on it, and answers the
// front end's questions from the machine's State. The constructor sets up the devices and then
// applies the start state; run makes the machine current while the entry executes, which is how
// running_machine and running_pack find it. Key bytes come in from the front end, while the
// remaining accessors read the devices' state.
Machine::State *current = nullptr;

// The mode is set first, so that the screen bytes, cursor and attribute land on top of what it
// sets up.
void apply_start(Machine::State &s, const StartState &start) {
    switch (start.mode) {
    case StartState::TEXT_80x25: bios_set_mode(s.vga, s.bda, TEXT_MODE, true); break;
    case StartState::TEXT_80x50: bios_set_mode(s.vga, s.bda, TEXT_MODE, true, 50, 8); break;
    case StartState::GRAPHICS: bios_set_mode(s.vga, s.bda, GRAPHICS_MODE, true); break;
    }
    if (!start.screen.empty()) {
        // A longer screen is cut at the 32768 bytes of the text buffer.
        std::memcpy(s.vga.text, start.screen.data(), std::min<size_t>(start.screen.size(), TEXT_BUFFER_BYTES));
    }
    bios_set_cursor_position(s.vga, s.bda, 0, start.cursor_row, start.cursor_col);
    if (start.cursor_attr >= 0) {
        // Attributes are the odd bytes: with 80 columns, row 2, column 5 is cell 165, so byte 331
        // is written.
        uint32_t cell = uint32_t(start.cursor_row * bda_word(s.bda, BDA_COLUMNS) + start.cursor_col);
        s.video_byte(cell * 2 + 1, uint8_t(start.cursor_attr));
    }
    for (uint8_t c : start.type_ahead) bios_buffer_put(s.bda, bios_key_for_ascii(c));
}

}  // namespace

// Call it only while a machine is current: the pointer is dereferenced unchecked.
Machine::State &running_machine() { return *current; }

Machine::Machine(const StartState &start, FrontEnd &front_end) : state_(new State(front_end)) {
    State &s = *state_;
    if (start.pack) {
        const std::string fault = pack_fault(*start.pack);
        if (!fault.empty()) throw std::invalid_argument("the pack " + fault);
        s.pack = start.pack;
    }
    // The devices are initialised before apply_start, which writes into the VGA and the BIOS data
    // area, type-ahead included.
    vga_init(s.vga);
    pic_init(s.pic);
    kbc_init(s.kbc);
    keyboard_init(s.keyboard);
    dos_init(s.dos, start.stdout_fails);
    bios_keyboard_init(s.bios_keyboard, s.bda);
    apply_start(s, start);
    s.log.reserve(LOG_RESERVE);
}

// Null has two meanings: no machine is current, or its start state gave no pack.
const pack_table *running_pack() { return current ? current->pack : nullptr; }

Machine::~Machine() {
    if (current == state_.get()) current = nullptr;
}

int Machine::run(int (*entry)()) {
    // Kept so that a run started inside another hands the outer machine back when it ends.
    State *previous = current;
    current = state_.get();
    int status;
    try {
        state_->advance_to(state_->now);
        state_->check_power();
        // The mask keeps a program's status apart from RUN_POWERED_OFF: an entry returning -1
        // gives 255.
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
    // During idle the time reached is not known yet, so the bytes are held in typed instead of
    // reaching the keyboard at once.
    if (s.idling) s.typed.insert(s.typed.end(), bytes, bytes + count);
    else s.type(bytes, count);
}
bool Machine::keyboard_idle() const {
    return keyboard_next_send(state_->keyboard) == NEVER && kbc_ready(state_->kbc);
}
void Machine::set_logging(bool on) { state_->logging = on; }
const std::vector<uint8_t> &Machine::stdout_bytes() const { return state_->dos.stdout_bytes; }
const std::vector<LogEntry> &Machine::log() const { return state_->log; }
void Machine::clear_log() { state_->log.clear(); }
uint64_t Machine::dots() const { return state_->now; }
uint64_t Machine::frame_number() const { return state_->frames; }
const uint8_t *Machine::text_buffer() const { return state_->vga.text; }
uint8_t Machine::bios_data(uint16_t offset) const { return offset < BIOS_DATA_BYTES ? state_->bda[offset] : 0; }
std::vector<uint16_t> Machine::bios_keyboard_keys() const { return bios_buffer_keys(state_->bda); }
std::vector<uint8_t> Machine::bios_keyboard_buffer() const {
    std::vector<uint8_t> ascii;
    // The low byte of a key word is its ASCII code: 0x1E61 gives 0x61.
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

