// The C++ form of the compiled images, for the host build.
#ifndef TOOLS_CONTENT_CPP_OUTPUT_H
#define TOOLS_CONTENT_CPP_OUTPUT_H

#include <string>
#include <vector>

#include "image.h"

namespace content {

struct NamedImage {
    std::string name;  // the source's name, "menu", "entry_4", ...
    Image image;
};

// A C++ file defining each image as `extern const uint8_t <name>_image[]`.
std::string images_as_cpp(const std::vector<NamedImage> &images);

}  // namespace content

#endif
