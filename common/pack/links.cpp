#include "links.h"

#include <cstdlib>

namespace pack {

namespace {

// A row is 400/25 lines and a column 720/80 dots of a picture shown 4:3, so
// a row is 12/5 columns tall. Centres in tenths of a column, twice over, keep
// every comparison in whole numbers.
constexpr long COLUMN_UNITS = 5;
constexpr long ROW_UNITS = 12;

struct Centre {
    long x, y;
};

Centre centre_of(const Run &run)
{
    return {COLUMN_UNITS * (2L * run.col + run.width), ROW_UNITS * (2L * run.row + 1)};
}

// How far `to` lies along `direction` from `from`, and across it.
void along_across(Direction direction, Centre from, Centre to, long &along, long &across)
{
    const long dx = to.x - from.x, dy = to.y - from.y;
    switch (direction) {
    case LEFT: along = -dx, across = dy; break;
    case RIGHT: along = dx, across = dy; break;
    case UP: along = -dy, across = dx; break;
    case DOWN: along = dy, across = dx; break;
    }
}

}  // namespace

Links links_of(const std::vector<Run> &runs, int label)
{
    Links links{label, label, label, label};
    const Centre from = centre_of(runs[size_t(label)]);
    for (Direction direction : {LEFT, RIGHT, UP, DOWN}) {
        long best = -1;
        for (int other = 0; other < int(runs.size()); ++other) {
            long along = 0, across = 0;
            along_across(direction, from, centre_of(runs[size_t(other)]), along, across);
            if (other == label || along <= 0 || std::labs(across) > along) continue;
            const long distance = along * along + across * across;
            if (best < 0 || distance < best) best = distance, links[direction] = other;
        }
    }
    return links;
}

}  // namespace pack
