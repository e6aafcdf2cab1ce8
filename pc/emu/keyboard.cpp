/*
 * Queues scan-code bytes, releases them one at a time and thins the queue when it outgrows its
 * limit. keyboard_type appends, and coalesce then splits the queue into events, marks the
 * removable ones in two passes and rebuilds the queue from the rest. Both rely on down and
 * prefix_sent, which keyboard_send updates with each byte, so events are judged against what was
 * already sent.
 */
#include "keyboard.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "clock.h"

namespace emu {

namespace {

constexpr uint8_t GREY_PREFIX = 0xE0;
constexpr uint8_t PAUSE_PREFIX = 0xE1;  // E1 and two bytes
constexpr uint8_t BREAK_BIT = 0x80;
constexpr uint8_t INDEX_BITS = 0x7F;

bool is_prefix(uint8_t b) { return b == GREY_PREFIX || b == PAUSE_PREFIX; }

// The bytes after a prefix that belong to its event.
int prefixed(uint8_t b) { return b == GREY_PREFIX ? 1 : b == PAUSE_PREFIX ? 2 : 0; }

struct Event {
    size_t start, length;
    uint8_t index;
    bool make;
    bool fixed;    // never removed: a Pause group, a prefix without its code
    bool removed;
};

std::vector<Event> events_of(const Keyboard &keyboard) {
    const std::deque<uint8_t> &q = keyboard.waiting;
    std::vector<Event> events;
    size_t i = 0;
    // coalesce runs only with more than BACKLOG_BYTES waiting, so q is not empty and n is at least
    // 1. Fixed, because dropping these bytes would leave the sent prefix to the next code.
    if (keyboard.prefix_sent > 0) {  // the rest of an event whose prefix is gone
        const size_t n = std::min(q.size(), size_t(keyboard.prefix_sent));
        events.push_back({0, n, uint8_t(q[n - 1] & INDEX_BITS), false, true, false});
        i = n;
    }
    while (i < q.size()) {
        const uint8_t b = q[i];
        size_t length = 1;
        const size_t want = size_t(prefixed(b));
        // A prefix at the queue's end or before another prefix becomes a one-byte fixed event: E0
        // E0 48 gives a lone E0, then E0 48 with index 0x48.
        bool whole = i + want < q.size();
        for (size_t k = 1; whole && k <= want; ++k) whole = !is_prefix(q[i + k]);
        if (want && whole) length += want;
        const uint8_t last = q[i + length - 1];
        const bool fixed = b == PAUSE_PREFIX || is_prefix(last);
        events.push_back({i, length, uint8_t(last & INDEX_BITS), !(last & BREAK_BIT), fixed, false});
        i += length;
    }
    return events;
}

void apply(const Keyboard &keyboard, const Event &e, uint8_t *down) {
    // Prefix bytes count too, as in keyboard_send, so the simulated state matches the real one: E0
    // 48 clears down[0x60] and sets down[0x48].
    for (size_t k = 0; k < e.length; ++k) {
        const uint8_t b = keyboard.waiting[e.start + k];
        down[b & INDEX_BITS] = !(b & BREAK_BIT);
    }
}

bool touches(const Keyboard &keyboard, const Event &e, uint8_t index) {
    for (size_t k = 0; k < e.length; ++k)
        if ((keyboard.waiting[e.start + k] & INDEX_BITS) == index) return true;
    return false;
}

// Repeats of a key already down and breaks of a key already up change nothing
// the receiver keeps.
size_t drop_redundant(const Keyboard &keyboard, std::vector<Event> &events) {
    uint8_t down[KEY_INDICES];
    std::memcpy(down, keyboard.down, sizeof down);
    size_t freed = 0;
    for (Event &e : events) {
        // With key 0x1E up, 1E 1E 9E 9E keeps the first 1E and the first 9E and frees 2.
        if (!e.fixed && down[e.index] == e.make) {
            e.removed = true;
            freed += e.length;
            continue;
        }
        apply(keyboard, e, down);
    }
    return freed;
}

// Presses whose release waits behind them, oldest first: the key goes up and
// down again with nothing between, so the pair can go whole.
void drop_taps(const Keyboard &keyboard, std::vector<Event> &events, size_t size) {
    for (size_t i = 0; i < events.size() && size > BACKLOG_BYTES; ++i) {
        Event &press = events[i];
        if (press.removed || press.fixed || !press.make) continue;
        for (size_t j = i + 1; j < events.size(); ++j) {
            Event &next = events[j];
            // The first later event touching the key decides. Its own release lets both go,
            // leaving the key up as before the press; a fixed event keeps the press.
            if (next.removed || !touches(keyboard, next, press.index)) continue;
            if (!next.fixed && !next.make && next.index == press.index) {
                press.removed = next.removed = true;
                size -= press.length + next.length;
            }
            break;
        }
    }
}

void coalesce(Keyboard &keyboard) {
    std::vector<Event> events = events_of(keyboard);
    const size_t freed = drop_redundant(keyboard, events);
    drop_taps(keyboard, events, keyboard.waiting.size() - freed);
    std::deque<uint8_t> kept;
    // Events hold offsets into waiting, so it must stay unchanged until the kept bytes are copied.
    for (const Event &e : events)
        if (!e.removed)
            for (size_t k = 0; k < e.length; ++k) kept.push_back(keyboard.waiting[e.start + k]);
    keyboard.waiting.swap(kept);
}

}  // namespace

void keyboard_init(Keyboard &keyboard) {
    keyboard.waiting.clear();
    std::memset(keyboard.down, 0, sizeof keyboard.down);
    keyboard.prefix_sent = 0;
    keyboard.next_send_at = 0;
}

void keyboard_type(Keyboard &keyboard, const uint8_t *bytes, size_t count) {
    keyboard.waiting.insert(keyboard.waiting.end(), bytes, bytes + count);
    if (keyboard.waiting.size() > BACKLOG_BYTES) coalesce(keyboard);
}

void keyboard_hold(Keyboard &keyboard, uint64_t until) {
    keyboard.next_send_at = std::max(keyboard.next_send_at, until);
}

uint64_t keyboard_next_send(const Keyboard &keyboard) {
    return keyboard.waiting.empty() ? NEVER : keyboard.next_send_at;
}

uint8_t keyboard_send(Keyboard &keyboard, uint64_t now) {
    // The queue must not be empty here; keyboard_next_send returns NEVER when it is.
    const uint8_t b = keyboard.waiting.front();
    keyboard.waiting.pop_front();
    keyboard.down[b & INDEX_BITS] = !(b & BREAK_BIT);
    // E1 1D 45 leaves 2, then 1, then 0, so a coalesce in between knows how many leading bytes to
    // keep.
    keyboard.prefix_sent = is_prefix(b) ? prefixed(b) : std::max(0, keyboard.prefix_sent - 1);
    keyboard.next_send_at = now + KEYBOARD_BYTE_DOTS;
    return b;
}

}  // namespace emu
