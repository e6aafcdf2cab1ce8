/*
 * Turns a record's text fields into comment lines and back, changing between CP437 and UTF-8 on
 * the way. One table of names and members drives both directions, so a field added to it is
 * written and read without further code. The lines of the comment block are handled apart because
 * there can be several.
 */
#include "sauce_comments.h"

#include "cp437.h"
#include "utf8.h"

namespace content {

namespace {

constexpr const char *PREFIX = " sauce ";

struct TextField {
    const char *name;
    std::string Sauce::*member;
};
constexpr TextField TEXT_FIELDS[] = {
    {"title", &Sauce::title}, {"author", &Sauce::author}, {"group", &Sauce::group}, {"date", &Sauce::date}};
constexpr const char *COMMENT_FIELD = "comment";

std::string cp437_to_utf8(const std::string &text)
{
    std::string out;
    // A NUL inside a field becomes a space, so it comes back as a space and not as a NUL.
    for (char c : text) append_utf8(out, c == 0 ? U' ' : cp437_to_unicode(uint8_t(c)));
    return out;
}

std::string comment(const char *field, const std::string &value)
{
    return std::string(PREFIX) + field + ": " + cp437_to_utf8(value);
}

// The value of "# sauce <field>: value", or false for another comment.
bool field_value(const std::string &line, const char *field, std::string &value)
{
    const std::string head = std::string(PREFIX) + field + ":";
    if (line.rfind(head, 0) != 0) return false;
    value = line.substr(head.size());
    // A value of blanks alone is erased whole, so an empty comment line comes back as an empty
    // one.
    value.erase(0, value.find_first_not_of(' '));
    return true;
}

}  // namespace

std::string utf8_to_cp437(const std::string &text)
{
    std::string out;
    for (size_t pos = 0; pos < text.size();) {
        uint8_t code;
        const char32_t cp = decode_utf8(text, pos);
        if (!unicode_to_cp437(cp, code)) throw FormatError("\"" + text + "\" has a character CP437 lacks");
        out += char(code);
    }
    return out;
}

std::vector<std::string> sauce_as_comments(const Sauce &sauce)
{
    std::vector<std::string> lines;
    for (const TextField &field : TEXT_FIELDS)
        if (!(sauce.*field.member).empty()) lines.push_back(comment(field.name, sauce.*field.member));
    for (const std::string &line : sauce.comments) lines.push_back(comment(COMMENT_FIELD, line));
    return lines;
}

Sauce sauce_from_comments(const std::vector<std::string> &comments)
{
    Sauce sauce;
    std::string value;
    // A title, author, group or date given twice keeps its last value, while comment lines add up
    // in order. The other members of Sauce keep their defaults.
    for (const std::string &line : comments) {
        for (const TextField &field : TEXT_FIELDS)
            if (field_value(line, field.name, value)) sauce.*field.member = utf8_to_cp437(value);
        if (field_value(line, COMMENT_FIELD, value)) sauce.comments.push_back(utf8_to_cp437(value));
    }
    return sauce;
}

}  // namespace content
