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
constexpr size_t MAX_EVENT_BYTES = 3;
constexpr int NONE = -1;

bool is_prefix(uint8_t b) { return b == GREY_PREFIX || b == PAUSE_PREFIX; }

// The bytes after a prefix that belong to its event.
int prefixed(uint8_t b) { return b == GREY_PREFIX ? 1 : b == PAUSE_PREFIX ? 2 : 0; }

uint8_t index_of(uint8_t b) { return b & INDEX_BITS; }
uint8_t value_of(uint8_t b) { return (b & BREAK_BIT) ? 0 : 1; }

// A small set of key indices, in the order first met.
struct Indices {
    uint8_t at[MAX_EVENT_BYTES];
    size_t count = 0;

    bool has(uint8_t index) const { return std::find(at, at + count, index) != at + count; }
    void add(uint8_t index) {
        if (!has(index)) at[count++] = index;
    }
    bool same(const Indices &other) const {
        if (count != other.count) return false;
        for (size_t k = 0; k < count; ++k)
            if (!other.has(at[k])) return false;
        return true;
    }
};

// One key event waiting, and what it does to what the receiver keeps.
struct Event {
    Event(size_t start, size_t length, bool kept) : start(start), length(length), kept(kept) {}

    size_t start, length;
    bool kept;             // the rest of an event partly sent, or one whose last bytes are still to come
    Indices touched;       // every index it writes
    Indices changed;       // the indices whose record it changes
    bool from_up = true;   // every changed index was up before it
    bool to_up = true;     // every changed index is up after it
    int undone_by = NONE;  // the event that brings its keys up again: a tap (itself, for a tap in one event)
    bool removed = false;
};

std::vector<Event> events_of(const Keyboard &keyboard) {
    const std::deque<uint8_t> &q = keyboard.waiting;
    std::vector<Event> events;
    size_t i = 0;
    if (keyboard.prefix_sent > 0) {
        i = std::min(q.size(), size_t(keyboard.prefix_sent));
        events.emplace_back(0, i, true);
    }
    while (i < q.size()) {
        const size_t want = size_t(prefixed(q[i]));
        size_t k = 1;
        while (k <= want && i + k < q.size() && !is_prefix(q[i + k])) ++k;
        Event e(i, 1, false);
        if (k > want) e.length = 1 + want;
        else if (i + k == q.size()) e = Event(i, k, true);
        // else a prefix without its code: an event of its own
        events.push_back(e);
        i += e.length;
    }
    return events;
}

// Plays the event on `down`, noting what it touches and changes.
void play(const Keyboard &keyboard, Event &e, uint8_t *down) {
    uint8_t before[MAX_EVENT_BYTES];
    for (size_t k = 0; k < e.length; ++k) {
        const uint8_t b = keyboard.waiting[e.start + k];
        const uint8_t index = index_of(b);
        e.touched.add(index);
        if (down[index] == value_of(b)) continue;
        if (!e.changed.has(index)) {
            before[e.changed.count] = down[index];
            e.changed.add(index);
        }
        down[index] = value_of(b);
    }
    for (size_t k = 0; k < e.changed.count; ++k) {
        e.from_up = e.from_up && before[k] == 0;
        e.to_up = e.to_up && down[e.changed.at[k]] == 0;
    }
}

// Events that change nothing the receiver keeps go; every other one is
// matched with the later event that undoes it, if any: keys pressed from up
// and brought up again, nothing between touching them.
size_t analyse(const Keyboard &keyboard, std::vector<Event> &events) {
    uint8_t down[KEY_INDICES];
    std::memcpy(down, keyboard.down, sizeof down);
    int last_touch[KEY_INDICES];
    std::fill(last_touch, last_touch + KEY_INDICES, NONE);
    size_t freed = 0;
    for (size_t j = 0; j < events.size(); ++j) {
        Event &e = events[j];
        play(keyboard, e, down);
        if (!e.kept && e.changed.count == 0) {
            e.removed = true;
            freed += e.length;
            continue;
        }
        if (!e.kept && e.from_up && e.to_up) {
            e.undone_by = int(j);
        } else if (!e.kept && e.to_up) {
            const int i = last_touch[e.changed.at[0]];
            bool undoes = i != NONE && !events[i].kept && events[i].undone_by == NONE && events[i].from_up &&
                          events[i].changed.same(e.changed);
            for (size_t k = 0; undoes && k < e.changed.count; ++k) undoes = last_touch[e.changed.at[k]] == i;
            if (undoes) events[i].undone_by = int(j);
        }
        for (size_t k = 0; k < e.touched.count; ++k) last_touch[e.touched.at[k]] = int(j);
    }
    return freed;
}

// Taps go whole, oldest first, until the backlog is within the limit.
void drop_taps(std::vector<Event> &events, size_t size) {
    for (Event &e : events) {
        if (size <= BACKLOG_BYTES) return;
        if (e.removed || e.undone_by == NONE) continue;
        Event &undo = events[size_t(e.undone_by)];
        e.removed = true;
        size -= e.length;
        if (&undo == &e) continue;
        undo.removed = true;
        size -= undo.length;
    }
}

void coalesce(Keyboard &keyboard) {
    std::vector<Event> events = events_of(keyboard);
    const size_t freed = analyse(keyboard, events);
    drop_taps(events, keyboard.waiting.size() - freed);
    std::deque<uint8_t> kept;
    for (const Event &e : events)
        if (!e.removed)
            for (size_t k = 0; k < e.length; ++k) kept.push_back(keyboard.waiting[e.start + k]);
    keyboard.waiting.swap(kept);
    keyboard.stuck = keyboard.waiting.size() > BACKLOG_BYTES ? keyboard.waiting.size() : 0;
}

}  // namespace

void keyboard_init(Keyboard &keyboard) {
    keyboard.waiting.clear();
    std::memset(keyboard.down, 0, sizeof keyboard.down);
    keyboard.prefix_sent = 0;
    keyboard.stuck = 0;
    keyboard.next_send_at = 0;
}

void keyboard_type(Keyboard &keyboard, const uint8_t *bytes, size_t count) {
    keyboard.waiting.insert(keyboard.waiting.end(), bytes, bytes + count);
    // Coalescing again what it could not shorten would cost each byte the
    // whole backlog's time.
    if (keyboard.waiting.size() > std::max(BACKLOG_BYTES, 2 * keyboard.stuck)) coalesce(keyboard);
}

void keyboard_receiver_changed(Keyboard &keyboard) {
    std::memset(keyboard.down, KEY_UNKNOWN, sizeof keyboard.down);
}

void keyboard_hold(Keyboard &keyboard, uint64_t until) {
    keyboard.next_send_at = std::max(keyboard.next_send_at, until);
}

uint64_t keyboard_next_send(const Keyboard &keyboard) {
    return keyboard.waiting.empty() ? NEVER : keyboard.next_send_at;
}

uint8_t keyboard_send(Keyboard &keyboard, uint64_t now) {
    const uint8_t b = keyboard.waiting.front();
    keyboard.waiting.pop_front();
    keyboard.down[index_of(b)] = value_of(b);
    keyboard.prefix_sent = is_prefix(b) ? prefixed(b) : std::max(0, keyboard.prefix_sent - 1);
    keyboard.stuck = std::min(keyboard.stuck, keyboard.waiting.size());
    keyboard.next_send_at = now + KEYBOARD_BYTE_DOTS;
    return b;
}

}  // namespace emu
