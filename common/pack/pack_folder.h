// A pack folder read whole: its description, its menu and pages through the
// art library, the labels' runs found or placed and checked on the menu, the
// links given or worked out, and every fault met on the way.
#ifndef COMMON_PACK_PACK_FOLDER_H
#define COMMON_PACK_PACK_FOLDER_H

#include <cstddef>
#include <string>
#include <vector>

#include "common/art/art.h"
#include "description.h"
#include "links.h"

namespace pack {

// The most a DOS program's load image may hold, code and pack together.
constexpr size_t DOS_LOAD_IMAGE_MAX = 512 << 10;
// A stored row: 80 cells of character and attribute.
constexpr size_t ROW_BYTES = MENU_COLUMNS * 2;

struct Page {
    std::string file;
    art::Art art;  // 80 columns wide at most
    bool fast_glides = false;
};

// A file of the folder as it was read: its art goes into a scene ZIP as it is.
struct ArtFile {
    std::string name;
    std::string bytes;
};

struct FolderPack {
    Description description;
    art::Art menu;              // at least 25 rows of 80 columns
    std::vector<Run> runs;      // a label's run on the menu, by label
    std::vector<Links> links;   // by label: given, or worked out
    std::vector<int> page_of;   // by label: its page in `pages`
    std::vector<Page> pages;    // one a file, in the order the labels first name them
    std::vector<ArtFile> files;  // the menu's and each page's, once each
    size_t dos_data_bytes = 0;  // the images, the table and the sign-off as the DOS program holds them
};

// Reads the folder `folder`; its faults (and the art's warnings) are added to
// `faults`, the description's by line and column, the menu's by row and column.
FolderPack read_pack_folder(const std::string &folder, std::vector<Fault> &faults);

// A page's look as the pack table holds it (pc/pack.h's PAGE_ bits): 8-dot
// cells, iCE colours. Its palette goes with it; its font does not yet.
uint8_t page_look(const art::Art &art);

// Whether any of `faults` stops the pack from being built.
bool has_errors(const std::vector<Fault> &faults);

}  // namespace pack

#endif
