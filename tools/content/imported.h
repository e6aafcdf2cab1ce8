// What an importer gives back: the image and the file's SAUCE record, if any.
#ifndef TOOLS_CONTENT_IMPORTED_H
#define TOOLS_CONTENT_IMPORTED_H

#include <optional>

#include "image.h"
#include "sauce.h"

namespace content {

struct Imported {
    Image image;
    std::optional<Sauce> sauce;
};

}  // namespace content

#endif
