/*
 * Turns presses and releases into scan code bytes appended to the caller's buffer, with at most
 * one entry in held_ for a key. A longer hold sends its break codes straight from release. A tap's
 * wait until both release and delivered have marked its entry; release_due then sends them, at the
 * time next_release gives.
 */
#include "held_keys.h"

#include <algorithm>

#include "pc/emu/clock.h"

namespace host {

namespace {

constexpr uint64_t RETRACE_AT = emu::RETRACE_START_LINE * emu::DOTS_PER_LINE;  // in a frame

}  // namespace

uint64_t tap_release(uint64_t t) {
    // With t before a frame's retrace, that retrace is the first look and the result lies one and
    // a half frames after it; with t past it, the count starts a frame later.
    uint64_t retrace = emu::frame_start(emu::frame_of(t)) + RETRACE_AT;
    if (retrace < t) retrace += emu::DOTS_PER_FRAME;
    return retrace + (TAP_LOOKS - 1) * emu::DOTS_PER_FRAME + emu::DOTS_PER_FRAME / 2;
}

void HeldKeys::press(const key_info *key, double typed_ms, std::vector<uint8_t> &bytes) {
    auto it = std::find_if(held_.begin(), held_.end(), [&](const Held &h) { return h.key == key; });
    // A repeat keeps the first pressed_ms, or a long hold would pass for a tap.
    if (it == held_.end()) held_.push_back({key, typed_ms});
    else if (it->tap) *it = {key, typed_ms};  // pressed again before its tap was seen: held on
    append_key_bytes(key, false, bytes);
}

void HeldKeys::release(const key_info *key, double typed_ms, std::vector<uint8_t> &bytes) {
    auto it = std::find_if(held_.begin(), held_.end(), [&](const Held &h) { return h.key == key && !h.tap; });
    if (it == held_.end()) return;  // its press went elsewhere
    if (typed_ms - it->pressed_ms < TAP_MS) {
        it->tap = true;
        return;
    }
    held_.erase(it);
    append_key_bytes(key, true, bytes);
}

void HeldKeys::release_all(std::vector<uint8_t> &bytes) {
    for (const Held &h : held_) append_key_bytes(h.key, true, bytes);
    held_.clear();
}

void HeldKeys::delivered(uint64_t now) {
    for (Held &h : held_) {
        // A press already timed keeps its time, so later calls cannot put a tap's release off.
        if (h.delivered) continue;
        h.delivered = true;
        h.delivered_at = now;
    }
}

void HeldKeys::release_due(uint64_t now, std::vector<uint8_t> &bytes) {
    const auto due = [now](const Held &h) { return h.tap && h.delivered && tap_release(h.delivered_at) <= now; };
    for (const Held &h : held_)
        if (due(h)) append_key_bytes(h.key, true, bytes);
    held_.erase(std::remove_if(held_.begin(), held_.end(), due), held_.end());
}

uint64_t HeldKeys::next_release() const {
    uint64_t next = NO_RELEASE;
    for (const Held &h : held_)
        if (h.tap && h.delivered) next = std::min(next, tap_release(h.delivered_at));
    return next;
}

}  // namespace host
