// A picture of a screen as the VGA shows it in mode 3, drawn by the emulated
// PC's picture: 9x16 cells, the default palette, no cursor.
#ifndef TOOLS_CONTENT_PNG_EXPORT_H
#define TOOLS_CONTENT_PNG_EXPORT_H

#include <string>

#include "image.h"

namespace content {

// Writes every row of the image, 16 pixel lines each, as one 720-pixel-wide
// RGB PNG. Throws FileError when the font or the file cannot be used.
void export_png(const Image &image, const std::string &path);

}  // namespace content

#endif
