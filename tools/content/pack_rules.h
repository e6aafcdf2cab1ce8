// The pack's rules for its images, beyond the source format: the rows stored,
// the colour-12 counts of the page table, and the menu's labels.
#ifndef TOOLS_CONTENT_PACK_RULES_H
#define TOOLS_CONTENT_PACK_RULES_H

#include <string>
#include <vector>

#include "fault.h"
#include "image.h"
#include "screen_source.h"

namespace content {

// Faults of the image called `name` (its source's name, "menu" or a page's).
std::vector<Fault> check_pack_rules(const std::string &name, const Image &image, const SourceMap &map);

}  // namespace content

#endif
