#include "render.h"

#include <algorithm>
#include <cstring>

#include "common/output/output_file.h"
#include "file_io.h"
#include "pc/emu/picture.h"
#include "pc/emu/vga.h"
#include "png_stream.h"

namespace content {

namespace {

constexpr uint16_t ATTR_PORT = 0x3C0, DAC_WRITE_INDEX = 0x3C8, DAC_DATA = 0x3C9, CRTC_INDEX = 0x3D4,
                   CRTC_DATA = 0x3D5, INPUT_STATUS = 0x3DA;
constexpr uint8_t MODE_BLINK = 0x08;  // attribute mode control bit 3
constexpr uint8_t CURSOR_OFF = 0x20;  // CRTC cursor start bit 5
constexpr int COLOURS = 16;
constexpr int PICTURE_CELL_DOTS = 9;  // the picture draws 9-dot cells; an 8-dot VGA shows the first 8
constexpr int TALL_CELL = 16, SHORT_CELL = 8;
constexpr int RGB = 3, RGBA = 4;
constexpr int CELL_BYTES = 2;

// The mode control with bit 3 clear: attribute bit 7 a bright background.
void set_ice(emu::Vga &vga)
{
    uint8_t status;
    emu::vga_in(vga, INPUT_STATUS, 0, status);  // the flip-flop to the index
    emu::vga_out(vga, ATTR_PORT, emu::ATTR_MODE_CONTROL | emu::PALETTE_ADDRESS_SOURCE);
    emu::vga_out(vga, ATTR_PORT, vga.attr[emu::ATTR_MODE_CONTROL] & ~MODE_BLINK);
}

// The file's colours into the DAC entries the palette registers show them by.
void load_palette(emu::Vga &vga, const art::Palette &palette)
{
    for (int colour = 0; colour < COLOURS; ++colour) {
        emu::vga_out(vga, DAC_WRITE_INDEX, vga.attr[colour]);
        for (uint8_t component : palette.rgb[colour]) emu::vga_out(vga, DAC_DATA, component);
    }
}

void hide_cursor(emu::Vga &vga)
{
    emu::vga_out(vga, CRTC_INDEX, emu::CRTC_CURSOR_START);
    emu::vga_out(vga, CRTC_DATA, vga.crtc[emu::CRTC_CURSOR_START] | CURSOR_OFF);
}

}  // namespace

struct ArtRenderer::State {
    const art::Art &art;
    emu::Vga vga;
    emu::Frame frame;
    emu::PicturePainter painter;  // kept, so that each screen repaints only the cells that differ
    int dots = PICTURE_CELL_DOTS, lines = TALL_CELL, rows_a_band = 0;
    std::vector<std::string> notes;

    explicit State(const art::Art &a) : art(a) {}

    // The cells of rows first to first + rows - 1, columns first_col to
    // first_col + 79, into the text buffer; the rest of it blank.
    void fill_text(int first_row, int rows, int first_col)
    {
        std::memset(vga.text, 0, sizeof vga.text);
        const int cols = std::min(emu::TEXT_COLUMNS, art.width - first_col);
        for (int row = 0; row < rows; ++row)
            std::memcpy(vga.text + size_t(row) * emu::ROW_BYTES,
                        art.cells.data() + (size_t(first_row + row) * art.width + first_col) * CELL_BYTES,
                        size_t(cols) * CELL_BYTES);
    }
};

ArtRenderer::ArtRenderer(const art::Art &art) : state_(std::make_unique<State>(art))
{
    if (!emu::load_font()) throw FileError("the VGA font cannot be loaded");
    State &s = *state_;
    emu::vga_init(s.vga);
    if (art.font.height <= SHORT_CELL) {
        s.lines = SHORT_CELL;
        emu::vga_load_mode3(s.vga, SHORT_CELL - 1);
    }
    if (art.font.height != s.lines)
        s.notes.push_back("its " + std::to_string(art.font.height) + "-line font is drawn in " + std::to_string(s.lines) +
                          " lines: the emulated VGA has no font of that height yet");
    if (!art.font.glyphs.empty())
        s.notes.push_back("its own font is drawn in the VGA's: the emulated VGA loads no fonts yet");
    else if (art.font.code_page != 437)
        s.notes.push_back("code page " + std::to_string(art.font.code_page) +
                          " is drawn in the VGA's 437: the emulated VGA loads no fonts yet");
    if (art.font.characters > 256) s.notes.push_back("its 512 characters are drawn as 256: attribute bit 3 is colour");
    if (art.flags.ice) set_ice(s.vga);
    if (art.palette.present) load_palette(s.vga, art.palette);
    hide_cursor(s.vga);
    s.dots = art.flags.letter_spacing == 8 ? 8 : PICTURE_CELL_DOTS;
    s.rows_a_band = emu::PICTURE_HEIGHT / s.lines;
}

ArtRenderer::~ArtRenderer() = default;

int ArtRenderer::width() const { return state_->art.width * state_->dots; }
int ArtRenderer::height() const { return state_->art.height * state_->lines; }
int ArtRenderer::bands() const { return (state_->art.height + state_->rows_a_band - 1) / state_->rows_a_band; }
const std::vector<std::string> &ArtRenderer::notes() const { return state_->notes; }

int ArtRenderer::draw_band(int band, std::vector<uint8_t> &rgb)
{
    State &s = *state_;
    const int first_row = band * s.rows_a_band;
    const int rows = std::min(s.rows_a_band, s.art.height - first_row);
    const int lines = rows * s.lines;
    const size_t line_bytes = size_t(width()) * RGB;
    rgb.resize(size_t(lines) * line_bytes);
    for (int first_col = 0; first_col < s.art.width; first_col += emu::TEXT_COLUMNS) {
        s.fill_text(first_row, rows, first_col);
        emu::vga_latch(s.vga, s.frame);
        s.frame.number = 0;  // blinking characters in their shown phase
        s.painter.update(s.frame);
        const uint8_t *rgba = reinterpret_cast<const uint8_t *>(s.painter.pixels());
        const int cols = std::min(emu::TEXT_COLUMNS, s.art.width - first_col);
        for (int line = 0; line < lines; ++line) {
            uint8_t *out = rgb.data() + size_t(line) * line_bytes + size_t(first_col) * s.dots * RGB;
            const uint8_t *in = rgba + size_t(line) * emu::PICTURE_WIDTH * RGBA;
            for (int col = 0; col < cols; ++col, in += PICTURE_CELL_DOTS * RGBA)
                for (int dot = 0; dot < s.dots; ++dot, out += RGB) std::memcpy(out, in + dot * RGBA, RGB);
        }
    }
    return lines;
}

void render_png(const art::Art &art, const std::string &path, std::vector<std::string> &notes)
{
    ArtRenderer renderer(art);
    notes = renderer.notes();
    common::OutputFile out;
    if (!out.open(path)) throw FileError(out.error());
    PngStream png(out.stream(), renderer.width(), renderer.height());
    std::vector<uint8_t> band;
    for (int i = 0; i < renderer.bands(); ++i) {
        const int lines = renderer.draw_band(i, band);
        if (!png.write(band.data(), lines)) throw FileError(out.name() + ": the PNG cannot be written");
    }
    if (!png.finish()) throw FileError(out.name() + ": the PNG cannot be written");
    std::string error;
    if (!common::commit_all({&out}, error)) throw FileError(error);
}

}  // namespace content
