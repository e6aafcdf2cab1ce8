// The key script of the headless runner: the start state and the keyboard
// events, each at a frame number. The format is in runner.cpp's help text.
#ifndef HOST_HEADLESS_SCRIPT_H
#define HOST_HEADLESS_SCRIPT_H

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "pc/emu/machine.h"

namespace host {

constexpr uint64_t NO_END = UINT64_MAX;
constexpr uint64_t MAX_SCRIPT_BYTES = uint64_t(64) << 20;  // 64 MiB

// The keyboard events in frame order, kept close together: a script of
// millions of lines takes little more memory than its own text.
class KeyEvents {
public:
    void add(uint64_t frame, const std::vector<uint8_t> &bytes);
    size_t size() const { return frames_.size(); }
    uint64_t frame(size_t event) const { return frames_[event]; }
    const uint8_t *bytes(size_t event) const { return &bytes_[first(event)]; }
    size_t length(size_t event) const { return ends_[event] - first(event); }

private:
    size_t first(size_t event) const { return event == 0 ? 0 : ends_[event - 1]; }

    std::deque<uint64_t> frames_;
    std::deque<uint32_t> ends_;  // where each event's bytes end
    std::vector<uint8_t> bytes_;
};

struct Script {
    emu::StartState start;
    KeyEvents events;
    uint64_t end_frame = NO_END;  // the run ends when this frame begins
};

// A decimal frame number or count, digits only; false when it is not one or
// does not fit.
bool parse_frame_number(const std::string &word, uint64_t &frame);
// A word of a script or of the command line as a message shows it: bytes
// outside printable ASCII as \xHH, a long word cut short.
std::string shown(const std::string &word);
// Reads and parses a script file of MAX_SCRIPT_BYTES at most, a line at a
// time; on a fault returns false with "name:line: reason".
bool read_script(const std::string &path, Script &script, std::string &error);

}  // namespace host

#endif
