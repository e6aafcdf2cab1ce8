// The direction keys' links worked out from the labels' places: for each
// direction, among the labels whose centre lies in that direction within 45
// degrees, the nearest by distance between centres; none: the label itself.
#ifndef COMMON_PACK_LINKS_H
#define COMMON_PACK_LINKS_H

#include <vector>

#include "description.h"

namespace pack {

struct Run {
    int col = 0, row = 0, width = 0;  // from 0
};

// The links of label `label` among `runs`. Angles and distances are measured
// as the screen shows them on a 4:3 monitor, where a row is 2.4 columns tall;
// of two labels at one distance the first in the list wins.
Links links_of(const std::vector<Run> &runs, int label);

}  // namespace pack

#endif
