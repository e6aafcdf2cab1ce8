// Writes an image in the screen source form (content/FORMAT.md).
#ifndef TOOLS_CONTENT_SCREEN_WRITER_H
#define TOOLS_CONTENT_SCREEN_WRITER_H

#include <stdexcept>
#include <string>
#include <vector>

#include "image.h"

namespace content {

struct WriteError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct WrittenScreen {
    std::string text;
    // Cells of character 0 in an attribute other than 0: the source form has
    // only the two-zero-byte cell, so they are written as spaces, which look
    // the same.
    int nul_cells_as_spaces = 0;
};

// `comments` become '#' lines at the top. Throws WriteError when the image uses
// more attributes than there are colour keys, or an attribute with bit 7.
WrittenScreen write_screen(const Image &image, const std::vector<std::string> &comments);

}  // namespace content

#endif
