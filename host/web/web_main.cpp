// dusk in a web browser: the program on the emulated PC on the real clock,
// inside the page (page.js). The machine's waits yield to the browser; each
// latched frame's picture is handed to the page, which presents the newest at
// its own refresh; the page's key events come back as scan-code bytes.
#include <emscripten.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "code_keymap.h"
#include "host/keys/held_keys.h"
#include "host/run/power_key.h"
#include "host/run/session.h"
#include "page_constants.h"
#include "pc/emu/picture.h"

namespace host {

namespace {

constexpr int MAX_CODE = 32;  // KeyboardEvent.code, with room to spare

// Lines first to last - 1, columns left to right - 1 of the picture changed;
// `width` of each line shows.
EM_JS(void, page_frame, (const uint32_t *pixels, int width, int first, int last, int left, int right, double number), {
    Module.page.frame(HEAPU8, pixels, width, first, last, left, right, number);
});
// The page's next event (page_constants.h), one at a time; a key event's
// time, on the page's clock of its events, goes in typed_ms.
EM_JS(int, page_next_event, (char *code, int size, double *typed_ms), {
    const e = Module.page.nextEvent();
    if (!e) return 0;
    stringToUTF8(e.code || "", code, size);
    HEAPF64[typed_ms >> 3] = e.typed || 0;
    return e.kind;
});
EM_JS(int, page_hidden, (), { return Module.page.hidden() ? 1 : 0; });
// Resolves once the page is shown again, with the milliseconds it was hidden.
EM_ASYNC_JS(double, page_wait_shown, (), { return await Module.page.waitShown(); });
EM_JS(void, page_ended, (const uint8_t *bytes, int count, int status), {
    Module.page.ended(HEAPU8.slice(bytes, bytes + count), status);
});
// Resolves when the user asks for another run.
EM_ASYNC_JS(void, page_wait_restart, (), { await Module.page.waitRestart(); });

class BrowserFrontEnd : public RealTimeFrontEnd {
public:
    void frame(const emu::Frame &frame) override {
        const emu::RowRange rows = painter_.update(frame);
        const emu::PicturePainter::Change &change = painter_.last_change();
        const bool moved = change.moved != 0;  // every column of the lines moved
        page_frame(painter_.pixels(), painter_.width(), rows.first, rows.last, moved ? 0 : change.left,
                   moved ? painter_.width() : change.right, double(frame.number));
    }

    uint64_t idle(uint64_t, uint64_t until) override {
        clock().wait(-1, std::min(until, held_.next_release()));
        const uint64_t now = clock().now();
        if (machine().keyboard_idle()) held_.delivered(now);
        std::vector<uint8_t> bytes;
        take_events(bytes);
        held_.release_due(now, bytes);
        if (!bytes.empty()) machine().key_bytes(bytes.data(), bytes.size());
        if (page_hidden()) stop_while_hidden();
        return clock().now();
    }

private:
    void take_events(std::vector<uint8_t> &bytes) {
        char code[MAX_CODE];
        double typed_ms = 0;
        for (int event; (event = page_next_event(code, MAX_CODE, &typed_ms)) != NO_EVENT;) {
            const int kind = event & ~CTRL_HELD;
            const key_info *key = code_to_key(code);
            if (kind == FOCUS_LOST) held_.release_all(bytes);
            if (kind == SWITCH_OFF) machine().power_off();
            if (kind == KEY_DOWN && is_power_off_key(key, event & CTRL_HELD)) machine().power_off();
            else if (key && kind == KEY_DOWN) held_.press(key, typed_ms, bytes);
            else if (key && kind == KEY_UP) held_.release(key, typed_ms, bytes);
        }
    }

    // A hidden page costs nothing: the machine stops, and its clock goes on
    // from where it stood once the page is shown again.
    void stop_while_hidden() {
        std::vector<uint8_t> bytes;
        held_.release_all(bytes);
        if (!bytes.empty()) machine().key_bytes(bytes.data(), bytes.size());
        const double ms = page_wait_shown();
        clock().leave_out(std::chrono::duration_cast<std::chrono::nanoseconds>(
            std::chrono::duration<double, std::milli>(ms)));
    }

    emu::PicturePainter painter_;
    HeldKeys held_;
};

}  // namespace

}  // namespace host

int main() {
    emu::load_font();
    for (;;) {
        host::BrowserFrontEnd front_end;
        const host::Session session = host::run_session(front_end);
        const int status = session.powered_off ? emu::RUN_POWERED_OFF : session.exit_status;
        host::page_ended(session.stdout_bytes.data(), int(session.stdout_bytes.size()), status);
        host::page_wait_restart();
    }
}
