/*
 * Builds the bytes that carry a SAUCE record at the end of an export, and checks dates.
 * encode_sauce starts from blocks of full size, and put_text and put_le overwrite fields inside
 * them, so no field can shift the ones after it. It checks only that the date fits its field; a
 * caller that needs a real one asks is_sauce_date first.
 */
#include "sauce.h"

#include <string>

namespace content {

namespace {

using namespace art;

void put_text(std::string &record, SauceField field, const std::string &text, char pad, const char *name)
{
    if (text.size() > field.size)
        throw FormatError(std::string("the SAUCE ") + name + " holds " + std::to_string(field.size) +
                          " characters at most");
    record.replace(field.offset, field.size, text + std::string(field.size - text.size(), pad));
}

// Lowest byte first: 0x1234 in two bytes is stored as 34 12.
void put_le(std::string &record, size_t offset, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i) record[offset + i] = char((value >> (8 * i)) & 0xFF);
}

constexpr int DATE_DIGITS = 8;
constexpr int MONTHS = 12;
constexpr int DAYS_IN_MONTH[MONTHS] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
constexpr int FEBRUARY = 2;

bool leap_year(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

}  // namespace

bool is_sauce_date(std::string_view date)
{
    // The digits are checked first because std::stoi throws on text that is not a number.
    if (date.size() != DATE_DIGITS || date.find_first_not_of("0123456789") != std::string_view::npos) return false;
    const auto number = [&](size_t at, size_t digits) { return std::stoi(std::string(date.substr(at, digits))); };
    const int year = number(0, 4), month = number(4, 2), day = number(6, 2);
    if (month < 1 || month > MONTHS || day < 1) return false;
    // The bool adds a 29th day in leap years: 20000229 passes, 19000229 does not.
    return day <= DAYS_IN_MONTH[month - 1] + (month == FEBRUARY && leap_year(year));
}

std::string encode_sauce(const Sauce &sauce)
{
    // The count is stored in one byte of the record.
    if (sauce.comments.size() > SAUCE_MAX_COMMENTS) throw FormatError("SAUCE holds 255 comment lines at most");
    std::string out(1, END_OF_FILE);
    if (!sauce.comments.empty()) {
        out += SAUCE_COMMENT_ID;
        for (const std::string &line : sauce.comments) {
            // Lines have no terminator, so each is padded to the full width.
            std::string block(SAUCE_COMMENT_LINE, ' ');
            put_text(block, {0, SAUCE_COMMENT_LINE}, line, ' ', "comment line");
            out += block;
        }
    }
    // Bytes that no field below sets stay zero.
    std::string record(SAUCE_RECORD_BYTES, '\0');
    record.replace(0, SAUCE_ID.size(), SAUCE_ID);
    put_text(record, SAUCE_TITLE, sauce.title, ' ', "title");
    put_text(record, SAUCE_AUTHOR, sauce.author, ' ', "author");
    put_text(record, SAUCE_GROUP, sauce.group, ' ', "group");
    put_text(record, SAUCE_DATE, sauce.date, ' ', "date");
    put_le(record, SAUCE_FILE_SIZE_AT, sauce.file_size, 4);
    record[SAUCE_DATA_TYPE_AT] = char(sauce.data_type);
    record[SAUCE_FILE_TYPE_AT] = char(sauce.file_type);
    for (int i = 0; i < 4; ++i) put_le(record, SAUCE_TINFO_AT + 2 * i, sauce.tinfo[i], 2);
    record[SAUCE_COMMENTS_AT] = char(sauce.comments.size());
    record[SAUCE_FLAGS_AT] = char(sauce.flags);
    put_text(record, SAUCE_FONT, sauce.font, '\0', "font name");
    return out + record;
}

}  // namespace content
