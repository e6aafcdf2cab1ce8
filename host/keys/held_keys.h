// The keys a front end has passed on to the PC as held down: a release goes
// on only where its press did, a repeat is its make code again, and when the
// front end loses the focus every held key is released.
//
// A tap shorter than a frame (remote desktops and automation send them) would
// mostly fall between two of the program's looks at its keys, one each
// vertical retrace: the release of a key that comes less than a frame after
// its press is held until the program has looked twice since the press reached
// it, as the terminal holds a key it sees no release of. A longer hold goes on
// as it came.
#ifndef HOST_KEYS_HELD_KEYS_H
#define HOST_KEYS_HELD_KEYS_H

#include <cstdint>
#include <vector>

#include "keys.h"
#include "pc/emu/machine.h"

namespace host {

// The looks at its keys that a tap is held through.
constexpr uint64_t TAP_LOOKS = 2;
// When to release a tap whose press reached the program at dot time t: half a
// frame after the last of TAP_LOOKS retraces from t on, well clear of the
// program's look at its keys on either side.
uint64_t tap_release(uint64_t t);

class HeldKeys {
public:
    static constexpr uint64_t NO_RELEASE = UINT64_MAX;
    // Shorter than this from press to release, on the front end's clock of its
    // events, is a tap: one frame.
    static constexpr double TAP_MS = 1000.0 * emu::DOTS_PER_FRAME / emu::DOT_CLOCK_HZ;

    // Appends the bytes of a press (or a repeat) of key, typed at typed_ms on
    // the front end's clock of its events.
    void press(const key_info *key, double typed_ms, std::vector<uint8_t> &bytes);
    // Appends the bytes of its release: none when its press was not passed on,
    // none yet when it is a tap's, which release_due appends once its time is up.
    void release(const key_info *key, double typed_ms, std::vector<uint8_t> &bytes);
    // Appends the break codes of every held key, held taps' too.
    void release_all(std::vector<uint8_t> &bytes);

    // Every byte passed on so far has reached the program by dot time now:
    // the held taps' releases are timed from it.
    void delivered(uint64_t now);
    // Appends the break codes of the held taps whose time is up.
    void release_due(uint64_t now, std::vector<uint8_t> &bytes);
    // When the next held tap is to be released (NO_RELEASE while none is, or
    // while its press has not reached the program).
    uint64_t next_release() const;

private:
    struct Held {
        const key_info *key;
        double pressed_ms;        // the first press, not its repeats
        bool tap = false;         // its release is held
        bool delivered = false;
        uint64_t delivered_at = 0;
    };
    std::vector<Held> held_;
};

}  // namespace host

#endif
