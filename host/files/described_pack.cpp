// A pack folder run as its description says: the menu, the labels' runs and
// links, the pages (in their cells, iCE colours and palette) and the
// sign-off, from pack::read_pack_folder.
#include "common/pack/pack_folder.h"
#include "file_pack.h"

namespace files {

// Fills images_, pages_, labels_ and then table_, whose pointers lead into those members, so none
// of them may change once this returns true. The error string must be empty on entry, because text
// already in it would be taken for a fault below.
bool FilePack::add_described(const std::string &folder, std::string &error)
{
    std::vector<pack::Fault> faults;
    pack::FolderPack read = pack::read_pack_folder(folder, faults);
    for (pack::Fault &fault : faults) {
        fault.file = folder + "/" + fault.file;
        // A warning goes to the notes and the pack is still made; other faults are gathered in
        // error, one a line, so that they are all told at once.
        if (fault.warning) notes_.push_back(pack::describe(fault));
        else error += (error.empty() ? "" : "\n") + pack::describe(fault);
    }
    if (!error.empty()) return false;
    menu_image_ = std::move(read.menu.cells);
    for (pack::Page &page : read.pages) {
        Page image;
        image.image = std::move(page.art.cells);
        image.height = uint16_t(page.art.height);
        image.look = pack::page_look(page.art);
        // The rows of three components are copied as one flat run. The sizeof serves as their
        // count because a component is one byte.
        if (page.art.palette.present)
            image.palette.assign(&page.art.palette.rgb[0][0], &page.art.palette.rgb[0][0] + sizeof page.art.palette.rgb);
        images_.push_back(std::move(image));
    }
    // images_[i] is matched with read.pages[i], which holds because images_ was empty when the
    // first loop began.
    for (size_t i = 0; i < images_.size(); ++i) {
        pack_page page{};
        page.image = far_ref(images_[i].image.data());
        page.height = images_[i].height;
        page.fast_glides = uint8_t(read.pages[i].fast_glides);
        page.look = images_[i].look;
        page.palette = images_[i].palette.empty() ? nullptr : images_[i].palette.data();
        pages_.push_back(page);
    }
    // runs, links and page_of run in parallel: index i is the same label in each.
    for (size_t i = 0; i < read.runs.size(); ++i) {
        const pack::Run &run = read.runs[i];
        const pack::Links &l = read.links[i];
        labels_.push_back({uint8_t(run.col), uint8_t(run.row), uint8_t(run.width), uint8_t(read.page_of[i]),
                           uint8_t(l[pack::LEFT]), uint8_t(l[pack::RIGHT]), uint8_t(l[pack::UP]),
                           uint8_t(l[pack::DOWN])});
    }
    // Kept in a member because table_ holds its c_str(), while read ends with this method.
    sign_off_ = read.description.sign_off;
    table_.menu_image = far_ref(menu_image_.data());
    table_.menu_rows_stored = uint16_t(read.menu.height);
    table_.attr_selected = uint8_t(read.description.selected);
    table_.attr_unselected = uint8_t(read.description.unselected);
    table_.label_count = uint16_t(labels_.size());
    table_.labels = labels_.data();
    table_.home_label = uint8_t(read.description.home);
    table_.end_label = uint8_t(read.description.end);
    table_.page_count = uint16_t(pages_.size());
    table_.pages = pages_.data();
    table_.sign_off = sign_off_.c_str();
    table_.sign_off_length = uint16_t(sign_off_.size());
    table_.page_alone = false;
    return true;
}

}  // namespace files
