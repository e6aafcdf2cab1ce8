// The harness of the viewer's tests: the program (or one entry function of a
// test) on an emulated PC under the virtual clock, with key bytes sent at frame
// numbers, and what each frame showed recorded.
//
// Timing: the bytes given for frame N are sent when frame N's display begins;
// they arrive well before that frame's vertical retrace, so the menu or scroll
// pass paced by that retrace sees them, and what it draws shows from frame
// N + 1 on. The menu is drawn in frame 0's retrace, its first pass runs in
// frame 1's. Bytes sent at frame 0 arrive before the keyboard is hooked and go
// to the BIOS, one byte time (about 1 ms) apart.
#ifndef TESTS_SYSTEM_PROGRAM_RUN_H
#define TESTS_SYSTEM_PROGRAM_RUN_H

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "pc/emu/dos.h"
#include "pc/emu/machine.h"
#include "pc/pc.h"

namespace systest {

// Make codes of scan code set 1.
constexpr uint8_t ESC = 0x01, TAB = 0x0F, ENTER = 0x1C, CTRL = 0x1D, LEFT_SHIFT = 0x2A,
                  ALT = 0x38, HOME = 0x47, UP = 0x48, PGUP = 0x49, LEFT = 0x4B, RIGHT = 0x4D,
                  END = 0x4F, DOWN = 0x50, PGDN = 0x51, DEL = 0x53, NUM_LOCK = 0x45;
constexpr uint8_t KEY_A = 0x1E;
constexpr uint8_t BREAK = 0x80;  // a break code is the make code with bit 7 set
constexpr uint8_t GREY = 0xE0;   // the prefix of the grey keys
constexpr uint8_t PAUSE_PREFIX = 0xE1;
// The Pause key's bytes: its make and break codes, all sent as it goes down.
inline const std::vector<uint8_t> PAUSE = {PAUSE_PREFIX, CTRL, NUM_LOCK, PAUSE_PREFIX, CTRL | BREAK, NUM_LOCK | BREAK};

// The ports the viewer writes, the status port it polls.
constexpr uint16_t ATTRIBUTE_CONTROLLER = 0x3C0, DAC_WRITE_INDEX = 0x3C8, DAC_DATA = 0x3C9,
                   CRTC_INDEX = 0x3D4, STATUS_PORT = 0x3DA;
// The BIOS data byte of the text rows on screen less one.
constexpr uint16_t BDA_ROWS_LESS_ONE = 0x84;
// A mode set's blanks are in this attribute.
constexpr uint8_t DEFAULT_ATTR = 0x07;
// A start screen's cell under the cursor in blinking white on blue, and the
// attribute the program takes from it for its blanks (the blink bit cleared).
constexpr uint8_t BLINKING_CURSOR_ATTR = 0x9F, STARTUP_ATTR = 0x1F;
// The keyboard vector, and the emulated BIOS's own handler that holds it at start.
constexpr uint8_t KEYBOARD_VECTOR = 9;
constexpr uint32_t BIOS_KEYBOARD = emu::BIOS_KEYBOARD_VECTOR;
// The bytes a run writes to standard output.
constexpr char SIGN_OFF[] = "dusk tundra 1997\r\n\r\n";

// Scan-code bytes to send, by frame number.
class Keys {
public:
    Keys &bytes(uint64_t frame, std::vector<uint8_t> codes);
    Keys &press(uint64_t frame, uint8_t key) { return bytes(frame, {key}); }
    Keys &release(uint64_t frame, uint8_t key) { return bytes(frame, {uint8_t(key | BREAK)}); }
    // Held from frame to frame + frames, then released.
    Keys &tap(uint64_t frame, uint8_t key, uint64_t frames = 2);
    const std::vector<uint8_t> *at(uint64_t frame) const;

private:
    std::map<uint64_t, std::vector<uint8_t>> by_frame_;
};

constexpr int SHOT_ROWS = 26;  // screen rows 0 to 24 and text-buffer row 25
constexpr int ROW_BYTES = 160;

// What one frame showed.
struct Shot {
    uint64_t number;
    uint8_t dac60[3];
    uint8_t row_scan;
    uint8_t panning;  // bits 0-3 of the register
    bool display_on;
    uint8_t cursor_start, cursor_end;
    uint8_t text[SHOT_ROWS * ROW_BYTES];

    uint8_t ch(int col, int row) const { return text[row * ROW_BYTES + col * 2]; }
    uint8_t attr(int col, int row) const { return text[row * ROW_BYTES + col * 2 + 1]; }
    bool dac_is(uint8_t r, uint8_t g, uint8_t b) const;
};

// One emulated PC with its key script. run() resets the program's variables to
// their values at load, as a fresh start of the program would find them.
class Pc : public emu::VirtualClockFrontEnd {
public:
    explicit Pc(const emu::StartState &start = emu::StartState());

    Keys keys;
    // Frames after which the machine is switched off (a hung program).
    uint64_t frame_limit = 20000;
    // false: shots are only handed to watch, not kept.
    bool keep_shots = true;
    std::function<void(const Shot &)> watch;

    // Runs entry (the program by default) and returns its exit status, or
    // emu::RUN_POWERED_OFF.
    int run(int (*entry)() = pc_main) { return machine_.run(entry); }

    const std::vector<Shot> &shots() const { return shots_; }
    const Shot &shot(uint64_t frame) const { return shots_.at(frame); }
    emu::Machine &machine() { return machine_; }

    void frame(const emu::Frame &frame) override;

private:
    std::vector<Shot> shots_;
    emu::Machine machine_;
};

// The frame in whose time an access of the log was made.
uint64_t frame_of(const emu::LogEntry &entry);
// Whether a dot time lies in a vertical retrace (lines 412 and 413).
bool in_retrace(uint64_t dots);
// Whether the log holds an access of kind to port made in frames first to last.
bool accessed_in(const std::vector<emu::LogEntry> &log, emu::LogEntry::Kind kind, uint16_t port,
                 uint64_t first, uint64_t last);

// The BIOS, DOS and standard-output events of a log, one line each, in order:
// "int10 08 bh=00" (with the registers the function reads), "get 09",
// "set 09 F000E987", "write 18".
std::vector<std::string> resource_events(const std::vector<emu::LogEntry> &log);

// The event of resource_events that sets the keyboard vector to vector.
std::string keyboard_vector_set(uint32_t vector);

// The port accesses of a log, one line each: "in 3DA=08", "out 3C8 3C", "outw 3D4 0008".
std::vector<std::string> port_events(const std::vector<emu::LogEntry> &log);

// Everything the program did in frames first to last, one line each, with a
// keyboard interrupt and its handler's accesses as "irq", each run of status
// reads as "poll", a text-buffer copy as "copy OFFSET CELLS", a text-buffer
// byte as "byte OFFSET=VV", and BIOS calls as resource_events gives them.
std::vector<std::string> program_events(const std::vector<emu::LogEntry> &log, uint64_t first, uint64_t last);

}  // namespace systest

#endif
