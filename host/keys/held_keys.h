// The keys a front end has passed on to the PC as held down: a release goes
// on only where its press did, a repeat is its make code again, and when the
// front end loses the focus every held key is released.
#ifndef HOST_KEYS_HELD_KEYS_H
#define HOST_KEYS_HELD_KEYS_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include "keys.h"

namespace host {

struct KeyBytes {
    const uint8_t *bytes = nullptr;
    size_t count = 0;
};

class HeldKeys {
public:
    // The bytes to send for a press (or a repeat) of key, now held.
    KeyBytes press(const key_info *key);
    // The bytes to send for its release; none when its press was not passed on.
    KeyBytes release(const key_info *key);
    // A key still held, or null when none is.
    const key_info *any() const { return held_.empty() ? nullptr : held_.back(); }

private:
    std::vector<const key_info *> held_;
};

}  // namespace host

#endif
