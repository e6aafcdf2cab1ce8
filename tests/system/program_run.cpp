/*
 * Runs a program on an emulated PC, feeds it scripted key bytes frame by frame, and keeps what the
 * screen showed for the tests to judge. Pc::frame is where the two meet: it copies each emulated
 * frame into a Shot, then hands the machine the bytes that Keys queued for that frame number. The
 * functions below it work on the machine's log instead: they place entries in frames by their time
 * and turn them into short text lines that a test can compare with a written list.
 */
#include "program_run.h"

#include <cstdio>
#include <cstring>


namespace systest {

// Entry 60 is 3C in hex, the index that shows up in the event lines as "out 3C8 3C".
constexpr uint8_t DAC_ENTRY = 60;
constexpr uint8_t PANNING_BITS = 0x0F;

// Repeated calls for one frame append, so the codes arrive in the order of the calls.
Keys &Keys::bytes(uint64_t frame, std::vector<uint8_t> codes)
{
    std::vector<uint8_t> &queued = by_frame_[frame];
    queued.insert(queued.end(), codes.begin(), codes.end());
    return *this;
}

// The release falls in frame + frames: a tap at 10 for 1 frame queues the press in 10 and the
// release in 11.
Keys &Keys::tap(uint64_t frame, uint8_t key, uint64_t frames)
{
    press(frame, key);
    return release(frame + frames, key);
}

const std::vector<uint8_t> *Keys::at(uint64_t frame) const
{
    auto found = by_frame_.find(frame);
    return found == by_frame_.end() ? nullptr : &found->second;
}

bool Shot::dac_is(uint8_t r, uint8_t g, uint8_t b) const
{
    return dac60[0] == r && dac60[1] == g && dac60[2] == b;
}

Pc::Pc(const emu::StartState &start) : machine_(start, *this) {}

// The shot is taken before the frame's keys go in, so the effect of a key queued for frame N can
// show in shot N + 1 at the earliest.
void Pc::frame(const emu::Frame &frame)
{
    Shot shot;
    shot.number = frame.number;
    std::memcpy(shot.dac60, frame.dac[DAC_ENTRY], sizeof shot.dac60);
    shot.row_scan = frame.preset_row_scan;
    shot.panning = frame.pixel_panning & PANNING_BITS;
    shot.display_on = frame.display_on;
    shot.cursor_start = frame.cursor_start;
    shot.cursor_end = frame.cursor_end;
    std::memcpy(shot.text, frame.text, sizeof shot.text);
    if (watch) watch(shot);
    if (keep_shots) shots_.push_back(shot);
    if (const std::vector<uint8_t> *codes = keys.at(frame.number))
        machine_.key_bytes(codes->data(), codes->size());
    // Ends a run whose program never exits; the limit frame itself is still recorded and gets its
    // keys.
    if (frame.number >= frame_limit) machine_.power_off();
}

uint64_t frame_of(const emu::LogEntry &entry)
{
    return entry.time / emu::DOTS_PER_FRAME;
}

constexpr uint64_t RETRACE_FIRST_LINE = 412, RETRACE_END_LINE = 414;

bool in_retrace(uint64_t dots)
{
    uint64_t line = dots % emu::DOTS_PER_FRAME / emu::DOTS_PER_LINE;
    return line >= RETRACE_FIRST_LINE && line < RETRACE_END_LINE;
}

// Both first and last are included in the range.
bool accessed_in(const std::vector<emu::LogEntry> &log, emu::LogEntry::Kind kind, uint16_t port,
                 uint64_t first, uint64_t last)
{
    for (const emu::LogEntry &e : log)
        if (e.kind == kind && e.port == port && frame_of(e) >= first && frame_of(e) <= last) return true;
    return false;
}

// Arguments the pattern doesn't use are ignored; a line over 63 characters would be cut.
static std::string format(const char *pattern, unsigned a, unsigned b = 0, unsigned c = 0,
                          unsigned d = 0)
{
    char line[64];
    std::snprintf(line, sizeof line, pattern, a, b, c, d);
    return line;
}

// A BIOS video call with the registers its function reads.
static std::string video_call(const emu::LogEntry &e)
{
    // The value holds AX: 0600 splits into function 06 and al=00.
    unsigned ah = (e.value >> 8) & 0xFF, al = e.value & 0xFF, bh = e.bx >> 8;
    switch (ah) {
    case 0x00: return format("int10 00 al=%02X", al);
    case 0x01: return format("int10 01 cx=%04X", e.cx);
    case 0x02: return format("int10 02 bh=%02X dx=%04X", bh, e.dx);
    case 0x06: return format("int10 06 al=%02X bh=%02X cx=%04X dx=%04X", al, bh, e.cx, e.dx);
    case 0x08: return format("int10 08 bh=%02X", bh);
    case 0x0F: return "int10 0F";
    default: return format("int10 ax=%04X bx=%04X cx=%04X dx=%04X", e.value, e.bx, e.cx, e.dx);
    }
}

// Must keep the same pattern as the DOS_SET_VECTOR line in resource_events, or comparisons between
// them fail.
std::string keyboard_vector_set(uint32_t vector)
{
    return format("set %02X %08X", KEYBOARD_VECTOR, vector);
}

std::vector<std::string> resource_events(const std::vector<emu::LogEntry> &log)
{
    std::vector<std::string> events;
    for (const emu::LogEntry &e : log) {
        switch (e.kind) {
        case emu::LogEntry::BIOS_INT10: events.push_back(video_call(e)); break;
        case emu::LogEntry::DOS_GET_VECTOR: events.push_back(format("get %02X", e.port)); break;
        case emu::LogEntry::DOS_SET_VECTOR:
            events.push_back(format("set %02X %08X", e.port, e.value));
            break;
        case emu::LogEntry::STDOUT_WRITE:
            // The cast makes a logged FFFFFFFF read as -1.
            events.push_back("write " + std::to_string(int32_t(e.value)));
            break;
        default: break;
        }
    }
    return events;
}

constexpr int HANDLER_ACCESSES = 5;  // the data port, port B three times, the EOI

static std::string event_line(const emu::LogEntry &e)
{
    switch (e.kind) {
    case emu::LogEntry::VIDEO_COPY: return format("copy %u %u", e.port, e.value);
    case emu::LogEntry::VIDEO_BYTE: return format("byte %u=%02X", e.port, e.value);
    case emu::LogEntry::BIOS_DATA_READ: return format("bda %02X", e.port);
    default: break;
    }
    // A kind that neither list knows becomes "?", so it still shows up in a comparison.
    std::vector<std::string> lines = resource_events({e});
    if (lines.empty()) lines = port_events({e});
    return lines.empty() ? "?" : lines[0];
}

std::vector<std::string> program_events(const std::vector<emu::LogEntry> &log, uint64_t first, uint64_t last)
{
    std::vector<std::string> events;
    for (size_t i = 0; i < log.size(); i++) {
        const emu::LogEntry &e = log[i];
        if (frame_of(e) < first || frame_of(e) > last) continue;
        if (e.kind == emu::LogEntry::IRQ) {
            events.push_back("irq");
            // With an interrupt at index 10 this sets i to 15 and the loop goes on at 16, leaving
            // out the handler's entries 11 to 15.
            i += HANDLER_ACCESSES;
        } else if (e.kind == emu::LogEntry::PORT_IN && e.port == STATUS_PORT) {
            // Joins a run of status reads into one "poll", however many times the wait loop went
            // round; an "irq" in between starts a new one.
            if (events.empty() || events.back() != "poll") events.push_back("poll");
        } else {
            events.push_back(event_line(e));
        }
    }
    return events;
}

std::vector<std::string> port_events(const std::vector<emu::LogEntry> &log)
{
    std::vector<std::string> events;
    for (const emu::LogEntry &e : log) {
        switch (e.kind) {
        case emu::LogEntry::PORT_IN: events.push_back(format("in %03X=%02X", e.port, e.value)); break;
        case emu::LogEntry::PORT_OUT: events.push_back(format("out %03X %02X", e.port, e.value)); break;
        case emu::LogEntry::PORT_OUTW: events.push_back(format("outw %03X %04X", e.port, e.value)); break;
        default: break;
        }
    }
    return events;
}

}  // namespace systest
