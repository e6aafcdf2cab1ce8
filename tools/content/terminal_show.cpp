/*
 * Walks the image row by row and sends new colours just where the attribute changes. The emulated
 * VGA is set up and latched into a frame first, because the colour lookup reads its palette from
 * that frame.
 */
#include "terminal_show.h"

#include <memory>

#include "pc/emu/look.h"
#include "common/text/cp437.h"
#include "pc/emu/vga.h"

namespace content {

namespace {

constexpr int BACKGROUND_SHIFT = 4;
constexpr const char *RESET = "\x1b[0m";

}  // namespace

std::string screen_for_terminal(const Image &image, common::ColourDepth depth)
{
    auto vga = std::make_unique<emu::Vga>();
    emu::vga_init(*vga);
    auto frame = std::make_unique<emu::Frame>();
    emu::vga_latch(*vga, *frame);
    std::string out;
    for (int row = 0; row < image.rows; ++row) {
        // No attribute byte equals -1, so a row's first cell sends both colours again after the
        // reset that ended the row before.
        int pen = -1;  // the attribute the terminal draws in; none yet on this line
        for (int col = 0; col < COLUMNS; ++col) {
            const uint8_t attribute = image.attribute(row, col);
            if (attribute != pen) {
                common::append_colour(depth, emu::attribute_rgb24(*frame, attribute & FOREGROUND_MASK), false, out);
                common::append_colour(depth, emu::attribute_rgb24(*frame, attribute >> BACKGROUND_SHIFT), true, out);
                pen = attribute;
            }
            char utf8[4];
            out.append(utf8, common::utf8_encode(common::cp437_to_unicode(image.character(row, col)), utf8));
        }
        out += RESET;
        out += '\n';
    }
    return out;
}

}  // namespace content
