// Decoded terminal keys as the keyboard's scan-code bytes. A kitty report is
// passed on as it is: a press or repeat as the make code, a release as the
// break code. A legacy key comes with no release, so one is inferred:
//   - a tap is held through exactly two of the program's looks at its keys
//     (each vertical retrace), so a page moves a whole row and the menu acts
//     once (it acts on a held key every 8 frames);
//   - a key the terminal repeats (the same key again within
//     REPEAT_GAP_MAX) is held until no repeat has come for the last gap plus
//     REPEAT_MARGIN, so holding it glides as a held key does on a keyboard.
// A release is timed from the moment the press reached the program, not from
// when it was typed: behind a backlog the two would otherwise arrive together.
#ifndef HOST_TERMINAL_KEY_FEED_H
#define HOST_TERMINAL_KEY_FEED_H

#include <cstdint>
#include <vector>

#include "pc/emu/machine.h"
#include "term_input.h"

namespace host {

class KeyFeed {
public:
    static constexpr uint64_t REPEAT_GAP_MAX = emu::DOT_CLOCK_HZ / 10;    // 100 ms: 10 repeats a second
    static constexpr uint64_t REPEAT_MARGIN = emu::DOT_CLOCK_HZ * 3 / 100;  // 30 ms
    static constexpr uint64_t NO_RELEASE = UINT64_MAX;

    // What a key event asks of the front end besides its bytes.
    enum class Outcome { NONE, POWER_OFF, SCREENSHOT };
    // Appends the bytes of a key event at dot time now. The power-off key
    // (Ctrl-F9) and the screenshot key (F12) are not passed on: a press of
    // either is the outcome.
    Outcome event(const TermEvent &e, uint64_t now, std::vector<uint8_t> &bytes);
    // Every byte passed on so far has reached the program by dot time now:
    // the releases of the keys pressed since are timed from it.
    void delivered(uint64_t now);
    // Appends the break codes of the held legacy keys whose time is up.
    void release_due(uint64_t now, std::vector<uint8_t> &bytes);
    // When the next held legacy key is to be released (NO_RELEASE while none
    // is, or while the presses have not reached the program).
    uint64_t next_release() const;

private:
    struct Held {
        const key_info *key;
        uint64_t hold;        // from delivery to release; 0: a tap
        bool delivered;
        uint64_t release_at;  // once delivered
    };
    struct LastTap {
        const key_info *key;
        uint64_t at;
    };
    uint64_t gap_since_last(const key_info *key, uint64_t now);
    std::vector<Held> held_;
    std::vector<LastTap> last_taps_;
};

}  // namespace host

#endif
