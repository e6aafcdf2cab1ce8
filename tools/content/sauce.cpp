/*
 * Builds and takes apart the metadata at the end of an art file, with fields at fixed byte
 * offsets. The encoder lays out the end-of-file byte, the optional comment block and the 128-byte
 * record in that order. The splitter works backwards from the file's end, because only the record
 * tells how many comment lines stand before it. Both directions use the same offset constants, so
 * a field moved there moves for reading and writing alike.
 */
#include "sauce.h"

#include <string>

namespace content {

namespace {

constexpr size_t RECORD_SIZE = 128;
constexpr std::string_view RECORD_ID = "SAUCE00";
constexpr std::string_view COMMENT_ID = "COMNT";
constexpr size_t COMMENT_LINE = 64;
// The record keeps the count in a single byte.
constexpr size_t MAX_COMMENTS = 255;

struct Field {
    size_t offset, size;
};
constexpr Field TITLE{7, 35}, AUTHOR{42, 20}, GROUP{62, 20}, DATE{82, 8}, FONT{106, 22};
constexpr size_t FILE_SIZE = 90, DATA_TYPE = 94, FILE_TYPE = 95, TINFO = 96, COMMENTS = 104,
                 FLAGS = 105;

// Pads the text to the field's full size, so the replacement is as long as what it replaces and
// later offsets stay put. Longer text throws instead of being cut.
void put_text(std::string &record, Field field, const std::string &text, char pad, const char *name)
{
    if (text.size() > field.size)
        throw FormatError(std::string("the SAUCE ") + name + " holds " + std::to_string(field.size) +
                          " characters at most");
    record.replace(field.offset, field.size, text + std::string(field.size - text.size(), pad));
}

// Lowest byte first: 1000 (0x03E8) in two bytes is stored as E8 03.
void put_le(std::string &record, size_t offset, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i) record[offset + i] = char((value >> (8 * i)) & 0xFF);
}

uint32_t get_le(std::string_view record, size_t offset, int bytes)
{
    uint32_t value = 0;
    for (int i = bytes - 1; i >= 0; --i) value = (value << 8) | uint8_t(record[offset + i]);
    return value;
}

std::string trimmed(std::string_view text)
{
    // The length 2 is given because the NUL in the literal would otherwise end the set after the
    // space. Text of nothing but padding gives an empty string.
    const size_t end = text.find_last_not_of(std::string_view(" \0", 2));
    return std::string(text.substr(0, end == std::string_view::npos ? 0 : end + 1));
}

std::string get_text(std::string_view record, Field field)
{
    return trimmed(record.substr(field.offset, field.size));
}

// Leaves `comments` empty; split_sauce fills it, as those lines lie outside the record.
Sauce decode_record(std::string_view record)
{
    Sauce sauce;
    sauce.title = get_text(record, TITLE);
    sauce.author = get_text(record, AUTHOR);
    sauce.group = get_text(record, GROUP);
    sauce.date = get_text(record, DATE);
    sauce.file_size = get_le(record, FILE_SIZE, 4);
    sauce.data_type = uint8_t(record[DATA_TYPE]);
    sauce.file_type = uint8_t(record[FILE_TYPE]);
    for (int i = 0; i < 4; ++i) sauce.tinfo[i] = uint16_t(get_le(record, TINFO + 2 * i, 2));
    sauce.flags = uint8_t(record[FLAGS]);
    sauce.font = get_text(record, FONT);
    return sauce;
}

constexpr int DATE_DIGITS = 8;
constexpr int MONTHS = 12;
constexpr int DAYS_IN_MONTH[MONTHS] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
constexpr int FEBRUARY = 2;

bool leap_year(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

}  // namespace

bool is_sauce_date(std::string_view date)
{
    // Past this test the text is eight digits, so the stoi calls below cannot throw.
    if (date.size() != DATE_DIGITS || date.find_first_not_of("0123456789") != std::string_view::npos) return false;
    const auto number = [&](size_t at, size_t digits) { return std::stoi(std::string(date.substr(at, digits))); };
    const int year = number(0, 4), month = number(4, 2), day = number(6, 2);
    if (month < 1 || month > MONTHS || day < 1) return false;
    // The bool adds one day in a leap February: 20000229 passes because 400 divides 2000, while
    // 19000229 fails against a limit of 28.
    return day <= DAYS_IN_MONTH[month - 1] + (month == FEBRUARY && leap_year(year));
}

std::string encode_sauce(const Sauce &sauce)
{
    if (sauce.comments.size() > MAX_COMMENTS) throw FormatError("SAUCE holds 255 comment lines at most");
    std::string out(1, END_OF_FILE);
    if (!sauce.comments.empty()) {
        out += COMMENT_ID;
        for (const std::string &line : sauce.comments) {
            std::string block(COMMENT_LINE, ' ');
            put_text(block, {0, COMMENT_LINE}, line, ' ', "comment line");
            out += block;
        }
    }
    std::string record(RECORD_SIZE, '\0');
    record.replace(0, RECORD_ID.size(), RECORD_ID);
    put_text(record, TITLE, sauce.title, ' ', "title");
    put_text(record, AUTHOR, sauce.author, ' ', "author");
    put_text(record, GROUP, sauce.group, ' ', "group");
    put_text(record, DATE, sauce.date, ' ', "date");
    put_le(record, FILE_SIZE, sauce.file_size, 4);
    record[DATA_TYPE] = char(sauce.data_type);
    record[FILE_TYPE] = char(sauce.file_type);
    for (int i = 0; i < 4; ++i) put_le(record, TINFO + 2 * i, sauce.tinfo[i], 2);
    record[COMMENTS] = char(sauce.comments.size());
    record[FLAGS] = char(sauce.flags);
    // This field is padded with NULs, the other texts with spaces; trimmed() strips both.
    put_text(record, FONT, sauce.font, '\0', "font name");
    return out + record;
}

SplitFile split_sauce(std::string_view file)
{
    SplitFile split{file, std::nullopt};
    // The size test comes first, since the subtraction would wrap around for a shorter file.
    if (file.size() < RECORD_SIZE || file.substr(file.size() - RECORD_SIZE, RECORD_ID.size()) != RECORD_ID)
        return split;
    const std::string_view record = file.substr(file.size() - RECORD_SIZE);
    Sauce sauce = decode_record(record);
    size_t data_end = file.size() - RECORD_SIZE;
    const size_t comments = uint8_t(record[COMMENTS]);
    if (comments > 0) {
        // Two comment lines make a block of 5 + 2 * 64 = 133 bytes. The size is compared with
        // data_end before it is subtracted, so the offset cannot wrap around.
        const size_t block = COMMENT_ID.size() + comments * COMMENT_LINE;
        if (block > data_end || file.substr(data_end - block, COMMENT_ID.size()) != COMMENT_ID)
            throw FormatError("the SAUCE record names " + std::to_string(comments) +
                              " comment lines, but the comment block is missing");
        data_end -= block;
        for (size_t i = 0; i < comments; ++i)
            sauce.comments.push_back(
                trimmed(file.substr(data_end + COMMENT_ID.size() + i * COMMENT_LINE, COMMENT_LINE)));
    }
    split.data = file.substr(0, data_end);
    split.sauce = std::move(sauce);
    return split;
}

}  // namespace content
