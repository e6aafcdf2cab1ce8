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

constexpr uint16_t ATTR_PORT = 0x3C0, MISC_OUTPUT_WRITE = 0x3C2, SEQ_INDEX = 0x3C4, SEQ_DATA = 0x3C5,
                   DAC_WRITE_INDEX = 0x3C8, DAC_DATA = 0x3C9, GC_INDEX = 0x3CE, GC_DATA = 0x3CF, CRTC_INDEX = 0x3D4,
                   CRTC_DATA = 0x3D5, INPUT_STATUS = 0x3DA;
constexpr uint8_t MODE_BLINK = 0x08;  // attribute mode control bit 3
constexpr uint8_t CURSOR_OFF = 0x20;  // CRTC cursor start bit 5
constexpr uint8_t MAX_SCAN_LINE_BITS = 0x1F;
constexpr uint8_t MISC_CLOCK_BITS = 0x0C;  // 00: the 25 MHz clock of 8-dot cells
// A font loader's way into plane 2: only plane 2 written, sequential
// addresses, the 64 KB window at 0xA0000.
constexpr uint8_t PLANE_2 = 0x04, SEQUENTIAL = 0x06, READ_PLANE_2 = 2, WRITE_MODE_0 = 0x00, WINDOW_A0000 = 0x04;
// Map A (attribute bit 3 set) the characters 256-511 in map 1, map B map 0.
constexpr uint8_t MAP_A_IS_1 = 0x04;
constexpr int COLOURS = 16;
constexpr int NINE_DOTS = 9, EIGHT_DOTS = 8;
constexpr int RGB = 3, RGBA = 4;
constexpr int CELL_BYTES = 2;
constexpr int ROM_CODE_PAGE = 437;

void out_indexed(emu::Vga &vga, uint16_t index_port, uint8_t index, uint8_t value)
{
    emu::vga_out(vga, index_port, index);
    emu::vga_out(vga, uint16_t(index_port + 1), value);
}

// What `glyphs` holds: `characters` glyphs of `height` lines, bit 7 leftmost.
struct Glyphs {
    const uint8_t *bytes = nullptr;
    int height = 0, characters = 0;
};

// Writes the glyphs into character maps 0 (and 1, past 256) as a DOS font
// loader does, then gives the sequencer and graphics controller back.
void load_font(emu::Vga &vga, const Glyphs &font)
{
    const uint8_t seq_mask = vga.seq[emu::SEQ_MAP_MASK], seq_mode = vga.seq[emu::SEQ_MEMORY_MODE];
    const uint8_t gc_read = vga.gc[emu::GC_READ_MAP], gc_mode = vga.gc[emu::GC_MODE], gc_misc = vga.gc[emu::GC_MISC];
    out_indexed(vga, SEQ_INDEX, emu::SEQ_MAP_MASK, PLANE_2);
    out_indexed(vga, SEQ_INDEX, emu::SEQ_MEMORY_MODE, SEQUENTIAL);
    out_indexed(vga, GC_INDEX, emu::GC_READ_MAP, READ_PLANE_2);
    out_indexed(vga, GC_INDEX, emu::GC_MODE, WRITE_MODE_0);
    out_indexed(vga, GC_INDEX, emu::GC_MISC, WINDOW_A0000);
    for (int c = 0; c < font.characters; ++c) {
        const uint32_t at = emu::VGA_MEMORY_BASE + emu::char_map_offset(uint8_t(c / emu::CHAR_MAP_GLYPHS)) +
                            uint32_t(c % emu::CHAR_MAP_GLYPHS) * emu::GLYPH_BYTES;
        for (int line = 0; line < emu::GLYPH_BYTES; ++line)
            emu::vga_write_memory(vga, at + uint32_t(line), line < font.height ? font.bytes[c * font.height + line] : 0);
    }
    out_indexed(vga, SEQ_INDEX, emu::SEQ_MAP_MASK, seq_mask);
    out_indexed(vga, SEQ_INDEX, emu::SEQ_MEMORY_MODE, seq_mode);
    out_indexed(vga, GC_INDEX, emu::GC_READ_MAP, gc_read);
    out_indexed(vga, GC_INDEX, emu::GC_MODE, gc_mode);
    out_indexed(vga, GC_INDEX, emu::GC_MISC, gc_misc);
    if (font.characters > emu::CHAR_MAP_GLYPHS) out_indexed(vga, SEQ_INDEX, emu::SEQ_CHAR_MAP_SELECT, MAP_A_IS_1);
}

// Cells `lines` high: the CRTC's max scan line.
void set_cell_lines(emu::Vga &vga, int lines)
{
    out_indexed(vga, CRTC_INDEX, emu::CRTC_MAX_SCAN_LINE,
                uint8_t((vga.crtc[emu::CRTC_MAX_SCAN_LINE] & ~MAX_SCAN_LINE_BITS) | (lines - 1)));
}

// 8-dot cells as the BIOS sets them: the sequencer's clocking mode and the 25 MHz clock.
void set_eight_dots(emu::Vga &vga)
{
    out_indexed(vga, SEQ_INDEX, emu::SEQ_CLOCKING_MODE, vga.seq[emu::SEQ_CLOCKING_MODE] | emu::CLOCKING_8_DOT);
    emu::vga_out(vga, MISC_OUTPUT_WRITE, vga.misc_output & ~MISC_CLOCK_BITS);
}

// console-data's fonts of the code pages a SAUCE font name can give, by height.
struct CodePageFont {
    int code_page, height;
    const char *file;
};
constexpr CodePageFont CODE_PAGE_FONTS[] = {
    {737, 8, "gr737-8x8.psf.gz"}, {737, 14, "gr737-9x14.psf.gz"}, {737, 16, "gr737-9x16.psf.gz"},
    {850, 8, "cp850-8x8.psf.gz"}, {850, 14, "cp850-8x14.psf.gz"}, {850, 16, "cp850-8x16.psf.gz"},
    {857, 8, "cp857-8x8.psf.gz"}, {857, 14, "cp857-8x14.psf.gz"}, {857, 16, "cp857-8x16.psf.gz"},
    {865, 8, "cp865-8x8.psf.gz"}, {865, 14, "cp865-8x14.psf.gz"}, {865, 16, "cp865-8x16.psf.gz"},
    {866, 16, "cp866-8x16.psf.gz"},
};

// The VGA's ROM font of a height: 8, 14 or 16 lines (the 8x16 one for any other).
Glyphs rom_glyphs(int height)
{
    const emu::Font &rom = *emu::vga_font();
    if (height == emu::SHORT_GLYPH_LINES) return {&rom.short_glyph[0][0], height, emu::GLYPHS};
    if (height == emu::MIDDLE_GLYPH_LINES) return {&rom.middle_glyph[0][0], height, emu::GLYPHS};
    return {&rom.glyph[0][0], emu::GLYPH_LINES, emu::GLYPHS};
}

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
    std::vector<uint8_t> code_page_glyphs;
    int dots = NINE_DOTS, lines = emu::GLYPH_LINES, rows_a_band = 0;
    std::vector<std::string> notes;

    // The file's own font, else the ROM font of its code page and height.
    Glyphs font_of(const art::Art &a)
    {
        if (!a.font.glyphs.empty()) return {a.font.glyphs.data(), a.font.height, a.font.characters};
        const Glyphs rom = rom_glyphs(a.font.height);
        if (a.font.code_page == ROM_CODE_PAGE) return rom;
        for (const CodePageFont &font : CODE_PAGE_FONTS) {
            if (font.code_page != a.font.code_page || font.height != rom.height) continue;
            std::string folder = emu::console_font_path(), error;
            folder.resize(folder.find_last_of('/') + 1);
            code_page_glyphs.resize(size_t(emu::GLYPHS) * font.height);
            if (emu::read_psf_glyphs(folder + font.file, font.height, code_page_glyphs.data(), error))
                return {code_page_glyphs.data(), font.height, emu::GLYPHS};
            notes.push_back(error + ": code page " + std::to_string(font.code_page) + " drawn in 437");
            return rom;
        }
        notes.push_back("code page " + std::to_string(a.font.code_page) + " has no " + std::to_string(rom.height) +
                        "-line font here: drawn in 437");
        return rom;
    }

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
    const Glyphs font = s.font_of(art);
    load_font(s.vga, font);
    s.lines = font.height;
    set_cell_lines(s.vga, s.lines);
    if (art.flags.letter_spacing == EIGHT_DOTS) {
        set_eight_dots(s.vga);
        s.dots = EIGHT_DOTS;
    }
    if (art.flags.ice) set_ice(s.vga);
    if (art.palette.present) load_palette(s.vga, art.palette);
    hide_cursor(s.vga);
    // A latched frame holds FRAME_ROWS rows, the last the one panning brings in.
    s.rows_a_band = std::min(emu::PICTURE_HEIGHT / s.lines, emu::FRAME_ROWS - 1);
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
        const size_t pixels = size_t(std::min(emu::TEXT_COLUMNS, s.art.width - first_col)) * s.dots;
        for (int line = 0; line < lines; ++line) {
            uint8_t *out = rgb.data() + size_t(line) * line_bytes + size_t(first_col) * s.dots * RGB;
            const uint8_t *in = rgba + size_t(line) * emu::PICTURE_WIDTH * RGBA;
            for (size_t x = 0; x < pixels; ++x) std::memcpy(out + x * RGB, in + x * RGBA, RGB);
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
