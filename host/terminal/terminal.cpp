#include "terminal.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host/run/exit_status.h"
#include "host/run/session.h"
#include "key_feed.h"
#include "kitty.h"
#include "term_input.h"
#include "term_screen.h"
#include "tty.h"

namespace host {

namespace {

// How long a lone ESC waits for the rest of a sequence before it is the Esc key.
constexpr uint64_t ESC_WAIT = emu::DOT_CLOCK_HZ / 40;
constexpr char SYNC_BEGIN[] = "\x1b[?2026h", SYNC_END[] = "\x1b[?2026l";
constexpr char CLEAR[] = "\x1b[0m\x1b[2J";

std::string too_small_message(int columns, int rows) {
    const std::string lines[] = {
        "This terminal is " + std::to_string(columns) + "x" + std::to_string(rows) + ".",
        "The viewer needs 80x25: enlarge it.",
        "Ctrl-F9 switches the PC off.",
    };
    std::string out = CLEAR;
    int row = 1;
    for (const std::string &line : lines) {
        out += "\x1b[" + std::to_string(row++) + ";1H";
        out += line.substr(0, size_t(columns));
    }
    return out;
}

class TerminalFrontEnd : public RealTimeFrontEnd {
public:
    TerminalFrontEnd(Tty &tty, bool kitty, ColourDepth depth) : tty_(tty), painter_(depth) {
        input_.set_kitty(kitty);
        fit();
    }

    void frame(const emu::Frame &frame) override {
        frame_to_screen(frame, screen_);
        have_screen_ = true;
        draw();
    }

    uint64_t idle(uint64_t, uint64_t until) override {
        for (;;) {
            const RealClock::Wake wake = clock().wait(tty_.fd(), deadline(until));
            if (tty_.redraw_due()) fit();
            if (machine().keyboard_idle()) keys_.delivered(wake.reached);
            std::vector<uint8_t> bytes;
            if (wake.readable) read_keys(wake.reached, bytes);
            if (input_.pending() && wake.reached >= esc_deadline_) {
                std::vector<TermEvent> events;
                input_.flush(events);
                pass_on(events, wake.reached, bytes);
            }
            keys_.release_due(wake.reached, bytes);
            if (!bytes.empty()) machine().key_bytes(bytes.data(), bytes.size());
            if (off_) machine().power_off();
            if (off_ || !bytes.empty() || wake.reached >= until) return wake.reached;
        }
    }

private:
    uint64_t deadline(uint64_t until) const {
        uint64_t d = std::min(until, keys_.next_release());
        return input_.pending() ? std::min(d, esc_deadline_) : d;
    }

    void read_keys(uint64_t now, std::vector<uint8_t> &bytes) {
        uint8_t buffer[512];
        const ssize_t n = read(tty_.fd(), buffer, sizeof buffer);
        if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN)) {
            off_ = true;  // the terminal went away
            return;
        }
        if (n < 0) return;
        std::vector<TermEvent> events;
        input_.feed(buffer, size_t(n), events);
        if (input_.pending()) esc_deadline_ = now + ESC_WAIT;
        pass_on(events, now, bytes);
    }

    void pass_on(const std::vector<TermEvent> &events, uint64_t now, std::vector<uint8_t> &bytes) {
        for (const TermEvent &e : events)
            if (!keys_.event(e, now, bytes)) off_ = true;
    }

    // Checks the terminal's size and redraws: the picture centred, or a message.
    void fit() {
        int columns = SCREEN_COLUMNS, rows = SCREEN_ROWS;
        tty_.size(columns, rows);
        fits_ = columns >= SCREEN_COLUMNS && rows >= SCREEN_ROWS;
        top_ = fits_ ? (rows - SCREEN_ROWS) / 2 : 0;
        left_ = fits_ ? (columns - SCREEN_COLUMNS) / 2 : 0;
        painter_.invalidate();
        tty_.write(fits_ ? std::string(CLEAR) : too_small_message(columns, rows));
        draw();
    }

    void draw() {
        if (!fits_ || !have_screen_) return;
        std::string out;
        painter_.paint(screen_, top_, left_, out);
        if (!out.empty()) tty_.write(SYNC_BEGIN + out + SYNC_END);
    }

    Tty &tty_;
    TermInput input_;
    KeyFeed keys_;
    Painter painter_;
    Screen screen_;
    bool have_screen_ = false;
    bool fits_ = true;
    int top_ = 0, left_ = 0;
    uint64_t esc_deadline_ = 0;
    bool off_ = false;
};

}  // namespace

int run_terminal(const Options &) {
    Tty tty;
    if (!tty.enter()) {
        std::fprintf(stderr, "dusk: no terminal to run in (%s)\n", std::strerror(errno));
        return EXIT_START_FAILED;
    }
    const bool kitty = detect_kitty_keyboard(tty);
    if (kitty) tty.push_kitty_flags();
    TerminalFrontEnd front_end(tty, kitty, colour_depth_from(std::getenv("COLORTERM")));
    const Session session = run_session(front_end);
    tty.leave();
    return finish_session(session);
}

}  // namespace host
