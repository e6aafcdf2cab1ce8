// What an importer gives back, the image and the file's SAUCE record, and how
// the art library's reading of a file becomes a screen's image.
#ifndef TOOLS_CONTENT_IMPORTED_H
#define TOOLS_CONTENT_IMPORTED_H

#include <optional>

#include "common/art/art.h"
#include "image.h"
#include "sauce.h"

namespace content {

struct Imported {
    Image image;
    std::optional<Sauce> sauce;
};

// The library's reading of a file as a screen's image, for the importers. A
// screen takes a file exactly or not at all: throws FormatError with the first
// fault the library met ("byte N (row R, column C): what"), for art of more
// than 80 columns or 255 rows (`kind` names the format in the message), and
// at the first cell with attribute bit 7 ("row R, column C: " and
// `blink_reason`). Columns past the art's width are zero cells.
Imported screen_of(const art::Art &read, const char *kind, const char *blink_reason);

}  // namespace content

#endif
