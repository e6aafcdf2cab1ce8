// Measurements of the front ends on the real clock (figures in docs/figures.md):
//   frontend_bench clock SECONDS   the emulated PC on the real clock, drawing
//                                  nothing: frames a second, lag, stalls
//   frontend_bench window SECONDS  the window on the menu: frames presented
//   frontend_bench latency COUNT   the window on the tutorial page: from a
//                                  Down key event to the present of the frame
//                                  that shows the step
// The window modes need a display (run-benchmarks.sh starts an Xvfb).
#include <SDL2/SDL.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "host/run/session.h"
#include "host/window/window.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr double FRAMES_PER_SECOND = double(emu::DOT_CLOCK_HZ) / double(emu::DOTS_PER_FRAME);

double seconds_since(Clock::time_point t) {
    return std::chrono::duration<double>(Clock::now() - t).count();
}

// The emulated PC on the real clock with nothing to show: what the clock and
// the machine cost, and whether the frames keep time.
class CountingFrontEnd : public host::RealTimeFrontEnd {
public:
    explicit CountingFrontEnd(double seconds) : seconds_(seconds) {}
    void frame(const emu::Frame &f) override {
        if (f.number == 0) start_ = Clock::now();
        frames_ = f.number + 1;
        max_lag_ = std::max(max_lag_, clock().lag());
        if (seconds_since(start_) >= seconds_) machine().power_off();
    }
    uint64_t idle(uint64_t, uint64_t until) override { return clock().wait(-1, until).reached; }
    void report() {
        const double elapsed = seconds_since(start_);
        const double rate = double(frames_ - 1) / elapsed;
        std::printf("clock: %llu frames in %.3f s: %.4f a second, %+.4f%% of %.4f; "
                    "max lag %.1f us; %llu stalls\n",
                    (unsigned long long)frames_, elapsed, rate,
                    100.0 * (rate / FRAMES_PER_SECOND - 1.0), FRAMES_PER_SECOND,
                    1e6 * double(max_lag_) / emu::DOT_CLOCK_HZ, (unsigned long long)clock().stalls());
    }

private:
    double seconds_;
    Clock::time_point start_ = Clock::now();
    uint64_t frames_ = 0, max_lag_ = 0;
};

void push_key(SDL_Scancode sc, bool down, Uint16 mod = 0) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.scancode = sc;
    e.key.keysym.mod = mod;
    SDL_PushEvent(&e);
}

void tap(SDL_Scancode sc) {
    push_key(sc, true);
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    push_key(sc, false);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
}

void power_off() { push_key(SDL_SCANCODE_F9, true, KMOD_LCTRL); }

// Presents seen by the window, for the driving thread to wait on.
struct Presents {
    static constexpr double WARM_UP_SECONDS = 1.0;  // the window's first frames come late
    Clock::time_point created = Clock::now();
    std::mutex mutex;
    std::condition_variable changed;
    uint64_t count = 0, first_frame = 0, last_frame = 0;
    Clock::time_point first_at, last_at;

    void seen(uint64_t frame) {
        if (seconds_since(created) < WARM_UP_SECONDS) return;
        std::lock_guard<std::mutex> lock(mutex);
        if (count++ == 0) first_frame = frame, first_at = Clock::now();
        last_frame = frame;
        last_at = Clock::now();
        changed.notify_all();
    }
    // Waits for the next present after `after`; returns when it came.
    Clock::time_point next(uint64_t after) {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait_for(lock, std::chrono::seconds(1), [&] { return count > after; });
        return last_at;
    }
};

int window_frames(double seconds) {
    host::Options options;
    auto window = host::Window::open(options, false);
    if (!window) return 1;
    Presents presents;
    window->on_present = [&](uint64_t frame) { presents.seen(frame); };
    std::thread driver([&] {
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds + Presents::WARM_UP_SECONDS));
        power_off();
    });
    window->run();
    driver.join();
    const double elapsed = std::chrono::duration<double>(presents.last_at - presents.first_at).count();
    const uint64_t frames = presents.last_frame - presents.first_frame;
    const double rate = double(frames) / elapsed;
    std::printf("window: frames %llu to %llu in %.3f s: %.4f a second, %+.4f%% of %.4f; "
                "%llu presented (the others showed no change)\n",
                (unsigned long long)presents.first_frame, (unsigned long long)presents.last_frame,
                elapsed, rate, 100.0 * (rate / FRAMES_PER_SECOND - 1.0), FRAMES_PER_SECOND,
                (unsigned long long)presents.count);
    return 0;
}

int latency(int count) {
    host::Options options;
    auto window = host::Window::open(options, false);
    if (!window) return 1;
    Presents presents;
    window->on_present = [&](uint64_t frame) { presents.seen(frame); };
    std::vector<double> ms;
    std::thread driver([&] {
        std::this_thread::sleep_for(std::chrono::seconds(1));
        for (SDL_Scancode sc : {SDL_SCANCODE_END, SDL_SCANCODE_DOWN, SDL_SCANCODE_DOWN,
                                SDL_SCANCODE_DOWN, SDL_SCANCODE_RETURN})
            tap(sc);
        std::this_thread::sleep_for(std::chrono::milliseconds(500));  // the page is still now
        for (int i = 0; i < count; ++i) {
            uint64_t before;
            {
                std::lock_guard<std::mutex> lock(presents.mutex);
                before = presents.count;
            }
            const Clock::time_point pressed = Clock::now();
            push_key(SDL_SCANCODE_DOWN, true);
            const Clock::time_point shown = presents.next(before);
            push_key(SDL_SCANCODE_DOWN, false);
            ms.push_back(std::chrono::duration<double, std::milli>(shown - pressed).count());
            // A new phase against the frames each time.
            std::this_thread::sleep_for(std::chrono::milliseconds(150 + 7 * (i % 11)));
        }
        power_off();
    });
    window->run();
    driver.join();
    std::sort(ms.begin(), ms.end());
    const double frame_ms = 1000.0 / FRAMES_PER_SECOND;
    std::printf("latency over %zu Down presses: min %.1f ms, median %.1f ms, max %.1f ms "
                "(one emulated frame is %.1f ms)\n",
                ms.size(), ms.front(), ms[ms.size() / 2], ms.back(), frame_ms);
    return 0;
}

}  // namespace

int main(int argc, char **argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    const double amount = argc > 2 ? std::atof(argv[2]) : 0;
    if (mode == "clock" && amount > 0) {
        CountingFrontEnd front_end(amount);
        host::run_session(front_end);
        front_end.report();
        return 0;
    }
    if (mode == "window" && amount > 0) return window_frames(amount);
    if (mode == "latency" && amount > 0) return latency(int(amount));
    std::fprintf(stderr, "usage: frontend_bench clock SECONDS | window SECONDS | latency COUNT\n");
    return 2;
}
