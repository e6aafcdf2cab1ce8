/*
 * Asks the terminal whether it speaks the kitty keyboard protocol and waits a bounded time for the
 * answer. Replies are decoded by a local TermInput, so one split across two reads is still
 * recognised.
 */
#include "kitty.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

namespace host {

namespace {
constexpr auto REPLY_TIMEOUT = std::chrono::seconds(1);
}

// The order decides: a flags reply after the device attributes is not looked at.
bool kitty_in_replies(const std::vector<TermEvent> &events, bool &answered) {
    bool kitty = false;
    for (const TermEvent &e : events) {
        if (e.kind == TermEvent::DEVICE_ATTRIBUTES) {
            answered = true;
            return kitty;
        }
        if (e.kind == TermEvent::KITTY_FLAGS) kitty = true;
    }
    return kitty;
}

bool detect_kitty_keyboard(Tty &tty) {
    tty.write(KITTY_QUERY);
    const auto deadline = std::chrono::steady_clock::now() + REPLY_TIMEOUT;
    TermInput input;
    std::vector<TermEvent> events;
    bool answered = false;
    while (!answered) {
        // Worked out afresh on each pass, so that interrupted polls and stray keys cannot stretch
        // the wait beyond the deadline.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        pollfd p{tty.fd(), POLLIN, 0};
        const int ready = poll(&p, 1, int(left.count()));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) break;
        uint8_t bytes[256];
        const ssize_t n = read(tty.fd(), bytes, sizeof bytes);
        if (n <= 0) break;
        input.feed(bytes, size_t(n), events);
        // events keeps what earlier reads brought, so a flags reply still counts when the device
        // attributes come in a later read.
        const bool kitty = kitty_in_replies(events, answered);
        if (answered) return kitty;
    }
    return false;
}

}  // namespace host
