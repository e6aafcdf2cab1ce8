/*
 * Turns decoded terminal keys into scan-code bytes and makes up the release that a legacy tap
 * lacks. event() appends the make code and files a tap in held_ as undelivered, delivered() starts
 * its clock, and release_due() appends the break code and drops the entry. The caller has to
 * report delivery, since an undelivered key never falls due.
 */
#include "key_feed.h"

#include <algorithm>

#include "host/keys/held_keys.h"
#include "host/run/power_key.h"
#include "host/run/screenshot.h"

namespace host {

uint64_t KeyFeed::gap_since_last(const key_info *key, uint64_t now) {
    auto it = std::find_if(last_taps_.begin(), last_taps_.end(), [&](const LastTap &t) { return t.key == key; });
    if (it == last_taps_.end()) {
        last_taps_.push_back({key, now});
        return NO_RELEASE;
    }
    const uint64_t gap = now - it->at;
    it->at = now;
    return gap;
}

KeyFeed::Outcome KeyFeed::event(const TermEvent &e, uint64_t now, std::vector<uint8_t> &bytes) {
    const bool press = e.kind == TermEvent::TAP || e.kind == TermEvent::PRESS;
    if (e.kind != TermEvent::RELEASE && is_power_off_key(e.key, e.mods & MOD_CTRL)) return Outcome::POWER_OFF;
    // Repeats and the release of F12 are swallowed, so holding it under kitty saves one picture.
    if (is_screenshot_key(e.key)) return press ? Outcome::SCREENSHOT : Outcome::NONE;
    switch (e.kind) {
    case TermEvent::TAP: {
        append_key_bytes(e.key, false, bytes);
        const uint64_t gap = gap_since_last(e.key, now);
        // A repeat after 33 ms holds the key for 63 ms from delivery. A first tap (gap NO_RELEASE)
        // or one 500 ms after the last gets 0, a plain tap.
        const uint64_t hold = gap <= REPEAT_GAP_MAX ? gap + REPEAT_MARGIN : 0;
        auto it = std::find_if(held_.begin(), held_.end(), [&](const Held &h) { return h.key == e.key; });
        // A key has one entry at most: a repeat overwrites it as undelivered, which cancels the
        // release time set for the press before.
        if (it == held_.end()) held_.push_back({e.key, hold, false, NO_RELEASE});
        else *it = {e.key, hold, false, NO_RELEASE};
        break;
    }
    case TermEvent::PRESS:
    case TermEvent::REPEAT: append_key_bytes(e.key, false, bytes); break;
    case TermEvent::RELEASE: append_key_bytes(e.key, true, bytes); break;
    default: break;
    }
    return Outcome::NONE;
}

void KeyFeed::delivered(uint64_t now) {
    for (Held &h : held_) {
        if (h.delivered) continue;
        h.delivered = true;
        h.release_at = h.hold ? now + h.hold : tap_release(now);
    }
}

void KeyFeed::release_due(uint64_t now, std::vector<uint8_t> &bytes) {
    for (auto it = held_.begin(); it != held_.end();) {
        if (!it->delivered || it->release_at > now) {
            ++it;
            continue;
        }
        append_key_bytes(it->key, true, bytes);
        it = held_.erase(it);
    }
}

uint64_t KeyFeed::next_release() const {
    uint64_t next = NO_RELEASE;
    for (const Held &h : held_)
        if (h.delivered) next = std::min(next, h.release_at);
    return next;
}

}  // namespace host
