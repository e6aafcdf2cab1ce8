#include "key_feed.h"

#include <algorithm>

#include "host/run/power_key.h"

namespace host {

namespace {
void append(const key_info *key, bool release, std::vector<uint8_t> &bytes) {
    const uint8_t *b = release ? key->break_codes : key->make;
    bytes.insert(bytes.end(), b, b + (release ? key->break_length : key->make_length));
}
}  // namespace

bool KeyFeed::event(const TermEvent &e, uint64_t now, std::vector<uint8_t> &bytes) {
    if (e.kind != TermEvent::RELEASE && is_power_off_key(e.key, e.mods & MOD_CTRL)) return false;
    switch (e.kind) {
    case TermEvent::TAP: {
        append(e.key, false, bytes);
        auto it = std::find_if(held_.begin(), held_.end(), [&](const Held &h) { return h.key == e.key; });
        if (it == held_.end()) held_.push_back({e.key, now + TAP_HOLD});
        else it->release_at = now + TAP_HOLD;
        break;
    }
    case TermEvent::PRESS:
    case TermEvent::REPEAT: append(e.key, false, bytes); break;
    case TermEvent::RELEASE: append(e.key, true, bytes); break;
    default: break;
    }
    return true;
}

void KeyFeed::release_due(uint64_t now, std::vector<uint8_t> &bytes) {
    for (auto it = held_.begin(); it != held_.end();) {
        if (it->release_at > now) {
            ++it;
            continue;
        }
        append(it->key, true, bytes);
        it = held_.erase(it);
    }
}

uint64_t KeyFeed::next_release() const {
    uint64_t next = NO_RELEASE;
    for (const Held &h : held_) next = std::min(next, h.release_at);
    return next;
}

}  // namespace host
