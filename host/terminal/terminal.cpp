/*
 * Runs the emulated PC in a terminal: the machine calls frame() with pictures to paint and idle()
 * to wait for time or keys. Input goes from read_keys() through TermInput, which decodes it, and
 * KeyFeed, which makes scan codes, and idle() hands the bytes to the machine. Both sides share the
 * notice line, the size found by fit() and frame_, which a screenshot saves. run_terminal() takes
 * the terminal before any of this and gives it back before the program's output is written.
 */
#include "terminal.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "host/run/exit_status.h"
#include "host/run/screenshot.h"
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
// Between these two the terminal may hold back its display, so that a frame appears whole; one
// without the mode ignores them.
constexpr char SYNC_BEGIN[] = "\x1b[?2026h", SYNC_END[] = "\x1b[?2026l";
constexpr char CLEAR[] = "\x1b[0m\x1b[2J";
// A file's own font, which only a picture can show: said for five seconds.
constexpr char FONT_NOTICE[] = "this file's font cannot be shown in a terminal: its characters are the VGA's";
constexpr uint64_t FONT_NOTICE_FRAMES = 350;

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
        // Cut to the width, since a wrapped line would run into the next.
        out += line.substr(0, size_t(columns));
    }
    return out;
}

class TerminalFrontEnd : public RealTimeFrontEnd {
public:
    TerminalFrontEnd(Tty &tty, bool kitty, common::ColourDepth depth) : tty_(tty), painter_(depth) {
        input_.set_kitty(kitty);
        fit();
    }

    void frame(const emu::Frame &frame) override {
        frame_ = frame;
        frame_to_screen(frame, screen_);
        have_screen_ = true;
        // Goes before draw(): clearing a notice that lay over the picture invalidates the painter,
        // and the same frame then repaints the row.
        if (notice_ends_ && frame.number >= notice_ends_) clear_notice();
        tell_font(frame);
        draw();
    }

    // Waits in a loop, as a wake may be only for a resize or part of a key. It returns early once
    // there are bytes for the machine or the PC is to go off, otherwise when `until` is reached.
    uint64_t idle(uint64_t, uint64_t until) override {
        for (;;) {
            const RealClock::Wake wake = clock().wait(tty_.fd(), deadline(until));
            if (tty_.redraw_due()) fit();
            // Has to come before new keys are read: an idle keyboard shows that the bytes of
            // earlier passes arrived, not those about to be added.
            if (machine().keyboard_idle()) keys_.delivered(wake.reached);
            std::vector<uint8_t> bytes;
            if (wake.readable) read_keys(wake.reached, bytes);
            // Checked after reading, so bytes that came just in time can still complete the
            // sequence.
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
    // The earliest of the machine's own time, the next key release and the end of the wait for a
    // sequence. NO_RELEASE is the largest value, so it drops out of the minimum.
    uint64_t deadline(uint64_t until) const {
        uint64_t d = std::min(until, keys_.next_release());
        return input_.pending() ? std::min(d, esc_deadline_) : d;
    }

    void read_keys(uint64_t now, std::vector<uint8_t> &bytes) {
        uint8_t buffer[512];
        const ssize_t n = read(tty_.fd(), buffer, sizeof buffer);
        // The terminal was reported readable, so a read of 0 bytes is its end, not a lack of
        // input. An interrupted read leaves the bytes for the next pass.
        if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN)) {
            off_ = true;  // the terminal went away
            return;
        }
        if (n < 0) return;
        std::vector<TermEvent> events;
        input_.feed(buffer, size_t(n), events);
        // Each read that leaves a sequence unfinished starts the wait afresh.
        if (input_.pending()) esc_deadline_ = now + ESC_WAIT;
        pass_on(events, now, bytes);
    }

    void pass_on(const std::vector<TermEvent> &events, uint64_t now, std::vector<uint8_t> &bytes) {
        for (const TermEvent &e : events) {
            const KeyFeed::Outcome outcome = keys_.event(e, now, bytes);
            if (outcome == KeyFeed::Outcome::POWER_OFF) off_ = true;
            // Before the first frame there is no picture to save, and the key does nothing.
            if (outcome == KeyFeed::Outcome::SCREENSHOT && have_screen_) screenshot();
        }
    }

    // Says where the picture went for a moment, on the line under the picture,
    // or over its bottom row in a terminal of 25 rows.
    void screenshot() {
        notice_ = save_screenshot(frame_, std::time(nullptr));
        notice_ends_ = frame_.number + SCREENSHOT_NOTICE_FRAMES;
        show_notice();
    }

    // 0-based. In 40 rows top_ is 7 and the notice goes on row 32, just below the picture; in 25
    // rows it is row 24, the picture's last.
    int notice_row() const { return top_ + (rows_ > SCREEN_ROWS ? SCREEN_ROWS : SCREEN_ROWS - 1); }

    // The default colours, the cursor at `column` of the notice's line, and the line cleared.
    std::string notice_line(int column) const {
        return "\x1b[0m\x1b[" + std::to_string(notice_row() + 1) + ";" + std::to_string(column + 1) + "H\x1b[2K";
    }

    // Said once under the picture: a file's font the terminal cannot show.
    void tell_font(const emu::Frame &frame) {
        const emu::Font *rom = emu::vga_font();
        if (font_told_ || !rom || !shows_own_font(frame, *rom)) return;
        font_told_ = true;
        notice_ = FONT_NOTICE;
        notice_ends_ = frame.number + FONT_NOTICE_FRAMES;
        show_notice();
    }

    void show_notice() {
        // While the terminal is too small the notice is only kept; fit() shows it if the terminal
        // grows before it ends.
        if (!fits_ || notice_.empty()) return;
        tty_.write(notice_line(left_) + notice_.substr(0, SCREEN_COLUMNS));
    }

    void clear_notice() {
        // Forgotten even when the terminal is too small, or a later fit() would bring it back.
        notice_.clear();
        notice_ends_ = 0;
        if (!fits_) return;
        tty_.write(notice_line(0));
        if (rows_ <= SCREEN_ROWS) painter_.invalidate();  // the notice was over the picture
    }

    // Checks the terminal's size and redraws: the picture centred, or a message.
    void fit() {
        // These stand when the size cannot be read, so the picture is then drawn at the top left.
        int columns = SCREEN_COLUMNS, rows = SCREEN_ROWS;
        tty_.size(columns, rows);
        rows_ = rows;
        fits_ = columns >= SCREEN_COLUMNS && rows >= SCREEN_ROWS;
        top_ = fits_ ? (rows - SCREEN_ROWS) / 2 : 0;
        left_ = fits_ ? (columns - SCREEN_COLUMNS) / 2 : 0;
        // The screen is wiped next, so no cell drawn before can be counted on.
        painter_.invalidate();
        tty_.write(fits_ ? std::string(CLEAR) : too_small_message(columns, rows));
        draw();
        // After draw(), which in 25 rows would otherwise paint over it.
        show_notice();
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
    emu::Frame frame_;  // the one on show, for a screenshot
    bool have_screen_ = false;
    bool fits_ = true;
    int top_ = 0, left_ = 0, rows_ = SCREEN_ROWS;
    std::string notice_;
    uint64_t notice_ends_ = 0;  // the frame that clears the notice; 0: none shown
    bool font_told_ = false;
    // Means something only while input_ holds bytes back.
    uint64_t esc_deadline_ = 0;
    // Set by the power-off key or the loss of the terminal; idle() acts on it.
    bool off_ = false;
};

}  // namespace

int run_terminal(const Options &, const pack_table *pack) {
    Tty tty;
    if (!tty.enter()) {
        std::fprintf(stderr, "dusk: no terminal to run in (%s)\n", std::strerror(errno));
        return EXIT_START_FAILED;
    }
    // Asked before the front end exists, so that the replies are not read as keys.
    const bool kitty = detect_kitty_keyboard(tty);
    if (kitty) tty.push_kitty_flags();
    TerminalFrontEnd front_end(tty, kitty, common::colour_depth_from(std::getenv("COLORTERM")));
    const Session session = run_session(front_end, pack);
    // Leaves the alternate screen first: output written by finish_session() would vanish with it.
    tty.leave();
    return finish_session(session);
}

}  // namespace host
