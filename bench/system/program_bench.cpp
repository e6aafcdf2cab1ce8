// Frames a second of the real program on the headless runner, in virtual time:
// on the menu with a key held (the pulse and a move every 8 frames), and on the
// 150-row tutorial scrolling down and up under held keys, a step every frame.
// Each run ends by Esc, so the program unhooks the keyboard as it does on DOS.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "host/headless/headless.h"
#include "pc/pc.h"

namespace {

constexpr uint64_t FRAMES = 20000;
constexpr uint64_t SWEEP = 250;  // Down held from the tutorial's top reaches its bottom

// A script file that lives as long as the benchmark.
class ScriptFile {
public:
    explicit ScriptFile(const std::string &text) {
        char name[] = "/tmp/system_bench_XXXXXX";
        int fd = mkstemp(name);
        path_ = name;
        if (fd < 0 || write(fd, text.data(), text.size()) != ssize_t(text.size())) std::abort();
        close(fd);
    }
    ~ScriptFile() { std::remove(path_.c_str()); }
    const std::string &path() const { return path_; }

private:
    std::string path_;
};

std::string line(uint64_t frame, const char *what) {
    return std::to_string(frame) + " " + what + "\n";
}

std::string menu_script() {
    return line(1, "press grey-down") + line(FRAMES, "release grey-down") + line(FRAMES + 1, "press esc") +
           line(FRAMES + 3, "release esc");
}

// Down three times from the editorial to the tutorial, Enter, then sweeps.
std::string scroll_script() {
    std::string text;
    for (uint64_t f = 3; f < 27; f += 8) text += line(f, "press grey-down") + line(f + 1, "release grey-down");
    text += line(27, "press enter") + line(28, "release enter");
    for (uint64_t f = 40; f + 2 * SWEEP < FRAMES; f += 2 * SWEEP) {
        text += line(f, "press grey-down") + line(f + SWEEP, "release grey-down");
        text += line(f + SWEEP, "press grey-up") + line(f + 2 * SWEEP, "release grey-up");
    }
    text += line(FRAMES, "press esc") + line(FRAMES + 2, "release esc");
    text += line(FRAMES + 20, "press esc") + line(FRAMES + 22, "release esc");
    return text;
}

void run_program(benchmark::State &state, const std::string &script_text) {
    ScriptFile script(script_text);
    std::string limit = std::to_string(2 * FRAMES);
    const char *args[] = {"dusk-headless", "--stdout", "/dev/null", "--frames", limit.c_str(),
                          script.path().c_str()};
    uint64_t frames = 0;
    for (auto _ : state) {
        int status = headless_main(int(sizeof args / sizeof args[0]), const_cast<char **>(args), pc_main);
        if (status != 18) state.SkipWithError("the program did not end with exit status 18");
        frames += FRAMES;
    }
    state.counters["frames_per_second"] = benchmark::Counter(double(frames), benchmark::Counter::kIsRate);
}

void BM_Menu(benchmark::State &state) { run_program(state, menu_script()); }
void BM_TutorialScrolling(benchmark::State &state) { run_program(state, scroll_script()); }

BENCHMARK(BM_Menu)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TutorialScrolling)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
