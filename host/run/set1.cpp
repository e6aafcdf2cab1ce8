/*
 * Turns a key and its direction into scan-code bytes: one, two with a prefix, six for a Pause
 * press, and none for an invalid key or a Pause release.
 */
#include "set1.h"

namespace host {

namespace {
constexpr uint8_t BREAK_BIT = 0x80;
constexpr uint8_t CTRL_CODE = 0x1D;
}  // namespace

size_t set1_bytes(Set1Key key, bool release, uint8_t out[MAX_KEY_BYTES]) {
    if (!key.valid()) return 0;
    if (key.prefix == PAUSE_PREFIX) {
        if (release) return 0;
        // Make and break go out together, each half under its own prefix.
        const uint8_t pause[MAX_KEY_BYTES] = {PAUSE_PREFIX, CTRL_CODE, key.code,
                                              PAUSE_PREFIX, CTRL_CODE | BREAK_BIT,
                                              uint8_t(key.code | BREAK_BIT)};
        for (size_t i = 0; i < MAX_KEY_BYTES; ++i) out[i] = pause[i];
        return MAX_KEY_BYTES;
    }
    size_t n = 0;
    if (key.prefix) out[n++] = key.prefix;
    out[n++] = release ? uint8_t(key.code | BREAK_BIT) : key.code;
    return n;
}

}  // namespace host
