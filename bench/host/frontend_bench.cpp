// Measurements of the front ends on the real clock (figures in docs/figures.md):
//   frontend_bench clock SECONDS   the emulated PC on the real clock, drawing
//                                  nothing: frames a second, lag, stalls
//   frontend_bench window SECONDS  the window on the menu: frames presented,
//                                  checked against the frames' pictures (each
//                                  frame shown exactly when it changed)
// The window needs a display (run-benchmarks.sh starts an Xvfb).

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "host/run/session.h"
#include "host/window/window.h"
#include "pc/emu/picture.h"
#include "pc/pc.h"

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

// The program run on the virtual clock with no key pressed, as in the window:
// for each frame, whether its picture differs from the one before.
class ChangeRecorder : public emu::VirtualClockFrontEnd {
public:
    explicit ChangeRecorder(uint64_t frames) : changed_(frames), pictures_(new emu::Picture[2]) {}
    void frame(const emu::Frame &f) override {
        emu::Picture &now = pictures_[f.number % 2], &before = pictures_[(f.number + 1) % 2];
        emu::render(f, now);
        changed_[f.number] = f.number == 0 || std::memcmp(now.rgb, before.rgb, sizeof now.rgb) != 0;
        if (f.number + 1 >= changed_.size()) machine_->power_off();
    }
    std::vector<bool> run() {
        emu::Machine machine(emu::StartState{}, *this);
        machine.set_logging(false);
        machine_ = &machine;
        machine.run(pc_main);
        return changed_;
    }

private:
    std::vector<bool> changed_;
    std::unique_ptr<emu::Picture[]> pictures_;
    emu::Machine *machine_ = nullptr;
};

int window_frames(double seconds) {
    constexpr double WARM_UP_SECONDS = 1.0;  // the window's first frames come late
    constexpr int PULSE_FRAMES = 131;        // the menu's pulse repeats after this many frames
    host::Options options;
    auto window = host::Window::open(options, false);
    if (!window) return 1;
    const Clock::time_point opened = Clock::now();
    std::vector<std::pair<uint64_t, Clock::time_point>> presents;
    window->on_present = [&](uint64_t frame) {
        if (seconds_since(opened) >= WARM_UP_SECONDS) presents.emplace_back(frame, Clock::now());
    };
    std::thread driver([&] {
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds + WARM_UP_SECONDS));
        window->power_off();  // the end of the measurement, not a measured key
    });
    window->run();
    driver.join();
    if (presents.size() < 2) {
        std::fprintf(stderr, "window: too few frames presented\n");
        return 1;
    }
    const uint64_t first = presents.front().first, last = presents.back().first;
    const double elapsed = std::chrono::duration<double>(presents.back().second - presents.front().second).count();
    const double rate = double(last - first) / elapsed;
    // Every frame after the first must be presented exactly when its picture
    // changed. The program on the real clock can lag its frames (a slow start
    // of the window makes the clock jump), so the frames are matched at the
    // offset into the pulse's period that fits best; every frame must match there.
    const std::vector<bool> changed = ChangeRecorder(last + PULSE_FRAMES).run();
    std::vector<bool> presented(last + 1);
    for (const auto &p : presents) presented[p.first] = true;
    struct Match {
        int offset = 0;
        uint64_t shown = 0, unchanged = 0, missed = 0, needless = 0;
        uint64_t wrong() const { return missed + needless; }
    } best;
    for (int offset = 0; offset < PULSE_FRAMES; ++offset) {
        Match m;
        m.offset = offset;
        for (uint64_t f = first + 1; f <= last; ++f) {
            const bool was_changed = changed[f + offset];
            m.shown += presented[f];
            m.unchanged += !presented[f] && !was_changed;
            m.missed += !presented[f] && was_changed;
            m.needless += presented[f] && !was_changed;
        }
        if (offset == 0 || m.wrong() < best.wrong()) best = m;
    }
    std::printf("window: frames %llu to %llu in %.3f s: %.4f a second, %+.4f%% of %.4f; "
                "%llu of %llu presented; of the others %llu unchanged and %llu changed but never shown; "
                "%llu presented with no change (against the pictures of the same program's frames "
                "on the virtual clock, %d frames on)\n",
                (unsigned long long)first, (unsigned long long)last, elapsed, rate,
                100.0 * (rate / FRAMES_PER_SECOND - 1.0), FRAMES_PER_SECOND, (unsigned long long)best.shown,
                (unsigned long long)(last - first), (unsigned long long)best.unchanged,
                (unsigned long long)best.missed, (unsigned long long)best.needless, best.offset);
    return best.wrong() ? 1 : 0;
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
    std::fprintf(stderr, "usage: frontend_bench clock SECONDS | window SECONDS\n");
    return 2;
}
