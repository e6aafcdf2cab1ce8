// Decoded terminal keys as the keyboard's scan-code bytes. A kitty report is
// passed on as it is: a press or repeat as the make code, a release as the
// break code. A legacy key, which comes with no release, is held for one frame
// and then released: the program looks at its keys once a frame, so it sees
// the key in exactly one frame and acts on it once.
#ifndef HOST_TERMINAL_KEY_FEED_H
#define HOST_TERMINAL_KEY_FEED_H

#include <cstdint>
#include <vector>

#include "pc/emu/machine.h"
#include "term_input.h"

namespace host {

class KeyFeed {
public:
    static constexpr uint64_t TAP_HOLD = emu::DOTS_PER_FRAME;
    static constexpr uint64_t NO_RELEASE = UINT64_MAX;

    // Appends the bytes of a key event at dot time now. Returns false for the
    // power-off key (Ctrl-F9), which is not passed on.
    bool event(const TermEvent &e, uint64_t now, std::vector<uint8_t> &bytes);
    // Appends the break codes of the held legacy keys whose time is up.
    void release_due(uint64_t now, std::vector<uint8_t> &bytes);
    // When the next held legacy key is to be released.
    uint64_t next_release() const;

private:
    struct Held {
        const key_info *key;
        uint64_t release_at;
    };
    std::vector<Held> held_;
};

}  // namespace host

#endif
