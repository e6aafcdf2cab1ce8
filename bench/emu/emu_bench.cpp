// Headless frames a second for a retrace-paced repaint and for a key spin,
// the time to turn a frame into pixels (a scroll step, another screen, a DAC
// change on many cells and on the menu's label alone, an unchanged frame, a
// whole picture for the PNG writer, the window's scaling of it and of the
// menu's pulse alone), and the share of a core that the real clock costs
// while a program only polls.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "pc/emu/machine.h"
#include "pc/emu/picture.h"
#include "pc/emu/vga.h"
#include "host/run/real_clock.h"
#include "host/window/sharp_scaler.h"
#include "tests/emu/test_programs.h"

namespace {

using namespace test_programs;

constexpr uint64_t HEADLESS_FRAMES = 20000;
constexpr uint8_t KEY_A = 0x1E;
constexpr uint8_t CURSOR_HIDDEN = 0x20;  // CRTC cursor start, bit 5
constexpr int BLINK = 0x80;              // attribute bit 7
constexpr uint8_t OTHER_CHARACTERS = 0x55;  // every character turned into another
constexpr uint8_t HALF_ROW = 8;          // preset row scan of a half-row step
constexpr int PULSE_DAC = 0x0C;          // a colour of one cell in eight of the fixture
constexpr uint8_t PULSE_COLOUR = 0x0C, OTHER_COLOUR = 0x0D, FOREGROUND = 0x0F;
// The menu's selected label: the first, 11 cells at row 12, column 61.
constexpr int LABEL_COLUMN = 61, LABEL_ROW = 12, LABEL_CELLS = 11;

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

// A screen of varied text, none of it blinking, the mode 3 registers and
// the BIOS's font as a latch takes them.
emu::Frame picture_frame() {
    emu::Frame frame;
    auto vga = std::make_unique<emu::Vga>();
    emu::vga_init(*vga);
    emu::vga_latch(*vga, frame);
    for (int i = 0; i < emu::FRAME_ROWS * emu::ROW_BYTES; i += 2) {
        frame.text[i] = uint8_t(i / 2);
        frame.text[i + 1] = uint8_t(i / 3 & ~BLINK);
    }
    for (int i = 0; i < 256; ++i) frame.dac[i][0] = frame.dac[i][1] = frame.dac[i][2] = uint8_t(i & 63);
    for (int i = 0; i < 16; ++i) frame.palette[i] = uint8_t(i);
    frame.cursor_start = CURSOR_HIDDEN;
    return frame;
}

// The same screen with the pulse's colour on one label alone, as on the menu.
emu::Frame menu_frame() {
    emu::Frame frame = picture_frame();
    for (int i = 1; i < emu::FRAME_ROWS * emu::ROW_BYTES; i += 2)
        if ((frame.text[i] & FOREGROUND) == PULSE_COLOUR)
            frame.text[i] = uint8_t((frame.text[i] & ~FOREGROUND) | OTHER_COLOUR);
    for (int col = LABEL_COLUMN; col < LABEL_COLUMN + LABEL_CELLS; ++col)
        frame.text[LABEL_ROW * emu::ROW_BYTES + 2 * col + 1] = PULSE_COLOUR;
    return frame;
}

// One picture per iteration from the painter, which has the previous frame's;
// `step` makes the next frame from it.
void paint_frames(benchmark::State &state, void (*step)(emu::Frame &, uint64_t),
                  emu::Frame (*first)() = picture_frame) {
    if (!emu::load_font()) {
        state.SkipWithError("no font");
        return;
    }
    emu::Frame frame = first();
    emu::PicturePainter painter;
    painter.update(frame);
    uint64_t n = 0, painted = 0, moved = 0;
    for (auto _ : state) {
        step(frame, n++);
        ++frame.number;
        const emu::RowRange rows = painter.update(frame);
        const emu::PicturePainter::Change &change = painter.last_change();
        painted += uint64_t(change.rows.last - change.rows.first);
        moved += uint64_t(std::abs(change.moved));
        benchmark::DoNotOptimize(painter.pixels()[rows.first * emu::PICTURE_WIDTH]);
    }
    state.counters["lines_painted"] = benchmark::Counter(double(painted), benchmark::Counter::kAvgIterations);
    state.counters["lines_moved"] = benchmark::Counter(double(moved), benchmark::Counter::kAvgIterations);
}

// A long page gliding: half-row steps under preset row scan, then the text
// moved up a row, as the scroller does.
void scroll_step(emu::Frame &frame, uint64_t n) {
    if (n % 2 == 0) {
        frame.preset_row_scan = HALF_ROW;
        return;
    }
    std::memmove(frame.text, frame.text + emu::ROW_BYTES, sizeof frame.text - emu::ROW_BYTES);
    std::memcpy(frame.text + sizeof frame.text - emu::ROW_BYTES, frame.text, emu::ROW_BYTES);
    frame.preset_row_scan = 0;
}
void BM_PictureScrollStep(benchmark::State &state) { paint_frames(state, scroll_step); }
BENCHMARK(BM_PictureScrollStep)->Unit(benchmark::kMicrosecond);

// Another screen: every cell's character changed, nothing to move.
void new_screen(emu::Frame &frame, uint64_t) {
    for (int i = 0; i < emu::FRAME_ROWS * emu::ROW_BYTES; i += 2) frame.text[i] ^= OTHER_CHARACTERS;
}
void BM_PictureNewScreen(benchmark::State &state) { paint_frames(state, new_screen); }
BENCHMARK(BM_PictureNewScreen)->Unit(benchmark::kMicrosecond);

// The menu's pulse: one DAC entry, here a colour of one cell in eight.
void pulse_step(emu::Frame &frame, uint64_t n) { frame.dac[PULSE_DAC][0] = uint8_t(n & 63); }
void BM_PictureDacChange(benchmark::State &state) { paint_frames(state, pulse_step); }
BENCHMARK(BM_PictureDacChange)->Unit(benchmark::kMicrosecond);

// The same pulse on the menu, where only the selected label shows the colour.
void BM_PictureLabelPulse(benchmark::State &state) { paint_frames(state, pulse_step, menu_frame); }
BENCHMARK(BM_PictureLabelPulse)->Unit(benchmark::kMicrosecond);

void unchanged(emu::Frame &, uint64_t) {}
void BM_PictureUnchanged(benchmark::State &state) { paint_frames(state, unchanged); }
BENCHMARK(BM_PictureUnchanged)->Unit(benchmark::kMicrosecond);

// The whole picture in 24-bit RGB, as the PNG writer takes it.
void BM_PictureWhole(benchmark::State &state) {
    if (!emu::load_font()) {
        state.SkipWithError("no font");
        return;
    }
    const emu::Frame frame = picture_frame();
    std::unique_ptr<emu::Picture> picture(new emu::Picture);
    for (auto _ : state) {
        emu::render(frame, *picture);
        benchmark::DoNotOptimize(picture->rgb[399][719][0]);
    }
}
BENCHMARK(BM_PictureWhole)->Unit(benchmark::kMicrosecond);

// The window's software path: `area` of a changed picture scaled sharp into a
// 32-bit surface of the window's size, red and blue swapped as X11 wants,
// after the lookup of the lines it takes, as the window makes.
void scale_area(benchmark::State &state, const host::Area &area) {
    const int w = int(state.range(0)), h = int(state.range(1));
    std::vector<uint32_t> picture(emu::PICTURE_WIDTH * emu::PICTURE_HEIGHT, 0xFF5555FFu);
    for (size_t i = 0; i < picture.size(); i += 3) picture[i] = 0xFFAA0000u;
    std::vector<uint32_t> surface(size_t(w) * size_t(h));
    host::SharpScaler scaler(w, h);
    for (auto _ : state) {
        benchmark::DoNotOptimize(scaler.lines_showing(area.rows));
        const host::Area written = scaler.scale(picture.data(), area, surface.data(), w, true);
        benchmark::DoNotOptimize(surface[size_t(written.rows.last - 1) * size_t(w) + size_t(written.right - 1)]);
    }
}

void BM_PictureScaled(benchmark::State &state) {
    scale_area(state, {{0, emu::PICTURE_HEIGHT}, 0, emu::PICTURE_WIDTH});
}
BENCHMARK(BM_PictureScaled)
    ->Args({1066, 800})->Args({720, 400})->Args({1024, 768})->Args({1440, 1080})
    ->Unit(benchmark::kMicrosecond);

// The menu's frame in the window: the pulse's band alone, one label's cells
// (the first label selected, 11 cells at row 12, column 61), at the window's
// default 1066x800, which repeats each line, and at 1024x768, which mixes lines.
constexpr int CELL_W = 9, CELL_H = 16;
void BM_PictureScaledPulseBand(benchmark::State &state) {
    scale_area(state, {{LABEL_ROW * CELL_H, (LABEL_ROW + 1) * CELL_H}, LABEL_COLUMN * CELL_W,
                       (LABEL_COLUMN + LABEL_CELLS) * CELL_W});
}
BENCHMARK(BM_PictureScaledPulseBand)->Args({1066, 800})->Args({1024, 768})->Unit(benchmark::kMicrosecond);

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
