#include "window.h"

#include <SDL2/SDL.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <thread>
#include <vector>

#include "host/keys/held_keys.h"
#include "host/run/exit_status.h"
#include "host/run/power_key.h"
#include "host/run/screenshot.h"
#include "host/run/session.h"
#include "display_lost.h"
#include "fullscreen.h"
#include "layout.h"
#include "handover.h"
#include "pc/emu/picture.h"
#include "presenter.h"
#include "sdl_keymap.h"
#include "x11_display.h"

namespace host {

namespace {

constexpr SDL_Scancode FULLSCREEN_KEY = SDL_SCANCODE_F11;
constexpr char TITLE[] = "dusk tundra 1997";
constexpr double USABLE_SHARE = 0.9;  // of the desktop, for the default size
constexpr int SIGNALS[] = {SIGINT, SIGTERM, SIGHUP};
// SDL does some of its work late, in its event pump (a focus change is held
// back 200 ms): after wakes by the machine alone, the pump runs every so many.
constexpr int WAKES_BETWEEN_PUMPS = 8;

void on_signal(int sig) { _exit(EXIT_SIGNAL_BASE + sig); }

// A key event on its way from the window's thread to the machine's, whose
// held keys turn it into bytes: a tap's release is held there, timed by the
// machine's clock.
struct KeyMessage {
    enum Kind : uint8_t { PRESS, RELEASE, RELEASE_ALL } kind;
    uint8_t key;        // in the key table
    uint32_t typed_ms;  // SDL's time of the event
};

// The machine's side, on a thread of its own that sleeps on the real clock,
// handing each frame over to the window (handover.h). Key events come in
// through a pipe, which the clock's sleep watches; closing the pipe switches
// the PC off.
class WindowFrontEnd : public RealTimeFrontEnd {
public:
    WindowFrontEnd(FrameHandOver &handover, int keys_fd) : handover_(handover), keys_fd_(keys_fd) {}

    void frame(const emu::Frame &frame) override { handover_.hand_over(frame); }

    uint64_t idle(uint64_t, uint64_t until) override {
        const RealClock::Wake wake = clock().wait(keys_fd_, std::min(until, held_.next_release()));
        if (machine().keyboard_idle()) held_.delivered(wake.reached);
        std::vector<uint8_t> bytes;
        if (wake.readable) read_keys(bytes);
        held_.release_due(wake.reached, bytes);
        if (!bytes.empty()) machine().key_bytes(bytes.data(), bytes.size());
        return wake.reached;
    }

private:
    // Whole messages only: each was written in one piece, below PIPE_BUF.
    void read_keys(std::vector<uint8_t> &bytes) {
        KeyMessage messages[64];
        const ssize_t n = read(keys_fd_, messages, sizeof messages);
        if (n == 0 || (n < 0 && errno != EINTR)) machine().power_off();
        for (ssize_t i = 0; i < n / ssize_t(sizeof(KeyMessage)); ++i) {
            const KeyMessage &m = messages[i];
            const key_info *key = key_table() + m.key;
            if (m.kind == KeyMessage::PRESS) held_.press(key, m.typed_ms, bytes);
            if (m.kind == KeyMessage::RELEASE) held_.release(key, m.typed_ms, bytes);
            if (m.kind == KeyMessage::RELEASE_ALL) held_.release_all(bytes);
        }
    }

    FrameHandOver &handover_;
    const int keys_fd_;
    HeldKeys held_;
};

class SdlWindow : public Window {
public:
    SdlWindow(SDL_Window *window, std::unique_ptr<Presenter> presenter, uint32_t wake_event, bool fullscreen)
        : window_(window), picture_(std::move(presenter)), handover_(picture_, on_present, wake_event),
          wakeup_(handover_.wakeup()), fullscreen_(window) {
        fullscreen_.set(fullscreen);
    }

    ~SdlWindow() override {
        stop_watching_display();
        picture_.close();
        SDL_DestroyWindow(window_);
        SDL_Quit();
    }

    int run(const pack_table *pack) override;
    void power_off() override {
        power_off_ = true;
        wakeup_.raise();
    }

private:
    void handle_events();
    bool pump_due();
    bool wait();
    void handle(const SDL_Event &e);
    void key(const SDL_KeyboardEvent &k);
    void send(KeyMessage message);
    void screenshot();
    void take_frame();
    void resize();
    void switch_off();

    SDL_Window *window_;
    ShownPicture picture_;
    FrameHandOver handover_;
    Wakeup &wakeup_;  // the hand-over's
    Fullscreen fullscreen_;
    int display_fd_ = -1;                    // the X connection, or -1: the wakeup is an SDL event
    bool display_spoke_ = true;              // the last wait ended with the display's input
    int quiet_wakes_ = 0;                    // wakes by the machine alone since the last pump
    std::atomic<bool> machine_done_{false};
    std::atomic<bool> power_off_{false};     // asked from another thread
    emu::Frame taken_;                       // the frame last taken from the hand-over
    int keys_fd_ = -1;                       // write end of the key pipe
    uint64_t notice_ends_ = 0;  // the frame that puts the plain title back; 0: none
};

// The window's thread waits for its display's events and the machine's
// wakeups together, so that a frame reaches it without a trip through the X
// server.
int SdlWindow::run(const pack_table *pack) {
    int pipe_fds[2];
    if (!wakeup_.ok() || pipe2(pipe_fds, O_CLOEXEC) != 0) return EXIT_START_FAILED;
    keys_fd_ = pipe_fds[1];
    display_fd_ = display_connection(window_);
    if (display_fd_ < 0) wakeup_.use_sdl_events();
    resize();
    WindowFrontEnd front_end(handover_, pipe_fds[0]);
    Session session;
    std::thread machine([&] {
        session = run_session(front_end, pack);
        machine_done_ = true;
        wakeup_.raise();
    });
    for (;;) {
        if (pump_due()) handle_events();
        if (machine_done_ || power_off_ || !wait()) break;
        wakeup_.clear();
        take_frame();
    }
    switch_off();  // first: when SDL's queue fails, the machine is still running
    machine.join();  // it may be inside a present: the window's thread holds no lock here
    close(pipe_fds[0]);
    return finish_session(session);
}

void SdlWindow::handle_events() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) handle(e);
}

// Whether SDL's events are to be taken now: where the display has sent
// something, or SDL or Xlib holds events read in already, which the wait on
// the connection would not see; after a wake by the machine alone, only now
// and then.
bool SdlWindow::pump_due() {
    const bool waiting = display_fd_ < 0 || display_spoke_ || SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) ||
                         display_events_read(window_);
    if (!waiting && ++quiet_wakes_ < WAKES_BETWEEN_PUMPS) return false;
    quiet_wakes_ = 0;
    return true;
}

// Until the display has sent something or the machine has woken the window;
// false when SDL's queue fails. The wait on the connection is sound only with
// Xlib's queue empty: it comes after handle_events, whose last poll read
// everything in, or after pump_due has found nothing read in.
bool SdlWindow::wait() {
    if (display_fd_ < 0) {
        SDL_Event e;
        if (!SDL_WaitEvent(&e)) return false;
        handle(e);
        return true;
    }
    constexpr int OWN = 2;  // the display's and the wakeup's
    pollfd fds[OWN + MAX_OTHER_CONNECTIONS] = {{display_fd_, POLLIN, 0}, {wakeup_.fd(), POLLIN, 0}};
    int others[MAX_OTHER_CONNECTIONS];
    const int count = other_display_connections(others, MAX_OTHER_CONNECTIONS);
    for (int i = 0; i < count; ++i) fds[OWN + i] = {others[i], POLLRDHUP, 0};  // their end only
    while (poll(fds, nfds_t(OWN + count), -1) < 0 && errno == EINTR) {
    }
    for (int i = 0; i < count; ++i)
        if (fds[OWN + i].revents) display_connection_lost();
    display_spoke_ = fds[0].revents != 0;  // input, or the connection's end
    return true;
}

void SdlWindow::handle(const SDL_Event &e) {
    if (e.type == SDL_QUIT) {
        switch_off();
    } else if (e.type == SDL_SYSWMEVENT) {
        check_display_event(e);
    } else if (e.type == SDL_KEYDOWN || e.type == SDL_KEYUP) {
        key(e.key);
    } else if (e.type == SDL_WINDOWEVENT) {
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) send({KeyMessage::RELEASE_ALL, 0, e.window.timestamp});
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) resize();
        if (e.window.event == SDL_WINDOWEVENT_EXPOSED ||
            e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
            picture_.redraw();
    }
}

void SdlWindow::key(const SDL_KeyboardEvent &k) {
    const bool down = k.type == SDL_KEYDOWN;
    const SDL_Scancode sc = k.keysym.scancode;
    const key_info *key = sdl_to_key(sc);
    if (sc == FULLSCREEN_KEY) {
        if (down && !k.repeat) fullscreen_.set(!fullscreen_.on());
        return;
    }
    if (is_screenshot_key(key)) {
        if (down && !k.repeat) screenshot();
        return;
    }
    if (down && is_power_off_key(key, k.keysym.mod & KMOD_CTRL)) {
        switch_off();
        return;
    }
    if (!key) return;
    send({down ? KeyMessage::PRESS : KeyMessage::RELEASE, uint8_t(key - key_table()), k.timestamp});
}

void SdlWindow::send(KeyMessage message) {
    if (keys_fd_ >= 0 && write(keys_fd_, &message, sizeof message) < 0) switch_off();
}

void SdlWindow::switch_off() {
    if (keys_fd_ < 0) return;
    close(keys_fd_);
    keys_fd_ = -1;
}

// Says where the picture went in the title, for a moment.
void SdlWindow::screenshot() {
    emu::Frame shown;
    if (!picture_.last_frame(shown)) return;
    const std::string notice = save_screenshot(shown, std::time(nullptr));
    SDL_SetWindowTitle(window_, (std::string(TITLE) + ": " + notice).c_str());
    notice_ends_ = shown.number + SCREENSHOT_NOTICE_FRAMES;
    handover_.want_every_frame(true);
}

// The newest frame from the hand-over (presented there where the machine's
// thread did not), to end a notice.
void SdlWindow::take_frame() {
    if (!handover_.take(taken_)) return;
    if (notice_ends_ && taken_.number >= notice_ends_) {
        SDL_SetWindowTitle(window_, TITLE);
        notice_ends_ = 0;
        handover_.want_every_frame(false);
    }
}

void SdlWindow::resize() {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    picture_.resize(w, h);
}

// The window's size: as large as is sharp and fits the desktop's usable
// share, or --scale's, held to the usable area (and saying so).
void opening_size(const Options &options, int &w, int &h) {
    SDL_Rect usable{0, 0, 0, 0};
    const bool known = SDL_GetDisplayUsableBounds(0, &usable) == 0;
    if (!options.scale) {
        if (known) default_window_size(int(usable.w * USABLE_SHARE), int(usable.h * USABLE_SHARE),
                                       options.square_pixels, w, h);
        else window_size(1, options.square_pixels, w, h);
    } else if (!known) {
        window_size(options.scale, options.square_pixels, w, h);
    } else if (scaled_window_size(options.scale, usable.w, usable.h, options.square_pixels, w, h)) {
        std::fprintf(stderr, "dusk: --scale %d does not fit the desktop's %dx%d; the window opens at %dx%d\n",
                     options.scale, usable.w, usable.h, w, h);
    }
}

bool variable_set(const char *name) {
    const char *value = std::getenv(name);
    return value && *value;
}

// SDL tries only the video drivers of the displays the environment names, in
// its own order: none with no display to reach prints a line of its own
// (Wayland's complaint of a missing XDG_RUNTIME_DIR), and those that show
// nothing (offscreen, dummy) are not fallen back on. SDL_VIDEODRIVER, where
// set, chooses instead. False when there is no display to try.
bool choose_video_drivers() {
    if (variable_set("SDL_VIDEODRIVER")) return true;
    std::string drivers;
    if (variable_set("DISPLAY")) drivers = "x11";
    if (variable_set("WAYLAND_DISPLAY")) drivers += drivers.empty() ? "wayland" : ",wayland";
    if (drivers.empty()) {
        SDL_SetError("no display to open a window on");
        return false;
    }
    SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
    return true;
}

}  // namespace

std::unique_ptr<Window> Window::open(const Options &options, bool quiet) {
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (!choose_video_drivers() || SDL_Init(SDL_INIT_VIDEO) != 0) {
        if (!quiet) std::fprintf(stderr, "dusk: no window: %s\n", SDL_GetError());
        SDL_Quit();
        return nullptr;
    }
    if (!emu::load_font()) {
        SDL_Quit();
        return nullptr;
    }
    int w, h;
    opening_size(options, w, h);
    const Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    SDL_Window *window = SDL_CreateWindow(TITLE, SDL_WINDOWPOS_CENTERED,
                                          SDL_WINDOWPOS_CENTERED, w, h, flags);
    std::unique_ptr<Presenter> presenter;
    const PresenterChoice *chosen = window ? choose_presenter(window, options.square_pixels, presenter) : nullptr;
    const Uint32 events = SDL_RegisterEvents(1);
    if (!chosen || events == Uint32(-1)) {
        if (!quiet) std::fprintf(stderr, "dusk: no window: %s\n", SDL_GetError());
        presenter.reset();
        if (window) SDL_DestroyWindow(window);
        SDL_Quit();
        return nullptr;
    }
    if (options.verbose) std::fprintf(stderr, "dusk: window %dx%d, presenter %s\n", w, h, chosen->kind);
    for (int sig : SIGNALS) signal(sig, on_signal);
    watch_display(window);
    return std::unique_ptr<Window>(new SdlWindow(window, std::move(presenter), events, options.fullscreen));
}

}  // namespace host
