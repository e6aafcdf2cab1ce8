// What a terminal sends for keys, decoded into the PC keyboard's keys: the
// legacy bytes and escape sequences of xterm and its kin, and the kitty
// keyboard protocol's CSI u reports with their press, repeat and release types.
// Also picks out the two replies the start-up query asks for.
#ifndef HOST_TERMINAL_TERM_INPUT_H
#define HOST_TERMINAL_TERM_INPUT_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "host/keys/keys.h"

namespace host {

constexpr uint8_t MOD_SHIFT = 1, MOD_ALT = 2, MOD_CTRL = 4;

struct TermEvent {
    enum Kind {
        TAP,          // a legacy key: a press, with no release to follow
        PRESS,        // kitty: the key went down
        REPEAT,       // kitty: the key repeats while held
        RELEASE,      // kitty: the key came up
        KITTY_FLAGS,  // reply to CSI ? u: the terminal speaks the kitty protocol
        DEVICE_ATTRIBUTES,  // reply to CSI c: every terminal sends it
    } kind;
    const key_info *key = nullptr;
    uint8_t mods = 0;  // MOD_* held with the key, where the terminal says
    bool operator==(const TermEvent &o) const {
        return kind == o.kind && key == o.key && mods == o.mods;
    }
};

class TermInput {
public:
    // Decodes bytes, appending complete events to out. An ESC at the end of the
    // input, or an unfinished sequence, is held back for the next bytes.
    void feed(const uint8_t *bytes, size_t count, std::vector<TermEvent> &out);
    // True while bytes are held back.
    bool pending() const { return !held_.empty(); }
    // No more bytes came in time: a held-back lone ESC is the Esc key; anything
    // else held back is dropped.
    void flush(std::vector<TermEvent> &out);
    // The kitty protocol is on: keys come with their event types, and a
    // report without one is a press.
    void set_kitty(bool on) { kitty_ = on; }

private:
    void single(uint8_t b, uint8_t mods, std::vector<TermEvent> &out);
    void byte(uint8_t b, std::vector<TermEvent> &out);
    void sequence(std::vector<TermEvent> &out);
    std::string held_;  // an escape sequence so far, from its ESC
    bool kitty_ = false;
};

}  // namespace host

#endif
