// The emulated PC as its front ends see it: a machine that runs a program (a
// plain entry function written against pc/pc.h) inside its own calls, hands out
// a latched frame for every frame's display, and takes scan-code bytes from
// the keyboard.
//
// Single-threaded: the machine advances only inside the program's pc_* calls
// and interrupt windows, as an interrupt arrives between two instructions.
// A pending keyboard interrupt is delivered at the start of any pc_* call made
// outside a handler. The machine being run is the current one; pc/pc.h's
// functions act on it.
//
// This header is the contract between pc/emu/ and host/. Devices and their
// registers live in their own files (clock, vga, bios_video, bios_keyboard,
// kbc, pic, dos).
#ifndef PC_EMU_MACHINE_H
#define PC_EMU_MACHINE_H

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct pack_table;

namespace emu {

// Mode 3 timing: 28.322 MHz dot clock, 900 dots a line, 449 lines a frame.
// Time in the machine is counted in dots.
constexpr uint64_t DOT_CLOCK_HZ = 28322000;
constexpr uint64_t DOTS_PER_LINE = 900;
constexpr uint64_t LINES_PER_FRAME = 449;
constexpr uint64_t DOTS_PER_FRAME = DOTS_PER_LINE * LINES_PER_FRAME;

constexpr uint32_t TEXT_BUFFER_BYTES = 32768;  // at segment 0xB800
constexpr int TEXT_COLUMNS = 80;
constexpr int LATCHED_ROWS = 26;  // rows 0 to 25: row 25 shows under preset row scan
constexpr int FRAME_ROWS = 51;    // what 400 lines of 8-line cells can show, plus one
constexpr int ROW_BYTES = TEXT_COLUMNS * 2;
constexpr int CHAR_MAP_GLYPHS = 256;
constexpr int GLYPH_BYTES = 32;  // a glyph's lines in a character map; a cell shows max scan line + 1 of them

// What the screen shows during one frame.
struct Frame {
    uint64_t number = 0;                      // 0 for the first frame after power-on
    uint64_t starts_at = 0;                   // dot time its display begins
    uint8_t text[FRAME_ROWS * ROW_BYTES];     // rows of 80 cells from the CRTC start address on
    uint8_t beyond[FRAME_ROWS][2];            // each row's next cell in memory, which panning brings in
    uint8_t dac[256][3];                      // 6-bit components
    uint8_t palette[16];                      // attribute controller 00h-0Fh
    uint8_t mode_control = 0x0C;              // attribute controller 10h
    uint8_t pixel_panning = 8;                // attribute controller 13h
    bool display_on = true;                   // palette address source bit
    bool graphics = false;                    // a graphics mode: not a text picture
    uint8_t preset_row_scan = 0;              // CRTC 08h, bits 0-4
    uint8_t max_scan_line = 15;               // CRTC 09h, bits 0-4
    uint8_t cursor_start = 6, cursor_end = 7; // CRTC 0Ah (bit 5: cursor off), 0Bh
    uint16_t cursor_location = 0;             // CRTC 0Eh:0Fh, in cells
    uint16_t start_address = 0;               // CRTC 0Ch:0Dh, in cells
    uint16_t row_cells = TEXT_COLUMNS;        // from a row's start to the next's: CRTC 13h, twice
    uint8_t clocking_mode = 0;                // sequencer 01h (bit 0: 8-dot cells)
    uint8_t colour_select = 0;                // attribute controller 14h
    uint8_t pel_mask = 0xFF;                  // ANDed into every DAC index
    uint8_t underline_location = 0x1F;        // CRTC 14h, bits 0-4: the line underlined cells fill
    // Names the glyphs below: two frames of one serial hold the same glyphs,
    // so a painter need not compare them. Whoever edits the glyphs takes a
    // new one (glyphs_changed).
    uint64_t font_serial = 0;
    // The two character maps of plane 2 that the character map select
    // register chooses: [0] for cells whose attribute bit 3 is clear (map B),
    // [1] for the others (map A); the same glyphs in both but in 512-character text.
    uint8_t glyphs[2][CHAR_MAP_GLYPHS][GLYPH_BYTES] = {};
};

// A serial no frame of any machine in this process has held: one counter for
// all, since a painter may be handed frames of different machines.
uint64_t new_font_serial();

// After an edit of f's glyphs outside a VGA's latch.
inline void glyphs_changed(Frame &f) { f.font_serial = new_font_serial(); }

// The state the machine is in when the program starts.
struct StartState {
    enum Mode { TEXT_80x25, TEXT_80x50, GRAPHICS } mode = TEXT_80x25;
    std::vector<uint8_t> screen;      // text buffer bytes from offset 0 (rest: 0x0720)
    uint8_t cursor_row = 0, cursor_col = 0;
    int cursor_attr = -1;             // 0-255: the attribute of the cell under the cursor
    std::vector<uint8_t> type_ahead;  // ASCII characters already in the BIOS keyboard buffer
    bool stdout_fails = false;        // every write to standard output fails
    // The pack pc_pack answers (pc/pack.h), kept by the front end for the
    // machine's life; none: the one compiled into the program. The machine
    // refuses one that breaks a rule of pack_fault (std::invalid_argument).
    const pack_table *pack = nullptr;
};

// What is wrong with a pack: "" when the system can run on it. Every index in
// range, every run on the screen, every image there, the sign-off short.
std::string pack_fault(const pack_table &pack);

// The pack of the machine being run, as its start state gave it.
const pack_table *running_pack();

// Who the machine calls back. A front end implements it; the headless runner too.
class FrontEnd {
public:
    virtual ~FrontEnd() = default;
    // Once for every frame, in order: at its display start, or from the
    // retrace before it when nothing can change it by then (a program that
    // spins on the retrace). Keys typed from then on reach the keyboard when
    // its display starts (Frame::starts_at), not before. It may call
    // Machine::key_bytes and Machine::power_off.
    virtual void frame(const Frame &frame) = 0;
    // The machine has nothing to do until dot time `until` (a retrace edge, the
    // next frame or the next byte the keyboard may send). A virtual clock jumps
    // there; a real clock sleeps, waking early when the front end has input,
    // which it passes on with Machine::key_bytes before returning. Returns the
    // dot time reached.
    virtual uint64_t idle(uint64_t now, uint64_t until) = 0;
    // Dot time now, for a real clock; a virtual clock returns `virtual_now`
    // (the time so far plus the cost of what is being done).
    virtual uint64_t now(uint64_t virtual_now) = 0;
};

// A front end on the virtual clock: time is the sum of the costs (clock.h).
class VirtualClockFrontEnd : public FrontEnd {
public:
    uint64_t idle(uint64_t, uint64_t until) override { return until; }
    uint64_t now(uint64_t virtual_now) override { return virtual_now; }
};

// Thrown out of the program's pc_* calls when the machine is switched off, to
// unwind the program. Machine::run catches it.
struct PowerOff {};

constexpr int RUN_POWERED_OFF = -1;

struct LogEntry {
    enum Kind { PORT_IN, PORT_OUT, PORT_OUTW, BIOS_INT10, DOS_GET_VECTOR, DOS_SET_VECTOR,
                STDOUT_WRITE, UNKNOWN_PORT,
                IRQ,          // port: the vector entered, value: what it held
                VIDEO_COPY,   // port: byte offset, value: cells
                VIDEO_BYTE,   // port: byte offset, value: the byte
                BIOS_DATA_READ } kind;
    uint64_t time;      // dots, when the access completed
    uint16_t port;      // or vector number, or offset
    uint32_t value;     // byte, word, vector, or AX of the call
    uint16_t bx = 0, cx = 0, dx = 0;
};

class Machine {
public:
    Machine(const StartState &start, FrontEnd &front_end);
    ~Machine();
    Machine(const Machine &) = delete;
    Machine &operator=(const Machine &) = delete;

    // Runs entry to its end and returns the exit status (0-255), or
    // RUN_POWERED_OFF when the machine was switched off (power_off, a reboot).
    int run(int (*entry)());
    // Switch off: the running program is unwound at its next pc_* call.
    void power_off();
    bool powered_off() const;

    // Scan-code bytes typed on the keyboard, which sends them one at a time, an
    // IRQ 1 each, coalescing a backlog that grows too long (keyboard.h). Typed
    // from inside FrontEnd::idle, they come at the dot time it returns; typed
    // once a frame is handed out, no sooner than its display start.
    void key_bytes(const uint8_t *bytes, size_t count);
    // Every byte typed has been read from the controller and acknowledged.
    bool keyboard_idle() const;

    // The access log is on from the start; off, nothing more is recorded.
    void set_logging(bool on);

    const std::vector<uint8_t> &stdout_bytes() const;
    const std::vector<LogEntry> &log() const;
    // Empties the log, for a front end that writes it out as the run goes.
    void clear_log();
    uint64_t dots() const;
    uint64_t frame_number() const;  // frames latched so far

    // Plain state for tests: text buffer, BIOS data area, keyboard buffer.
    const uint8_t *text_buffer() const;        // 32 KB at B800:0000
    uint8_t bios_data(uint16_t offset) const;  // segment 0x40
    std::vector<uint8_t> bios_keyboard_buffer() const;  // ASCII bytes waiting
    std::vector<uint16_t> bios_keyboard_keys() const;   // scan code and ASCII words waiting
    uint32_t vector(uint8_t number) const;             // the interrupt vector table (segment:offset)
    bool rebooted() const;                     // Ctrl-Alt-Del reached the BIOS
    bool break_seen() const;                   // Ctrl-Break reached the BIOS
    bool paused() const;                       // the BIOS is in its pause loop
    int print_screens() const;                 // Print Screen requests the BIOS saw
    size_t ack_pulses() const;                 // port 0x61 bit 7 pulses

    struct State;

private:
    std::unique_ptr<State> state_;
};

}  // namespace emu

#endif
