// screen-tool render's picture: the tests' picture stored in every format
// draws the same pixels, and SAUCE's flags change it as a VGA's registers do.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pc/emu/font.h"
#include "render.h"
#include "tests/art/fixtures.h"

using namespace content;
using namespace art_fixtures;

namespace {

std::vector<uint8_t> pixels_of(const art::Art &art, int &width)
{
    ArtRenderer renderer(art);
    width = renderer.width();
    std::vector<uint8_t> all, band;
    for (int i = 0; i < renderer.bands(); ++i) {
        renderer.draw_band(i, band);
        all.insert(all.end(), band.begin(), band.end());
    }
    EXPECT_EQ(all.size(), size_t(renderer.width()) * renderer.height() * 3);
    return all;
}

std::vector<uint8_t> pixels_of(const std::string &file, const char *name, int &width)
{
    const art::Art art = art::read_art(file, name);
    EXPECT_TRUE(art.faults.empty()) << name << ": " << art::describe(art.faults[0]);
    return pixels_of(art, width);
}

const uint8_t *pixel(const std::vector<uint8_t> &rgb, int width, int x, int y) { return &rgb[(size_t(y) * width + x) * 3]; }

// The VGA's own 8x16 font, as a file that carries a font holds it.
std::string rom_font()
{
    EXPECT_TRUE(emu::load_font());
    const uint8_t *glyphs = &emu::vga_font()->glyph[0][0];
    return std::string(glyphs, glyphs + 256 * 16);
}

TEST(Render, EveryFormatDrawsTheSamePixels)
{
    const std::vector<uint8_t> cells = picture_cells();
    const std::string font = rom_font();
    int width = 0;
    const std::vector<uint8_t> bin = pixels_of(bin_file(cells), "a.bin", width);
    EXPECT_EQ(width, WIDTH * 9);
    const std::pair<const char *, std::string> files[] = {
        {"a.ans", ans_file(cells)}, {"a.xb", xbin_file(cells, font, true)}, {"a.adf", adf_file(cells, font)},
        {"a.idf", idf_file(cells, font)}, {"a.pcb", pcb_file(cells)}, {"a.tnd", tnd_file(cells)},
    };
    for (const auto &[name, file] : files) {
        int other_width = 0;
        EXPECT_TRUE(pixels_of(file, name, other_width) == bin) << name;
        EXPECT_EQ(other_width, width) << name;
    }
}

TEST(Render, TextDrawsAsItsCellsInAttribute7)
{
    std::vector<uint8_t> cells = picture_cells();
    std::string text;
    for (size_t i = 0; i < cells.size(); i += 2) {
        cells[i + 1] = 0x07;
        text += char(cells[i]);
        if (i / 2 % WIDTH == WIDTH - 1) text += "\r\n";  // after a full line: one line, not two
    }
    int width = 0, text_width = 0;
    EXPECT_TRUE(pixels_of(text, "a.nfo", text_width) == pixels_of(bin_file(cells), "a.bin", width));
    EXPECT_EQ(text_width, width);
}

// A cell of 'A' in white on blue with attribute bit 7, in a BIN of one row.
std::string blinking_cell(uint8_t flags) { return std::string("A\x9f") + std::string(158, '\0') + sauce(5, 40, 0, 0, flags); }

TEST(Render, IceShowsBrightBackgroundsBlinkShowsItsOnPhase)
{
    int width = 0;
    const std::vector<uint8_t> blink = pixels_of(blinking_cell(0x00), "a.bin", width);
    const std::vector<uint8_t> ice = pixels_of(blinking_cell(0x01), "a.bin", width);
    const uint8_t blue[3] = {0, 0, 0xAA}, bright_blue[3] = {0x55, 0x55, 0xFF}, white[3] = {0xFF, 0xFF, 0xFF};
    EXPECT_TRUE(std::equal(blue, blue + 3, pixel(blink, width, 0, 0)));
    EXPECT_TRUE(std::equal(bright_blue, bright_blue + 3, pixel(ice, width, 0, 0)));
    // The glyph's middle line shows in both: blink drawn in its "on" phase.
    bool glyph_shows = false;
    for (int x = 0; x < 8; ++x) glyph_shows = glyph_shows || std::equal(white, white + 3, pixel(blink, width, x, 8));
    EXPECT_TRUE(glyph_shows);
}

TEST(Render, EightDotSpacingDropsTheNinthColumn)
{
    std::string row;
    for (int col = 0; col < 80; ++col) row += std::string{char(0xC4), char(0x1E)};  // a line-graphics glyph
    int nine = 0, eight = 0;
    const std::vector<uint8_t> wide = pixels_of(row + sauce(5, 40, 0, 0, 0x04), "a.bin", nine);
    const std::vector<uint8_t> narrow = pixels_of(row + sauce(5, 40, 0, 0, 0x02), "a.bin", eight);
    ASSERT_EQ(nine, 720);
    ASSERT_EQ(eight, 640);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < eight; ++x)
            ASSERT_TRUE(std::equal(pixel(narrow, eight, x, y), pixel(narrow, eight, x, y) + 3,
                                   pixel(wide, nine, x / 8 * 9 + x % 8, y)))
                << x << "," << y;
}

TEST(Render, TheFilesPaletteGoesThroughTheDac)
{
    std::vector<uint8_t> cells = picture_cells();
    std::string file = xbin_file(cells, "", false);
    file[10] = 1;  // a palette, no font
    file.replace(11 + 4 * 3, 3, std::string("\x3f\x00\x3f", 3));  // colour 4 (red) as magenta
    const art::Art art = art::read_art(file, "a.xb");
    int width = 0;
    const std::vector<uint8_t> rgb = pixels_of(art, width);
    for (int col = 0; col < WIDTH; ++col)
        if ((art.attribute(0, col) >> 4) == 4 && art.character(0, col) == ' ') {
            const uint8_t magenta[3] = {0xFF, 0x00, 0xFF};
            EXPECT_TRUE(std::equal(magenta, magenta + 3, pixel(rgb, width, col * 9, 0))) << col;
            return;
        }
    FAIL() << "no blank cell on colour 4";
}

// An XBin of one row: 'A' in white on black, then 'A' in light grey, in a font of its own.
std::string xbin_of_two_cells(int font_lines, bool characters_512, const std::string &font)
{
    std::string file = "XBIN\x1a" + le16(2) + le16(1) + char(font_lines) + char(2 | (characters_512 ? 16 : 0));
    return file + font + "A\x0f" "A\x07";
}

int lit_pixels(const std::vector<uint8_t> &rgb, int width, int left, int cell_width, int lines)
{
    int lit = 0;
    for (int y = 0; y < lines; ++y)
        for (int x = left; x < left + cell_width; ++x) lit += pixel(rgb, width, x, y)[0] != 0;
    return lit;
}

TEST(Render, AFilesOwnFontOfAnyHeightAndItsSecond256Characters)
{
    // 10 lines: 'A' a full block; with 512 characters, 256 + 'A' (attribute bit 3 set) blank.
    std::string font(512 * 10, '\0');
    font.replace(size_t('A') * 10, 10, std::string(10, '\xff'));
    int width = 0;
    const art::Art own = art::read_art(xbin_of_two_cells(10, false, font.substr(0, 256 * 10)), "a.xb");
    const std::vector<uint8_t> rgb = pixels_of(own, width);
    EXPECT_EQ(rgb.size(), size_t(2 * 9) * 10 * 3);
    EXPECT_EQ(lit_pixels(rgb, width, 0, 8, 10), 80);  // the ninth column is background: 'A' is no line graphic
    const std::vector<uint8_t> two_maps = pixels_of(art::read_art(xbin_of_two_cells(10, true, font), "a.xb"), width);
    EXPECT_EQ(lit_pixels(two_maps, width, 0, 9, 10), 0);   // bit 3 set: the upper 256, blank
    EXPECT_EQ(lit_pixels(two_maps, width, 9, 9, 10), 80);  // bit 3 clear: the lower 256
}

struct RomCase {
    const char *font;
    int lines, rows_a_band;
};

TEST(Render, RomFontsOfEachHeightAndCodePage)
{
    for (const RomCase &c : {RomCase{"IBM VGA50", 8, 50}, RomCase{"IBM EGA", 14, 28}, RomCase{"IBM VGA", 16, 25}}) {
        const art::Art art = art::read_art(std::string(160 * 60, '\x07') + sauce(5, 40, 0, 0, 0, c.font));
        ArtRenderer renderer(art);
        EXPECT_EQ(renderer.height(), 60 * c.lines) << c.font;
        EXPECT_EQ(renderer.bands(), (60 + c.rows_a_band - 1) / c.rows_a_band) << c.font;
        EXPECT_TRUE(renderer.notes().empty()) << c.font;
    }
    // 0x9B is a cent sign in code page 437, an o with a stroke in 850.
    const std::string cell = std::string("\x9b\x07") + std::string(158, '\0');
    int width = 0;
    const std::vector<uint8_t> vga = pixels_of(cell + sauce(5, 40, 0, 0, 0, "IBM VGA"), "a.bin", width);
    const std::vector<uint8_t> latin = pixels_of(cell + sauce(5, 40, 0, 0, 0, "IBM VGA 850"), "a.bin", width);
    EXPECT_FALSE(vga == latin);
}

TEST(Render, WiderThanAScreenIsDrawnScreenBesideScreen)
{
    std::string cells;
    for (int col = 0; col < 200; ++col) cells += std::string{char(0xDB), char(col < 100 ? 0x04 : 0x02)};
    int width = 0;
    const std::vector<uint8_t> rgb = pixels_of(cells + sauce(5, 100), "a.bin", width);
    ASSERT_EQ(width, 1800);
    const uint8_t red[3] = {0xAA, 0, 0}, green[3] = {0, 0xAA, 0};
    EXPECT_TRUE(std::equal(red, red + 3, pixel(rgb, width, 99 * 9 + 4, 5)));
    EXPECT_TRUE(std::equal(green, green + 3, pixel(rgb, width, 100 * 9 + 4, 5)));
    EXPECT_TRUE(std::equal(green, green + 3, pixel(rgb, width, 199 * 9 + 4, 5)));
}

}  // namespace
