/*
 * Reads a pack's folder into one FolderPack: the description first, then the menu's art, the
 * labels' runs on it, the pages, the links and the size of the data. Each step works on what
 * earlier ones left in pack_, so their order in read() matters. Faults collect in the caller's
 * list and most steps carry on after one, so a returned pack may be partial; has_errors() tells
 * whether that list holds more than warnings. Art goes through read_art(), which widens it to the
 * screen, so later steps can count on 80 columns where it succeeded.
 */
#include "pack_folder.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "pc/pack.h"

namespace pack {

namespace {

// NUL, space and 0xFF; NUL is also what pad_to_screen() fills with, so added cells count as blank.
constexpr uint8_t BLANKS[] = {0x00, 0x20, 0xFF};
constexpr int EIGHT_DOT_CELLS = 8;
// The table's bytes a label and a page hold in the DOS program, and its head.
constexpr size_t LABEL_BYTES = 8, PAGE_BYTES = 8, TABLE_HEAD_BYTES = 24;

bool is_blank(uint8_t character)
{
    for (uint8_t blank : BLANKS)
        if (character == blank) return true;
    return false;
}

// A file of the folder, bounded; false with the reason.
bool read_whole(const std::filesystem::path &path, std::string &bytes, std::string &reason)
{
    std::error_code error;
    // The error_code forms keep a filesystem error from throwing, here and below.
    if (!std::filesystem::is_regular_file(path, error)) {
        reason = std::filesystem::exists(path, error) ? "not a regular file" : "no such file";
        return false;
    }
    if (std::filesystem::file_size(path, error) > art::MAX_FILE_BYTES) {
        reason = "larger than " + std::to_string(art::MAX_FILE_BYTES) + " bytes";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
    // A file that could not be opened has its fail bit set without end of file.
    if (!in && !in.eof()) {
        reason = "it cannot be read";
        return false;
    }
    return true;
}

// The art at the screen's 80 columns and at least `rows` rows, the new cells blank.
void pad_to_screen(art::Art &art, int rows)
{
    // Rows are added but not cut. Cells take two bytes, character and attribute, and rows move
    // from the art's own stride to ROW_BYTES, which is why they are copied one by one. The art
    // must be no wider than the screen, or a row would spill into the next; read_art() refuses
    // wider art before calling this.
    const int height = std::max(art.height, rows);
    std::vector<uint8_t> cells(size_t(height) * ROW_BYTES, 0);
    for (int row = 0; row < art.height; ++row)
        std::copy_n(&art.cells[size_t(row) * art.width * 2], size_t(art.width) * 2, &cells[size_t(row) * ROW_BYTES]);
    art.cells = std::move(cells);
    art.width = MENU_COLUMNS, art.height = height;
}

// Good for one read(), which moves pack_ out. The runs, links and page_of lists go by label index,
// so their order must stay that of the description's labels.
class FolderReader {
public:
    FolderReader(const std::string &folder, std::vector<Fault> &faults) : folder_(folder), faults_(faults) {}
    FolderPack read();

private:
    bool read_art(const std::string &file, Place named_at, art::Art &art);
    void place_labels();
    void check_blank_ends(int label);
    void check_overlaps();
    void read_pages();
    void work_out_links();
    void count_dos_bytes();
    size_t image_bytes(const art::Art &art) const;

    std::filesystem::path folder_;
    std::vector<Fault> &faults_;
    FolderPack pack_;
};

bool FolderReader::read_art(const std::string &file, Place named_at, art::Art &art)
{
    std::string bytes, reason;
    if (!read_whole(folder_ / file, bytes, reason)) {
        faults_.push_back(text_fault(DESCRIPTION_FILE, named_at, "cannot read " + file + ": " + reason));
        return false;
    }
    art = art::read_art(bytes, file);
    // Kept as soon as it is read, so the list also holds files whose art is refused below.
    pack_.files.push_back({file, bytes});
    for (const art::Fault &f : art.faults) {
        Fault fault{file, Fault::Kind::file, 0, 0, art::describe(f)};
        // What the art's own reader complains of does not stop the pack; just the checks below do.
        fault.warning = true;
        faults_.push_back(fault);
    }
    if (art.height == 0) {
        faults_.push_back({file, Fault::Kind::file, 0, 0, "it holds no rows"});
        return false;
    }
    if (art.width > MENU_COLUMNS) {
        // Column 80 from 0 is the first one off the screen, shown as column 81.
        faults_.push_back(art_fault(file, 0, MENU_COLUMNS, "the art is " + std::to_string(art.width) +
                                                               " columns wide; the screen shows " +
                                                               std::to_string(MENU_COLUMNS)));
        return false;
    }
    pad_to_screen(art, 1);
    return true;
}

// The runs of the unselected colour between blanks on the menu's screen, in
// reading order: words of that colour with single blanks between them.
std::vector<Run> runs_on(const art::Art &menu, uint8_t colour)
{
    std::vector<Run> runs;
    const int rows = std::min(menu.height, int(MENU_ROWS)), cols = menu.width;
    auto coloured = [&](int row, int col) {
        // The bounds test comes first so that the loop below may ask about the column after the
        // last.
        return col < cols && !is_blank(menu.character(row, col)) && menu.attribute(row, col) == colour;
    };
    for (int row = 0; row < rows; ++row) {
        for (int col = 0; col < cols; ++col) {
            if (!coloured(row, col)) continue;
            int last = col;
            // Grows by one over a coloured cell and by two over a single blank with a coloured
            // cell after it; two blanks end the run. "ABOUT US" from column 10 goes to 14, jumps
            // to 16 and ends at 17, a width of 8.
            while (coloured(row, last + 1) || (last + 2 < cols && is_blank(menu.character(row, last + 1)) &&
                                               coloured(row, last + 2)))
                last += coloured(row, last + 1) ? 1 : 2;
            const bool blank_before = col == 0 || is_blank(menu.character(row, col - 1));
            const bool blank_after = last + 1 >= cols || is_blank(menu.character(row, last + 1));
            // A run that touches a character of another colour is dropped whole, not shortened.
            if (blank_before && blank_after) runs.push_back({col, row, last - col + 1});
            // Goes on after the run even if it was dropped, so its tail is not taken for a run of
            // its own.
            col = last;
        }
    }
    return runs;
}

bool overlaps(const Run &a, const Run &b)
{
    // Ends are exclusive: columns 10 to 14 (width 5) and a run from column 15 share nothing, as 15
    // < 15 is false.
    return a.row == b.row && a.col < b.col + b.width && b.col < a.col + a.width;
}

// Placed labels where they are said to be; found ones on the runs left, in order.
void FolderReader::place_labels()
{
    const std::vector<Label> &labels = pack_.description.labels;
    // Sized before any is placed, so a found label with no run left keeps its place in the list
    // with width 0.
    pack_.runs.resize(labels.size());
    std::vector<Run> free_runs;
    for (const Run &run : runs_on(pack_.menu, uint8_t(pack_.description.unselected))) {
        bool taken = false;
        for (const Label &label : labels)
            taken = taken || (!label.found && overlaps(run, {label.col, label.row, label.width}));
        if (!taken) free_runs.push_back(run);
    }
    size_t next = 0;
    for (size_t i = 0; i < labels.size(); ++i) {
        if (!labels[i].found) {
            pack_.runs[i] = {labels[i].col, labels[i].row, labels[i].width};
            check_blank_ends(int(i));
        } else if (next < free_runs.size()) {
            pack_.runs[i] = free_runs[next++];
        } else {
            faults_.push_back(text_fault(DESCRIPTION_FILE, labels[i].at,
                                         "no run of the unselected colour is left on " + pack_.description.menu +
                                             " for label " + std::to_string(i + 1) + " (" +
                                             std::to_string(free_runs.size()) + " found)"));
        }
    }
}

void FolderReader::check_blank_ends(int label)
{
    const Run &run = pack_.runs[size_t(label)];
    const art::Art &menu = pack_.menu;
    // The cells just before and after the run. The screen's edge serves as a blank, so a run may
    // start in the first column or end in the last.
    for (int col : {run.col - 1, run.col + run.width}) {
        if (col < 0 || col >= menu.width || is_blank(menu.character(run.row, col))) continue;
        faults_.push_back(art_fault(pack_.description.menu, run.row, col,
                                    "the run of label " + std::to_string(label + 1) + " (line " +
                                        std::to_string(pack_.description.labels[size_t(label)].at.line) +
                                        ") does not end in a blank here"));
    }
}

void FolderReader::check_overlaps()
{
    const std::vector<Run> &runs = pack_.runs;
    for (size_t i = 0; i < runs.size(); ++i)
        for (size_t j = 0; j < i; ++j) {
            // Width 0 marks a found label that got no run and has its fault already.
            if (runs[i].width == 0 || runs[j].width == 0 || !overlaps(runs[i], runs[j])) continue;
            // The first shared column is where the later run begins: columns 10 and 12 give 12.
            const int col = std::max(runs[i].col, runs[j].col);
            faults_.push_back(art_fault(pack_.description.menu, runs[i].row, col,
                                        "labels " + std::to_string(j + 1) + " and " + std::to_string(i + 1) +
                                            " (lines " + std::to_string(pack_.description.labels[j].at.line) +
                                            " and " + std::to_string(pack_.description.labels[i].at.line) +
                                            ") share this cell"));
        }
}

void FolderReader::read_pages()
{
    for (const Label &label : pack_.description.labels) {
        int page = 0;
        while (page < int(pack_.pages.size()) && pack_.pages[size_t(page)].file != label.page) ++page;
        if (page == int(pack_.pages.size())) {
            Page read{label.page, {}, label.fast_glides};
            read_art(label.page, label.page_at, read.art);
            // Added even when its art could not be read, so that page_of still has an entry for
            // each label and the indexes hold.
            pack_.pages.push_back(std::move(read));
        }
        // One label with "fast" makes the page fast for all the labels that share it.
        pack_.pages[size_t(page)].fast_glides = pack_.pages[size_t(page)].fast_glides || label.fast_glides;
        pack_.page_of.push_back(page);
    }
}

void FolderReader::work_out_links()
{
    for (size_t i = 0; i < pack_.runs.size(); ++i) {
        const std::optional<Links> &given = pack_.description.labels[i].links;
        // A links line replaces all four directions; without one they come from the runs' places,
        // so placing must be done before.
        pack_.links.push_back(given ? *given : links_of(pack_.runs, int(i)));
    }
}

size_t FolderReader::image_bytes(const art::Art &art) const
{
    // Counts full screen rows, however narrow the file's art was before padding.
    return size_t(art.height) * ROW_BYTES;
}

void FolderReader::count_dos_bytes()
{
    // With a 5-byte sign-off, 3 labels and 2 pages this is 24 + 5 + 24 + 16 = 69 bytes before the
    // images. The menu counts as a full screen at least, even if it could not be read.
    size_t bytes = TABLE_HEAD_BYTES + pack_.description.sign_off.size() + LABEL_BYTES * pack_.runs.size() +
                   PAGE_BYTES * pack_.pages.size() + size_t(std::max(pack_.menu.height, int(MENU_ROWS))) * ROW_BYTES;
    for (const Page &page : pack_.pages) bytes += image_bytes(page.art);
    pack_.dos_data_bytes = bytes;
    if (bytes > DOS_LOAD_IMAGE_MAX)
        faults_.push_back({DESCRIPTION_FILE, Fault::Kind::file, 0, 0,
                           "the pack's data is " + std::to_string(bytes) + " bytes, more than the " +
                               std::to_string(DOS_LOAD_IMAGE_MAX) + " of a DOS program's load image"});
}

FolderPack FolderReader::read()
{
    std::string text, reason;
    if (!read_whole(folder_ / DESCRIPTION_FILE, text, reason)) {
        faults_.push_back({(folder_ / DESCRIPTION_FILE).string(), Fault::Kind::file, 0, 0, "cannot read it: " + reason});
        return std::move(pack_);
    }
    // read_whole() holds to the art files' limit; the description's own is tested here, and
    // exactly 65536 bytes still pass.
    if (text.size() > MAX_DESCRIPTION_BYTES) {
        faults_.push_back({DESCRIPTION_FILE, Fault::Kind::file, 0, 0,
                           "larger than " + std::to_string(MAX_DESCRIPTION_BYTES) + " bytes"});
        return std::move(pack_);
    }
    pack_.description = read_description(text, DESCRIPTION_FILE, faults_);
    // No menu was named, or its name was refused, and read_description() has put down the fault;
    // the pages are not looked at then.
    if (pack_.description.menu.empty()) return std::move(pack_);
    if (read_art(pack_.description.menu, pack_.description.menu_at, pack_.menu)) {
        // Brings the menu to 25 rows before the labels are placed, as a label's row may be any of
        // those and its cells are looked up unchecked.
        pad_to_screen(pack_.menu, MENU_ROWS);
        place_labels();
        check_overlaps();
    }
    // Runs even when the menu failed, so the pages' faults show in the same run; with no runs
    // placed, no links are worked out.
    read_pages();
    work_out_links();
    count_dos_bytes();
    return std::move(pack_);
}

}  // namespace

FolderPack read_pack_folder(const std::string &folder, std::vector<Fault> &faults)
{
    return FolderReader(folder, faults).read();
}

uint8_t page_look(const art::Art &art)
{
    // Two independent flags in one byte, so a page may have both, either or neither.
    return uint8_t((art.flags.letter_spacing == EIGHT_DOT_CELLS ? PAGE_EIGHT_DOTS : 0) | (art.flags.ice ? PAGE_ICE : 0));
}

bool has_errors(const std::vector<Fault> &faults)
{
    // An empty list and one of warnings alone both count as no errors.
    for (const Fault &fault : faults)
        if (!fault.warning) return true;
    return false;
}

}  // namespace pack
