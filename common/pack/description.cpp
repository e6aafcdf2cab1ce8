// The description's lines: a keyword and its words, each word's column kept
// for the faults; a line whose first word begins with '#' is a comment.
#include "description.h"

#include <cctype>
#include <cstdlib>

namespace pack {

// The kind decides how the two numbers read: as line and column in a text, as row and column in an
// art, and not at all for a whole file.
std::string describe(const Fault &fault)
{
    std::string place = fault.file;
    if (fault.kind == Fault::Kind::text)
        place += ":" + std::to_string(fault.line) + ":" + std::to_string(fault.column);
    if (fault.kind == Fault::Kind::art)
        place += ": row " + std::to_string(fault.line) + ", column " + std::to_string(fault.column);
    return place + ": " + (fault.warning ? "warning: " : "") + fault.what;
}

namespace {

constexpr int MAX_ATTRIBUTE = 255;
constexpr int DOS_NAME_LENGTH = 8;
const char *const KEYWORDS = "name, sign-off, menu, highlight, label, links, home, end";
const char *const LINKS_ORDER = "left, right, up, down";

// A view into the description's text, not a copy, so that text must outlive it. The column counts
// bytes, a tab being one.
struct Word {
    std::string_view text;
    int column;  // from 1
};

struct Line {
    int number;
    std::string_view text;
    std::vector<Word> words;
};

// Runs of spaces and tabs part the words, so no word is empty and its first character can be read
// unchecked. "menu  a.ans" gives "menu" at column 1 and "a.ans" at column 7.
std::vector<Word> words_of(std::string_view text)
{
    std::vector<Word> words;
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
        const size_t start = i;
        while (i < text.size() && text[i] != ' ' && text[i] != '\t') ++i;
        if (i > start) words.push_back({text.substr(start, i - start), int(start) + 1});
    }
    return words;
}

// Takes the lines in order through line(), then finish() once. A faulty line is recorded and
// reading goes on, so one run shows as many faults as it can. What refers to labels by number
// waits in references_ and link_lines_ until finish().
class Reader {
public:
    Reader(const std::string &file, std::vector<Fault> &faults) : file_(file), faults_(faults) {}

    void line(const Line &line);
    void finish(int last_line);
    Description description;

private:
    void fault(const Line &line, const Word &word, std::string what)
    {
        faults_.push_back(text_fault(file_, {line.number, word.column}, std::move(what)));
    }
    // For a missing word: the column just past the line's text, so a bare "menu" is faulted at
    // column 5.
    void fault_at_end(const Line &line, std::string what)
    {
        faults_.push_back(text_fault(file_, {line.number, int(line.text.size()) + 1}, std::move(what)));
    }
    bool once(const Line &line, int &first_line);
    std::string rest_of(const Line &line) const;
    std::optional<int> number(const Line &line, const Word &word, int low, int high, const char *what);
    std::optional<std::string> file_name(const Line &line, const Word &word);
    void label(const Line &line);
    void links(const Line &line);
    std::optional<int> label_number(const Line &line, const Word &word);

    const std::string &file_;
    std::vector<Fault> &faults_;
    // Counts label lines, faulty ones included, so that a refused label does not also bring the
    // "no label" fault.
    int label_lines_ = 0;
    // The line where each keyword was first given, 0 for not yet; once() sets and tests them.
    int name_line_ = 0, sign_off_line_ = 0, menu_line_ = 0, highlight_line_ = 0, home_line_ = 0, end_line_ = 0;
    // Label references are checked once every label is known.
    struct Reference {
        Line line;
        Word word;
        // Points into this reader's own description, so the reader must stay where it is until
        // finish() has run.
        int *target;
    };
    std::vector<Reference> references_;
    // Five entries for each links line, one a word, in the order of the line; finish() steps
    // through them by five.
    std::vector<std::pair<Line, Word>> link_lines_;
};

// False, with a fault, when the keyword was given before.
bool Reader::once(const Line &line, int &first_line)
{
    if (first_line) {
        fault(line, line.words[0],
              "\"" + std::string(line.words[0].text) + "\" given again (first on line " + std::to_string(first_line) + ")");
        return false;
    }
    // Noted before the values are checked, so a keyword with a bad value still counts as given and
    // finish() does not call it missing.
    first_line = line.number;
    return true;
}

// The text after the keyword, as written but for the blanks around it.
std::string Reader::rest_of(const Line &line) const
{
    if (line.words.size() < 2) return {};
    // Cut from the line rather than joined from the words, which keeps the inner blanks: "name
    // Big  Pack" gives "Big  Pack".
    std::string_view rest = line.text.substr(size_t(line.words[1].column) - 1);
    while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\t')) rest.remove_suffix(1);
    return std::string(rest);
}

std::optional<int> Reader::number(const Line &line, const Word &word, int low, int high, const char *what)
{
    const std::string text(word.text);
    // More than two characters are needed, so a bare "0x" is tried as decimal and refused at its
    // "x".
    const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    const size_t digits_from = hex ? 2 : 0;
    // Six digits at most keep the value well inside an int: 0xFFFFFF is 16777215. A sign is no
    // digit, so negative numbers are refused here too.
    bool digits = text.size() > digits_from && text.size() - digits_from <= 6;
    for (size_t i = digits_from; i < text.size(); ++i)
        digits = digits && (hex ? std::isxdigit(uint8_t(text[i])) : std::isdigit(uint8_t(text[i])));
    if (!digits) {
        fault(line, word, std::string(what) + " \"" + text + "\" is not a number");
        return std::nullopt;
    }
    // The base is given outright, so a leading zero does not mean octal: "010" is ten, and "0x0C"
    // is read from "0C" as 12.
    const int value = int(std::strtol(text.c_str() + digits_from, nullptr, hex ? 16 : 10));
    if (value < low || value > high) {
        fault(line, word, std::string(what) + " " + text + " is outside " + std::to_string(low) + " to " +
                              std::to_string(high));
        return std::nullopt;
    }
    return value;
}

// A file of the folder itself: no folder in its name, so that a description
// reaches nothing outside its pack.
std::optional<std::string> Reader::file_name(const Line &line, const Word &word)
{
    const std::string name(word.text);
    if (name.find('/') != std::string::npos || name.find('\\') != std::string::npos || name == "." || name == "..") {
        fault(line, word, "\"" + name + "\" is not a file of the pack's folder (a name with no folder in it)");
        return std::nullopt;
    }
    return name;
}

// label COLUMN ROW WIDTH PAGE [fast], or label found PAGE [fast]: column and
// row from 1 as an editor shows them.
void Reader::label(const Line &line)
{
    const std::vector<Word> &w = line.words;
    if (int(description.labels.size()) == MAX_LABELS) {
        fault(line, w[0], "more than " + std::to_string(MAX_LABELS) + " labels");
        return;
    }
    Label label;
    label.at = {line.number, w[0].column};
    label.found = w.size() > 1 && w[1].text == "found";
    // The page's index among the words, which also fixes the count allowed: 5 or 6 words for a
    // placed label, 3 or 4 for a found one, the last being "fast".
    const size_t page_word = label.found ? 2 : 4;
    if (w.size() <= page_word || w.size() > page_word + 2) {
        fault(line, w[0], "a label is \"label COLUMN ROW WIDTH PAGE\" or \"label found PAGE\", with \"fast\" after "
                          "it for a page whose long glides go faster");
        return;
    }
    if (w.size() == page_word + 2) {
        if (w[page_word + 1].text != "fast") {
            fault(line, w[page_word + 1], "\"" + std::string(w[page_word + 1].text) + "\" after the page: only \"fast\" may follow it");
            return;
        }
        label.fast_glides = true;
    }
    if (!label.found) {
        // All three are read before any is tested, so each bad number gets its own fault.
        const std::optional<int> col = number(line, w[1], 1, MENU_COLUMNS, "the column");
        const std::optional<int> row = number(line, w[2], 1, MENU_ROWS, "the row");
        const std::optional<int> width = number(line, w[3], 1, MENU_COLUMNS, "the width");
        if (!col || !row || !width) return;
        // Column and width are each in range by now, but their sum may not be: column 75 with
        // width 6 ends at 80 and fits, with width 7 it ends at 81.
        if (*col + *width - 1 > MENU_COLUMNS) {
            fault(line, w[3], "the label runs past the menu's last column (" + std::to_string(MENU_COLUMNS) + ")");
            return;
        }
        // From the editor's count from 1 to the screen's from 0; the width is a count and stays. A
        // found label keeps width 0 here, its run being looked for on the menu later.
        label.col = *col - 1, label.row = *row - 1, label.width = *width;
    }
    const std::optional<std::string> page = file_name(line, w[page_word]);
    if (!page) return;
    label.page = *page;
    label.page_at = {line.number, w[page_word].column};
    description.labels.push_back(std::move(label));
}

// links LABEL LEFT RIGHT UP DOWN, labels numbered from 1 in the order of their lines.
void Reader::links(const Line &line)
{
    if (line.words.size() != 6) {
        fault(line, line.words[0], std::string("links are \"links LABEL\" and the labels it leads to: ") + LINKS_ORDER);
        return;
    }
    // Kept unchecked, since a links line may stand before the labels it names.
    for (size_t i = 1; i < 6; ++i) link_lines_.push_back({line, line.words[i]});
}

std::optional<int> Reader::label_number(const Line &line, const Word &word)
{
    const int count = int(description.labels.size());
    const std::optional<int> n = number(line, word, 1, MAX_LABELS, "the label");
    if (!n) return std::nullopt;
    // In range for a label number but past those read: with 3 labels, "4" is faulted here, while
    // "300" already fails in number(). "3" returns 2, the index.
    if (*n > count) {
        fault(line, word, "no label " + std::to_string(*n) + ": the pack has " + std::to_string(count));
        return std::nullopt;
    }
    return *n - 1;
}

void Reader::line(const Line &line)
{
    if (line.words.empty() || line.words[0].text[0] == '#') return;
    const std::string_view key = line.words[0].text;
    const size_t values = line.words.size() - 1;
    // Checks the number of values after the keyword. Too few are faulted at the line's end, where
    // the next should stand, too many at the first extra word.
    auto wants = [&](size_t count, const char *form) {
        if (values == count) return true;
        if (values < count) fault_at_end(line, std::string("\"") + std::string(key) + "\" wants " + form);
        else fault(line, line.words[count + 1], std::string("\"") + std::string(key) + "\" wants " + form + " alone");
        return false;
    };
    if (key == "name") {
        if (!once(line, name_line_)) return;
        if (values == 0) fault_at_end(line, "\"name\" wants the pack's name");
        description.name = rest_of(line);
        // A name of punctuation alone is faulted, yet stays in the description.
        if (values && dos_name(description.name).empty())
            fault(line, line.words[1], "the name has no letter or digit to make a DOS file name of");
    } else if (key == "sign-off") {
        if (!once(line, sign_off_line_)) return;
        // "\n" a line end, "\\" a backslash; one line end closes it.
        const std::string text = rest_of(line);
        std::string out;
        for (size_t i = 0; i < text.size(); ++i) {
            // The second character is consumed with the first, so an escaped backslash cannot
            // start another escape: a\\nb comes out as a, one backslash, n, b. A backslash before
            // anything else, or at the end, stays as written.
            if (text[i] == '\\' && i + 1 < text.size() && (text[i + 1] == 'n' || text[i + 1] == '\\')) {
                out += text[++i] == 'n' ? '\n' : '\\';
                continue;
            }
            out += text[i];
        }
        out += '\n';
        // Past the limit there must be text, so words[1] exists here even though a bare "sign-off"
        // is accepted.
        if (int(out.size()) > MAX_SIGN_OFF)
            fault(line, line.words[1], "the sign-off is " + std::to_string(out.size()) +
                                           " characters with its line end, more than " + std::to_string(MAX_SIGN_OFF));
        description.sign_off = out;
    } else if (key == "menu") {
        if (!once(line, menu_line_) || !wants(1, "the menu's file")) return;
        // A refused name leaves the menu empty, on which the folder's reader stops.
        if (const std::optional<std::string> menu = file_name(line, line.words[1])) description.menu = *menu;
        description.menu_at = {line.number, line.words[1].column};
    } else if (key == "highlight") {
        if (!once(line, highlight_line_) || !wants(2, "the selected label's attribute and the others'")) return;
        const std::optional<int> selected = number(line, line.words[1], 0, MAX_ATTRIBUTE, "the attribute");
        const std::optional<int> unselected = number(line, line.words[2], 0, MAX_ATTRIBUTE, "the attribute");
        // Each attribute is taken by itself; a refused one leaves its default.
        if (selected) description.selected = *selected;
        if (unselected) description.unselected = *unselected;
    } else if (key == "label") {
        ++label_lines_;
        label(line);
    } else if (key == "links") {
        links(line);
    } else if (key == "home" || key == "end") {
        const bool home = key == "home";
        if (!once(line, home ? home_line_ : end_line_) || !wants(1, "a label's number")) return;
        // The number waits for finish(), as the label may come on a later line.
        references_.push_back({line, line.words[1], home ? &description.home : &description.end});
    } else {
        fault(line, line.words[0], "unknown keyword \"" + std::string(key) + "\" (" + KEYWORDS + ")");
    }
}

void Reader::finish(int last_line)
{
    // A bad reference leaves the default in place: the first label for Home, and for End the last,
    // set below.
    for (const Reference &r : references_)
        if (const std::optional<int> n = label_number(r.line, r.word)) *r.target = *n;
    for (size_t i = 0; i < link_lines_.size(); i += 5) {
        const Line &line = link_lines_[i].first;
        std::optional<int> numbers[5];
        bool all = true;
        // label_number() stands before "&& all" so that it runs for all five words, each bad one
        // getting its fault; the other way round the first would hide the rest.
        for (size_t j = 0; j < 5; ++j) all = (numbers[j] = label_number(line, link_lines_[i + j].second)) && all;
        if (!all) continue;
        Label &label = description.labels[size_t(*numbers[0])];
        if (label.links) {
            fault(line, line.words[1], "links of label " + std::to_string(*numbers[0] + 1) + " given again (first on line " +
                                           std::to_string(label.links_at.line) + ")");
            continue;
        }
        // Word order and Direction agree (left, right, up, down), so Links can be indexed by
        // Direction; changing one means changing the other.
        label.links = Links{*numbers[1], *numbers[2], *numbers[3], *numbers[4]};
        label.links_at = {line.number, line.words[0].column};
    }
    // What is missing has no line of its own, so it is faulted on the line after the last.
    const Place end_of_file{last_line + 1, 1};
    if (!name_line_) faults_.push_back(text_fault(file_, end_of_file, "no \"name\": the pack's name"));
    if (!menu_line_) faults_.push_back(text_fault(file_, end_of_file, "no \"menu\": the menu's file"));
    if (!label_lines_) faults_.push_back(text_fault(file_, end_of_file, "no \"label\": the menu's labels"));
    if (!sign_off_line_) description.sign_off = description.name + "\n";
    // Below 0 means no usable "end" line. With no labels this gives 0, not -1, so the result is
    // not a promise that such a label exists.
    if (description.end < 0) description.end = std::max(0, int(description.labels.size()) - 1);
}

}  // namespace

std::string dos_name(const std::string &name)
{
    std::string out;
    // Other characters are skipped, not replaced, and what is past eight is dropped: "Blue Note
    // '94" gives "BLUENOTE". The cast matters because the character functions are undefined for a
    // negative char.
    for (char c : name)
        if (std::isalnum(uint8_t(c)) && int(out.size()) < DOS_NAME_LENGTH) out += char(std::toupper(uint8_t(c)));
    return out;
}

Description read_description(std::string_view text, const std::string &file, std::vector<Fault> &faults)
{
    Reader reader(file, faults);
    int number = 0;
    // A closing line end makes no extra line: "a\nb\n" is two lines, and so is "a\nb".
    while (!text.empty()) {
        const size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // A carriage return left from a CR LF end would otherwise stick to the line's last word.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        reader.line({++number, line, words_of(line)});
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    }
    // Must come before the return: the lines kept for it still point into the caller's text.
    reader.finish(number);
    return std::move(reader.description);
}

}  // namespace pack
