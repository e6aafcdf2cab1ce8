// A pack folder's description file: a few lines of words that name the pack,
// its sign-off, its menu, each label's place and page, and optionally links,
// Home, End and the highlight's colours. Read without touching the art; every
// fault kept with its line and column.
#ifndef COMMON_PACK_DESCRIPTION_H
#define COMMON_PACK_DESCRIPTION_H

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fault.h"

namespace pack {

// The description's name within a pack folder.
constexpr const char *DESCRIPTION_FILE = "pack.txt";
// A description longer than this is refused unread.
constexpr size_t MAX_DESCRIPTION_BYTES = 64 << 10;
constexpr int MENU_COLUMNS = 80;
constexpr int MENU_ROWS = 25;
constexpr int MAX_LABELS = 255;
// The sign-off's characters (its line end included) are the exit status,
// which stays below 255, the status of a failed write.
constexpr int MAX_SIGN_OFF = 254;
// The shipped pack's highlight: light red over cyan.
constexpr int DEFAULT_SELECTED = 0x0C;
constexpr int DEFAULT_UNSELECTED = 0x03;

enum Direction { LEFT, RIGHT, UP, DOWN };
using Links = std::array<int, 4>;  // labels (from 0) by Direction

struct Label {
    Place at;              // the label line
    bool found = false;    // its run found on the menu, not placed
    int col = 0, row = 0;  // from 0, as the screen counts them
    int width = 0;
    std::string page;      // the page's file in the folder
    Place page_at;
    bool fast_glides = false;
    std::optional<Links> links;  // given by a links line
    Place links_at;
};

struct Description {
    std::string name;
    std::string sign_off;  // as written out, its line end included
    std::string menu;
    Place menu_at;
    int selected = DEFAULT_SELECTED, unselected = DEFAULT_UNSELECTED;
    int home = 0, end = -1;  // labels from 0; -1: the last
    std::vector<Label> labels;
};

// Reads the description's text (`file` names it in the faults).
Description read_description(std::string_view text, const std::string &file, std::vector<Fault> &faults);

// The pack's name as a DOS file name of up to 8 letters and digits; empty when
// the name has none.
std::string dos_name(const std::string &name);

}  // namespace pack

#endif
