// A screen as a terminal prints it, for a look without an art tool.
#ifndef TOOLS_CONTENT_TERMINAL_SHOW_H
#define TOOLS_CONTENT_TERMINAL_SHOW_H

#include <string>

#include "common/text/sgr_colour.h"
#include "image.h"

namespace content {

// One line a row of 80 columns: each character as its Unicode twin in UTF-8,
// its colours as SGR through the VGA's default palette, at the terminal's
// colour depth; the colours reset at the end of each line. Cells of two zero
// bytes show as black spaces, as on the VGA.
std::string screen_for_terminal(const Image &image, common::ColourDepth depth);

}  // namespace content

#endif
