// A 1 MB ANSI as the scene draws them (rows of shaded blocks and letters, a
// colour change every few cells, each row ended by CR LF) read by the art
// library, drawn into pixels by screen-tool render's renderer, and written
// as a PNG (to /dev/null) as `screen-tool render` does.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "common/art/art.h"
#include "render.h"

namespace {

constexpr size_t ANSI_BYTES = 1 << 20;
constexpr int ROW_CELLS = 79;
const char GLYPHS[] = "\xdb\xb2\xb1\xb0\xdc\xdf dusk tundra";

std::string scene_ansi()
{
    std::string out;
    unsigned seed = 1997;
    for (int cell = 0; out.size() < ANSI_BYTES; ++cell) {
        seed = seed * 1103515245 + 12345;
        if (seed >> 28 < 5)
            out += "\x1b[" + std::string(seed & 0x100 ? "1;" : "0;") + std::to_string(30 + (seed >> 9) % 8) + ";" +
                   std::to_string(40 + (seed >> 12) % 8) + "m";
        out += GLYPHS[(seed >> 16) % (sizeof GLYPHS - 1)];
        if (cell % ROW_CELLS == ROW_CELLS - 1) out += "\r\n";
    }
    out.resize(ANSI_BYTES);
    return out;
}

const std::string &ansi()
{
    static const std::string file = scene_ansi();
    return file;
}

void parse(benchmark::State &state)
{
    int rows = 0;
    for (auto _ : state) {
        const art::Art read = art::read_art(ansi(), "scene.ans");
        rows = read.height;
        benchmark::DoNotOptimize(read.cells.data());
    }
    state.counters["rows"] = rows;
}
BENCHMARK(parse)->Name("art: read a 1 MB ANSI")->Unit(benchmark::kMillisecond);

void render(benchmark::State &state)
{
    const art::Art read = art::read_art(ansi(), "scene.ans");
    std::vector<uint8_t> band;
    for (auto _ : state) {
        content::ArtRenderer renderer(read);
        for (int i = 0; i < renderer.bands(); ++i) renderer.draw_band(i, band);
        benchmark::DoNotOptimize(band.data());
    }
    state.counters["rows"] = read.height;
}
BENCHMARK(render)->Name("render: draw a 1 MB ANSI's pixels")->Unit(benchmark::kMillisecond);

void render_png(benchmark::State &state)
{
    const art::Art read = art::read_art(ansi(), "scene.ans");
    std::vector<std::string> notes;
    for (auto _ : state) content::render_png(read, "/dev/null", notes);
}
BENCHMARK(render_png)->Name("render: a 1 MB ANSI's PNG written")->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
