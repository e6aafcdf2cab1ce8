// Headless frames a second for a retrace-paced repaint and for a key spin,
// the time to turn a frame into pixels, and the share of a core that the
// real clock costs while a program only polls.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <memory>

#include "pc/emu/machine.h"
#include "pc/emu/picture.h"
#include "host/run/real_clock.h"
#include "tests/emu/test_programs.h"

namespace {

using namespace test_programs;

constexpr uint64_t HEADLESS_FRAMES = 20000;
constexpr uint8_t KEY_A = 0x1E;

// Switches the machine off when frame `last` begins; may press and release A.
struct CountingFrontEnd : emu::VirtualClockFrontEnd {
    emu::Machine *machine = nullptr;
    uint64_t last = HEADLESS_FRAMES;
    uint64_t press_at = UINT64_MAX, release_at = UINT64_MAX;
    void frame(const emu::Frame &frame) override {
        static const uint8_t press[] = {KEY_A}, release[] = {KEY_A | 0x80};
        if (frame.number == press_at) machine->key_bytes(press, 1);
        if (frame.number == release_at) machine->key_bytes(release, 1);
        if (frame.number >= last) machine->power_off();
    }
};

int repaint_every_frame() {
    for (uint16_t row = 0;; row = uint16_t((row + 1) % 25)) {
        wait_retrace();
        pc_video_copy(uint16_t(row * 160), far_ref(screen_cells), 80);
    }
}

int spin_on_a_key() {
    hook_keyboard();
    for (;;) {
        while (!held(KEY_A)) {
        }
        while (held(KEY_A)) {
        }
    }
}

void run_headless(benchmark::State &state, int (*program)(), bool keys) {
    uint64_t frames = 0;
    for (auto _ : state) {
        CountingFrontEnd front_end;
        if (keys) {
            front_end.press_at = 1;
            front_end.release_at = HEADLESS_FRAMES - 1;
        }
        emu::Machine machine(emu::StartState(), front_end);
        front_end.machine = &machine;
        machine.set_logging(false);
        machine.run(program);
        frames += machine.frame_number();
    }
    state.counters["frames/s"] = benchmark::Counter(double(frames), benchmark::Counter::kIsRate);
}

void BM_HeadlessRetracePacedRepaint(benchmark::State &state) { run_headless(state, repaint_every_frame, false); }
BENCHMARK(BM_HeadlessRetracePacedRepaint)->Unit(benchmark::kMillisecond);

void BM_HeadlessKeySpin(benchmark::State &state) { run_headless(state, spin_on_a_key, true); }
BENCHMARK(BM_HeadlessKeySpin)->Unit(benchmark::kMillisecond);

void BM_Picture(benchmark::State &state) {
    if (!emu::load_font()) {
        state.SkipWithError("no font");
        return;
    }
    emu::Frame frame;
    for (int i = 0; i < emu::FRAME_ROWS * emu::ROW_BYTES; i += 2) {
        frame.text[i] = uint8_t(i / 2);
        frame.text[i + 1] = uint8_t(i / 3);
    }
    for (int i = 0; i < 256; ++i) frame.dac[i][0] = frame.dac[i][1] = frame.dac[i][2] = uint8_t(i & 63);
    for (int i = 0; i < 16; ++i) frame.palette[i] = uint8_t(i);
    frame.pixel_panning = 3;
    frame.preset_row_scan = 8;
    std::unique_ptr<emu::Picture> picture(new emu::Picture);
    for (auto _ : state) {
        emu::render(frame, *picture);
        benchmark::DoNotOptimize(picture->rgb[399][719][0]);
    }
}
BENCHMARK(BM_Picture)->Unit(benchmark::kMicrosecond);

// A front end on the window's and the terminal's real clock, without input.
struct RealFrontEnd : emu::FrontEnd {
    host::RealClock clock;
    emu::Machine *machine = nullptr;
    uint64_t last = 0;
    void frame(const emu::Frame &frame) override {
        if (frame.number >= last) machine->power_off();
    }
    uint64_t idle(uint64_t, uint64_t until) override { return clock.wait(-1, until).reached; }
    uint64_t now(uint64_t) override { return clock.now(); }
};

double cpu_seconds() {
    rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

uint64_t retraces_seen;
int only_polls_the_status() {
    for (;;) {
        wait_retrace();
        ++retraces_seen;
    }
}

int only_polls_a_key() {
    hook_keyboard();
    for (;;) held(KEY_A);
}

constexpr uint64_t REAL_FRAMES = 210;  // three seconds

void run_real(benchmark::State &state, int (*program)()) {
    double cpu = 0, wall = 0;
    retraces_seen = 0;
    for (auto _ : state) {
        RealFrontEnd front_end;
        emu::Machine machine(emu::StartState(), front_end);
        front_end.machine = &machine;
        front_end.last = REAL_FRAMES;
        machine.set_logging(false);
        double cpu_before = cpu_seconds();
        auto wall_before = std::chrono::steady_clock::now();
        machine.run(program);
        cpu += cpu_seconds() - cpu_before;
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_before).count();
    }
    state.counters["core_%"] = 100.0 * cpu / wall;
    if (program == only_polls_the_status) state.counters["retraces_missed"] = double(REAL_FRAMES - retraces_seen);
}

void BM_RealClockStatusPolling(benchmark::State &state) { run_real(state, only_polls_the_status); }
BENCHMARK(BM_RealClockStatusPolling)->Iterations(1)->Unit(benchmark::kSecond);

void BM_RealClockKeyPolling(benchmark::State &state) { run_real(state, only_polls_a_key); }
BENCHMARK(BM_RealClockKeyPolling)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
