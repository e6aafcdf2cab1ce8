// The information panel of a file, shown on I and F1 over its page: its
// name, format, size, SAUCE title, author, group, date, flags, font and
// comments, what is wrong with it, and the page's keys.
#ifndef HOST_FILES_INFO_PANEL_H
#define HOST_FILES_INFO_PANEL_H

#include <cstdint>
#include <string>
#include <vector>

#include "common/art/art.h"

namespace files {

// 25 rows of 80 cells. `name` and the art's text are CP437.
std::vector<uint8_t> info_panel(const art::Art &art, const std::string &name, size_t bytes);

}  // namespace files

#endif
