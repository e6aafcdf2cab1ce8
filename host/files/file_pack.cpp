/*
 * Turns the paths named by the user into one pack_table. make() sends a described folder to
 * add_described; other paths go through add_file and add_folder, which tell archives from art and
 * end in add_art or add_refused. Both of those append one entry to entries_ and one page to
 * images_, so the two stay in step and row i of the list opens page i. finish() comes last: it
 * cuts the lists to size, has the menu drawn and takes the pointers that table_ holds, after which
 * the member vectors must stay as they are.
 */
#include "file_pack.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "common/archive/pack_archive.h"
#include "common/art/art.h"
#include "info_panel.h"
#include "common/pack/description.h"

namespace files {

namespace {

constexpr size_t ROW_BYTES = size_t(LIST_COLUMNS) * LIST_CELL_BYTES;
constexpr uint8_t BLANK = 0x20;
constexpr uint8_t PLAIN_ATTR = 0x07;
constexpr int EIGHT_DOTS = 8;
constexpr int ROM_8X8_LINES = 8, ROM_8X14_LINES = 14;
constexpr int ROM_CODE_PAGE = 437;
// Archives inside archives opened, at most: a ZIP that holds itself ends here.
constexpr int MOST_NESTED = 4;
constexpr int SCREEN_LINES = 400, MAX_SCREEN_ROWS = 50, MODE_3_LINES = 16;

// A name as the list shows it: its bytes outside printable ASCII as '?',
// since a file name's encoding is not CP437.
std::string printable(std::string name)
{
    for (char &c : name)
        if (uint8_t(c) < 0x20 || uint8_t(c) > 0x7E) c = '?';
    return name;
}

// The name as the list shows it: the last part of the path, printable.
std::string shown_name(const std::string &path)
{
    // Trailing slashes go first, so "art/set/" gives "set" and not an empty name; the path "/" is
    // kept as it is.
    std::string name = path;
    while (name.size() > 1 && name.back() == '/') name.pop_back();
    const size_t slash = name.find_last_of('/');
    if (slash != std::string::npos && slash + 1 < name.size()) name = name.substr(slash + 1);
    return printable(name);
}

// The whole file, at most art::MAX_FILE_BYTES + 1 bytes of it: one more than
// the library reads, so that it can tell a file too large.
bool read_file(const std::string &path, std::string &bytes, std::string &error)
{
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return error = std::strerror(errno), false;
    bytes.clear();
    char buffer[1 << 16];
    // The size is tested before each read of up to 65536 bytes, so the result can pass
    // MAX_FILE_BYTES by as much as one buffer. Anything over the limit is enough to mark the file
    // as too large.
    while (bytes.size() <= art::MAX_FILE_BYTES) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        // A read broken off by a signal has failed for no reason of the file's own, so it is tried
        // again before errors are looked at.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = std::strerror(errno);
            close(fd);
            return false;
        }
        if (n == 0) break;
        bytes.append(buffer, size_t(n));
    }
    close(fd);
    return true;
}

// The art as a page `width` cells wide and at least `rows` rows high:
// narrower art from the left, on black; wider art cut at `width`.
std::vector<uint8_t> page_image(const art::Art &art, int width, int rows)
{
    const size_t row_bytes = size_t(width) * LIST_CELL_BYTES;
    std::vector<uint8_t> image(size_t(std::max(art.height, rows)) * row_bytes);
    // Every cell is made blank first, since the copy below covers just the art's own cells. Art of
    // 60 x 10 on a page of 80 x 25 fills 120 of the 160 bytes in each of the first 10 rows.
    for (size_t i = 0; i < image.size(); i += LIST_CELL_BYTES) {
        image[i] = BLANK;
        image[i + 1] = PLAIN_ATTR;
    }
    const int shown = std::min(art.width, width);
    for (int row = 0; row < art.height; ++row)
        std::copy_n(&art.cells[size_t(row) * size_t(art.width) * LIST_CELL_BYTES], size_t(shown) * LIST_CELL_BYTES,
                    &image[size_t(row) * row_bytes]);
    return image;
}

// The rows a screen of cells `lines` high shows, as the BIOS sets them.
int screen_rows(int lines)
{
    // Dividing drops a part row: 16 lines give 25 rows, 14 give 28 and 8 give 50, and lower cells
    // are held to 50 too. lines must not be 0, so callers put MODE_3_LINES in its place.
    return std::min(SCREEN_LINES / lines, MAX_SCREEN_ROWS);
}

// A page that says why a file cannot be shown.
std::vector<uint8_t> reason_page(const std::string &name, const std::string &reason)
{
    std::vector<uint8_t> image(ROW_BYTES * PACK_MENU_ROWS_SHOWN);
    for (size_t i = 0; i < image.size(); i += LIST_CELL_BYTES) {
        image[i] = BLANK;
        image[i + 1] = PLAIN_ATTR;
    }
    const std::string lines[] = {name, "", reason};
    // Text starts at column 1, which leaves 79 characters a row; the rest of a longer line is cut.
    for (size_t row = 0; row < std::size(lines); ++row)
        for (size_t col = 0; col < lines[row].size() && col + 1 < size_t(LIST_COLUMNS); ++col)
            image[row * ROW_BYTES + (col + 1) * LIST_CELL_BYTES] = uint8_t(lines[row][col]);
    return image;
}

std::string count_of(size_t n, const char *one, const char *many)
{
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace

// What the file is gets decided from its bytes, not its name. One that cannot be read still gets a
// row and a page that give the reason.
void FilePack::add_file(const std::string &path, const std::string &name)
{
    std::string bytes, error;
    if (!read_file(path, bytes, error)) return add_refused(name, error);
    if (pack_archive::looks_like_archive(bytes)) {
        // Tells make() that even a single path now needs the list, not a page shown alone.
        archives_ = true;
        // An archive named alone lists its files by their names in it.
        return add_archive(pack_archive::read_archive_file(path, unpacked_), name, alone_ ? "" : name + "/", 0);
    }
    add_art(bytes, path, name);
}

// Adds an entry and a page together, as add_art does, so that the numbering of rows and pages
// holds for refused files too.
void FilePack::add_refused(const std::string &name, const std::string &reason)
{
    ListEntry entry;
    entry.name = name;
    entry.refused = "not shown: " + reason;
    Page page;
    page.image = reason_page(name, entry.refused);
    page.height = PACK_MENU_ROWS_SHOWN;
    images_.push_back(std::move(page));
    entries_.push_back(entry);
}

// An archive's art by name, as a folder's is (an archiver's order is the
// order it found the files in), named by their place in it; the archives
// inside it listed in turn, all of them within one cap on the bytes unpacked.
void FilePack::add_archive(const pack_archive::Listing &listing, const std::string &name, const std::string &prefix,
                           int nested)
{
    if (!listing.refusal.empty()) {
        notes_.push_back(name + ": " + listing.refusal);
        return add_refused(name, listing.refusal);
    }
    std::vector<const pack_archive::Entry *> by_name;
    for (const pack_archive::Entry &entry : listing.entries) {
        // The entries' bytes are counted before any inner archive is opened, so each nested read
        // is given the total so far.
        unpacked_ += entry.bytes.size();
        // These pointers lead into the caller's listing, which outlives the whole call, recursion
        // included.
        by_name.push_back(&entry);
    }
    // Stable, so entries of the same name keep the order they have in the archive.
    std::stable_sort(by_name.begin(), by_name.end(),
                     [](const pack_archive::Entry *a, const pack_archive::Entry *b) { return a->name < b->name; });
    for (const pack_archive::Entry *in_archive : by_name) {
        const pack_archive::Entry &entry = *in_archive;
        const std::string inner = prefix + printable(entry.name);
        // The outermost archive has nested 0, so archives at 0 to 3 are opened, and one found
        // inside the fourth gets a refused row instead.
        if (entry.archive && nested + 1 < MOST_NESTED)
            add_archive(pack_archive::read_archive(entry.bytes, unpacked_), inner, inner + "/", nested + 1);
        else if (entry.archive)
            add_refused(inner, "an archive " + std::to_string(MOST_NESTED) + " archives deep");
        else if (art::is_art(entry.bytes, entry.name))
            add_art(entry.bytes, entry.name, inner);
        else
            ++others_;
    }
}

// path is what the art library is given beside the bytes (for an archive's file, its name in the
// archive); name is what the list, the notes and the panel show.
void FilePack::add_art(const std::string &bytes, const std::string &path, const std::string &name)
{
    ListEntry entry;
    entry.name = name;
    const art::Art art = art::read_art(bytes, path);
    for (const art::Fault &fault : art.faults) notes_.push_back(name + ": " + art::describe(fault));
    if (art.more_faults) notes_.push_back(name + ": " + count_of(art.more_faults, "fault", "faults") + " more");
    // No rows means nothing to draw, and the copy in page_image needs cells. This leaves before
    // anything is appended, so the file gets a single row; its faults are in the notes already.
    if (art.height == 0) return add_refused(name, art.faults.empty() ? "holds no art" : art.faults.front().what);
    if (art.sauce) {
        entry.title = art.sauce->title;
        entry.author = art.sauce->author;
        entry.group = art.sauce->group;
    }
    Page page = look_of(art, name);
    // At least a screen of rows, which the panel's page needs.
    const int rows = screen_rows(page.font_lines ? page.font_lines : MODE_3_LINES);
    int width = LIST_COLUMNS;
    if (art.width > LIST_COLUMNS) {
        // Rows as wide as the file, even for the offset register, a screen of
        // them within the text buffer.
        const int most = std::min<int>(PAGE_MAX_WIDTH, int(PAGE_TEXT_BUFFER_BYTES) / (LIST_CELL_BYTES * rows));
        // An odd width is rounded up to an even one, so art of 133 columns gets 134 with the last
        // left blank. The limit is rounded down, so the result is even either way. More rows a
        // screen leave room for fewer columns: a column costs 50 bytes at 25 rows and 100 at 50.
        width = std::min(art.width + art.width % 2, most - most % 2);
        if (width < art.width)
            notes_.push_back(name + ": " + std::to_string(art.width) + " columns wide; columns past " +
                             std::to_string(width) + " are not shown");
        page.width = uint16_t(width);
    }
    page.image = page_image(art, width, rows);
    page.height = uint16_t(std::max(art.height, rows));
    page.panel = info_panel(art, name, bytes.size());
    images_.push_back(std::move(page));
    entries_.push_back(entry);
}

// Sets the look, font and palette of a page and leaves its image to add_art. font_lines stays 0
// unless the file's own font can be loaded or the file asks for the 8 or 14 line font; in the
// latter case glyphs stays empty and the height alone makes the choice.
FilePack::Page FilePack::look_of(const art::Art &art, const std::string &name)
{
    Page page;
    if (art.flags.letter_spacing == EIGHT_DOTS) page.look |= PAGE_EIGHT_DOTS;
    if (art.flags.ice) page.look |= PAGE_ICE;
    const art::Font &font = art.font;
    const bool loadable = font.height >= PAGE_MIN_FONT_LINES && font.height <= PAGE_MAX_FONT_LINES && font.height % 2 == 0;
    if (!font.glyphs.empty() && loadable) {
        page.glyphs = font.glyphs;
        page.font_lines = uint8_t(font.height);
        page.font_characters = uint16_t(font.characters);
    } else if (!font.glyphs.empty()) {
        notes_.push_back(name + ": its font of " + std::to_string(font.height) +
                         " lines cannot be loaded; shown in the VGA's own");
    } else if (font.height == ROM_8X8_LINES || font.height == ROM_8X14_LINES) {
        page.font_lines = uint8_t(font.height);
    }
    // A file with its own glyphs brings its characters with it, so its code page matters just when
    // there are none.
    if (font.glyphs.empty() && font.code_page != ROM_CODE_PAGE)
        notes_.push_back(name + ": code page " + std::to_string(font.code_page) + " shown in 437");
    if (art.palette.present) page.palette.assign(&art.palette.rgb[0][0], &art.palette.rgb[0][0] + sizeof art.palette.rgb);
    return page;
}

// Lists one level: a folder inside is counted in others_, and names that begin with a dot are
// passed over uncounted. An empty folder is no error, since finish() makes a page for it.
bool FilePack::add_folder(const std::string &path, std::string &error)
{
    DIR *dir = opendir(path.c_str());
    if (!dir) return error = path + ": " + std::strerror(errno), false;
    std::vector<std::string> names;
    while (const dirent *e = readdir(dir))
        if (e->d_name[0] != '.') names.push_back(e->d_name);
    closedir(dir);
    // readdir gives names in no set order; sorting makes the list the same on each run.
    std::sort(names.begin(), names.end());
    for (const std::string &name : names) {
        const std::string file = path + "/" + name;
        struct stat st;
        std::string bytes, unread;
        // The order of the tests matters: opening a FIFO to read could block for ever, so stat
        // rules out all but regular files first. It follows links, so a link to a regular file
        // passes.
        if (stat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || !read_file(file, bytes, unread) ||
            !art::is_art(bytes, name)) {
            ++others_;
            continue;
        }
        add_file(file, shown_name(file));
    }
    return true;
}

void FilePack::finish(bool alone)
{
    std::string foot;
    // The list holds 210 entries: with 215, the foot says "5 more files not shown". Entries and
    // images are cut alike to keep their numbers matched.
    if (entries_.size() > size_t(LIST_MOST_ENTRIES)) {
        foot = count_of(entries_.size() - size_t(LIST_MOST_ENTRIES), "more file", "more files") + " not shown";
        notes_.push_back(std::to_string(entries_.size()) + " files: only the first " + std::to_string(LIST_MOST_ENTRIES) +
                         " are listed");
        entries_.resize(size_t(LIST_MOST_ENTRIES));
        images_.resize(size_t(LIST_MOST_ENTRIES));
    }
    if (others_) foot += (foot.empty() ? "" : "; ") + count_of(others_, "other file", "other files") + ", not art, not listed";
    if (entries_.empty()) foot = "no art here" + (foot.empty() ? "" : ": " + foot);
    if (entries_.empty()) {
        entries_.push_back({"", "", "", "", "no art"});
        Page page;
        page.image = reason_page("", foot);
        page.height = PACK_MENU_ROWS_SHOWN;
        images_.push_back(std::move(page));
    }
    ListMenu menu = make_list_menu(entries_, foot);
    menu_image_ = std::move(menu.image);
    labels_ = std::move(menu.labels);
    for (const Page &page : images_) {
        pack_page entry{};
        // Points into images_, which must not change from here on.
        entry.image = far_ref(page.image.data());
        entry.height = page.height;
        entry.fast_glides = 1;
        entry.look = page.look;
        entry.font = page.glyphs.empty() ? 0 : far_ref(page.glyphs.data());
        entry.font_lines = page.font_lines;
        entry.font_characters = page.font_characters;
        entry.palette = page.palette.empty() ? nullptr : page.palette.data();
        entry.width = page.width;
        entry.panel = page.panel.empty() ? 0 : far_ref(page.panel.data());
        pages_.push_back(entry);
    }
    table_.menu_image = far_ref(menu_image_.data());
    table_.menu_rows_stored = uint16_t(menu_image_.size() / (size_t(LIST_COLUMNS) * LIST_CELL_BYTES));
    table_.attr_selected = LIST_ATTR_SELECTED;
    table_.attr_unselected = LIST_ATTR_UNSELECTED;
    table_.label_count = uint16_t(labels_.size());
    table_.labels = labels_.data();
    table_.home_label = 0;
    // Fits a byte, as there are at most 210 labels.
    table_.end_label = uint8_t(labels_.size() - 1);
    table_.page_count = uint16_t(pages_.size());
    table_.pages = pages_.data();
    table_.sign_off = nullptr;
    table_.sign_off_length = 0;
    table_.page_alone = alone;
}

std::unique_ptr<FilePack> FilePack::make(const std::vector<std::string> &paths, std::string &error, bool described)
{
    std::unique_ptr<FilePack> pack(new FilePack);
    pack->alone_ = paths.size() == 1;
    struct stat description;
    // A description is looked for when one path is named; among several paths, a folder that holds
    // one is listed like any other.
    if (described || (paths.size() == 1 && stat((paths[0] + "/" + pack::DESCRIPTION_FILE).c_str(), &description) == 0))
        return paths.size() == 1 && pack->add_described(paths[0], error) ? std::move(pack) : nullptr;
    bool folder = false;
    for (const std::string &path : paths) {
        struct stat st;
        if (stat(path.c_str(), &st) != 0) return error = path + ": " + std::strerror(errno), nullptr;
        if (S_ISDIR(st.st_mode)) {
            folder = true;
            if (!pack->add_folder(path, error)) return nullptr;
        } else {
            pack->add_file(path, shown_name(path));
        }
    }
    pack->finish(paths.size() == 1 && !folder && !pack->archives_);
    return pack;
}

}  // namespace files
