/*
 * Draws the panel as text cells into a vector that the caller gets back. Panel keeps a row
 * counter: info_panel sends it the format, flags and font, then the SAUCE fields and the faults,
 * and each call moves it down, so the order of the calls is the order on the screen. The heading,
 * the rules and the keys go to fixed rows through screen() and leave the counter alone.
 */
#include "info_panel.h"

#include "text_screen.h"

namespace files {

namespace {

constexpr uint8_t ATTR_HEADING = 0x0F, ATTR_LABEL = 0x03, ATTR_TEXT = 0x07, ATTR_RULE = 0x08, ATTR_FAULT = 0x0C;
constexpr uint8_t RULE_CHARACTER = 0xC4;
// First cell and width: LABEL takes cells 1 to 9 and VALUE 11 to 78, so a gap is left between
// them.
constexpr TextScreen::Column WHOLE{1, 78}, LABEL{1, 9}, VALUE{11, 68};
// These limits just fit. Rows 2 to 4 hold format, flags and font, 5 to 8 title to date, 9 to 14
// five comments and their "more" line, and 15 to 19 four faults and theirs; row 20 is the rule
// above the keys. Another field means a lower limit elsewhere.
constexpr int FIRST_FIELD_ROW = 2, COMMENT_ROWS = 5, FAULT_ROWS = 4, KEYS_ROW = 21;
constexpr int DATE_DIGITS = 8;

const char *const KEYS[] = {
    "Up Down: a step a frame   PgUp PgDn: a screen   Home End: the ends",
    "Left Right: sideways, on a file wider than the screen   Enter Esc: close",
    "I F1: this panel; any key: back to the file",
};

std::string aspect_name(art::Aspect aspect)
{
    switch (aspect) {
    case art::Aspect::stretch: return "stretched to 4:3";
    case art::Aspect::square: return "square pixels";
    default: return "legacy 4:3";
    }
}

// "1997-03-01" from SAUCE's CCYYMMDD, the field as it is otherwise.
std::string shown_date(const std::string &date)
{
    // The length test also keeps each substr below within the text.
    if (date.size() != DATE_DIGITS) return date;
    return date.substr(0, 4) + "-" + date.substr(4, 2) + "-" + date.substr(6, 2);
}

class Panel {
public:
    explicit Panel(std::vector<uint8_t> &image) : screen_(image) {}

    void field(const std::string &label, const std::string &value)
    {
        screen_.put(row_, LABEL, label, ATTR_LABEL);
        screen_.put(row_, VALUE, value, ATTR_TEXT);
        ++row_;
    }

    // With the default column the text falls under the value of the field before it, which is how
    // comments and faults run on.
    void line(const std::string &text, uint8_t attr, TextScreen::Column column = VALUE)
    {
        screen_.put(row_++, column, text, attr);
    }

    TextScreen &screen() { return screen_; }
    int row() const { return row_; }

private:
    TextScreen screen_;
    int row_ = FIRST_FIELD_ROW;
};

void put_sauce(Panel &panel, const art::Sauce &sauce)
{
    panel.field("title", sauce.title);
    panel.field("author", sauce.author);
    panel.field("group", sauce.group);
    panel.field("date", shown_date(sauce.date));
    for (size_t i = 0; i < sauce.comments.size() && i < size_t(COMMENT_ROWS); ++i)
        if (i == 0) panel.field("comments", sauce.comments[i]);
        else panel.line(sauce.comments[i], ATTR_TEXT);
    // Eight comments show five and then "3 more lines".
    if (sauce.comments.size() > size_t(COMMENT_ROWS))
        panel.line(std::to_string(sauce.comments.size() - COMMENT_ROWS) + " more lines", ATTR_LABEL);
}

void put_faults(Panel &panel, const art::Art &art)
{
    const size_t shown = art.faults.size() < size_t(FAULT_ROWS) ? art.faults.size() : size_t(FAULT_ROWS);
    for (size_t i = 0; i < shown; ++i)
        if (i == 0) panel.field("faults", art::describe(art.faults[i]));
        else panel.line(art::describe(art.faults[i]), ATTR_FAULT);
    // Adds the faults left out here to those the art merely counted: 6 listed and 10 counted give
    // 2 + 10, "12 more".
    const size_t more = art.faults.size() - shown + art.more_faults;
    if (more) panel.line(std::to_string(more) + " more", ATTR_LABEL);
}

}  // namespace

std::vector<uint8_t> info_panel(const art::Art &art, const std::string &name, size_t bytes)
{
    std::vector<uint8_t> image;
    Panel panel(image);
    panel.screen().put(0, WHOLE, name, ATTR_HEADING);
    panel.screen().fill(1, RULE_CHARACTER, ATTR_RULE);
    panel.field("format", std::string(art::format_name(art.format)) + ", " + std::to_string(art.width) + " x " +
                              std::to_string(art.height) + " cells, " + std::to_string(bytes) + " bytes");
    panel.field("flags", std::string(art.flags.ice ? "iCE colours" : "blink") + ", " +
                             std::to_string(art.flags.letter_spacing) + "-dot cells, " +
                             aspect_name(art.flags.aspect));
    panel.field("font", art.font.name + " (" + std::to_string(art.font.height) + " lines, " +
                            std::to_string(art.font.characters) + " characters" +
                            (art.font.glyphs.empty() ? "" : ", the file's own") + ")");
    if (art.sauce) put_sauce(panel, *art.sauce);
    else panel.field("SAUCE", "none");
    put_faults(panel, art);
    panel.screen().fill(KEYS_ROW - 1, RULE_CHARACTER, ATTR_RULE);
    for (size_t i = 0; i < std::size(KEYS); ++i)
        panel.screen().put(KEYS_ROW + int(i), WHOLE, KEYS[i], ATTR_TEXT);
    return image;
}

}  // namespace files
