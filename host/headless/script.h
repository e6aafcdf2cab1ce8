// The key script of the headless runner: the start state and the keyboard
// events, each at a frame number. The format is in runner.cpp's help text.
#ifndef HOST_HEADLESS_SCRIPT_H
#define HOST_HEADLESS_SCRIPT_H

#include <cstdint>
#include <string>
#include <vector>

#include "pc/emu/machine.h"

namespace host {

constexpr uint64_t NO_END = UINT64_MAX;

struct KeyEvent {
    uint64_t frame;
    std::vector<uint8_t> bytes;
};

struct Script {
    emu::StartState start;
    std::vector<KeyEvent> events;  // in frame order
    uint64_t end_frame = NO_END;   // the run ends when this frame begins
};

// A decimal frame number or count, digits only; false when it is not one or
// does not fit.
bool parse_frame_number(const std::string &word, uint64_t &frame);
// Parses script text; on a fault returns false with "name:line: reason".
bool parse_script(const std::string &text, const std::string &name, Script &script, std::string &error);
// Reads and parses a script file.
bool read_script(const std::string &path, Script &script, std::string &error);

}  // namespace host

#endif
