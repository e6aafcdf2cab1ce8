// SAUCE, the record the art scene appends to its files: 128 bytes at the very
// end, after an end-of-file byte (0x1A) and an optional block of comments.
#ifndef COMMON_ART_SAUCE_H
#define COMMON_ART_SAUCE_H

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace art {

constexpr size_t SAUCE_RECORD_BYTES = 128;
constexpr size_t SAUCE_COMMENT_LINE = 64;
constexpr size_t SAUCE_MAX_COMMENTS = 255;
constexpr char END_OF_FILE = 0x1A;
constexpr std::string_view SAUCE_ID = "SAUCE00";
constexpr std::string_view SAUCE_COMMENT_ID = "COMNT";

// Where each field stands in the record; numbers are little-endian.
struct SauceField {
    size_t offset, size;
};
constexpr SauceField SAUCE_TITLE{7, 35}, SAUCE_AUTHOR{42, 20}, SAUCE_GROUP{62, 20}, SAUCE_DATE{82, 8},
    SAUCE_FONT{106, 22};
constexpr size_t SAUCE_FILE_SIZE_AT = 90, SAUCE_DATA_TYPE_AT = 94, SAUCE_FILE_TYPE_AT = 95, SAUCE_TINFO_AT = 96,
                 SAUCE_COMMENTS_AT = 104, SAUCE_FLAGS_AT = 105;

// Data types, and the file types of character data.
enum : uint8_t {
    SAUCE_DATA_NONE = 0, SAUCE_DATA_CHARACTER = 1, SAUCE_DATA_BINARY_TEXT = 5, SAUCE_DATA_XBIN = 6,
};
enum : uint8_t {
    SAUCE_FILE_ASCII = 0, SAUCE_FILE_ANSI = 1, SAUCE_FILE_ANSIMATION = 2, SAUCE_FILE_PCBOARD = 4,
    SAUCE_FILE_AVATAR = 5, SAUCE_FILE_TUNDRA = 8,
};
// The flags byte of character and binary text data.
enum : uint8_t {
    SAUCE_FLAG_ICE = 0x01,
    SAUCE_SPACING_MASK = 0x06, SAUCE_SPACING_8 = 0x02, SAUCE_SPACING_9 = 0x04,
    SAUCE_ASPECT_MASK = 0x18, SAUCE_ASPECT_STRETCH = 0x08, SAUCE_ASPECT_SQUARE = 0x10,
};

struct Sauce {
    // Text fields in CP437 as stored, trailing blanks and zeros removed.
    std::string title, author, group, date;  // date: CCYYMMDD
    uint32_t file_size = 0;
    uint8_t data_type = 0, file_type = 0;
    uint16_t tinfo[4] = {0, 0, 0, 0};
    uint8_t flags = 0;
    std::string font;  // TInfoS
    std::vector<std::string> comments;
};

struct SplitFile {
    // What comes before the record and its comments. The end-of-file byte
    // that should stand before them is left in: some tools leave it out, and
    // only the format can tell it from data.
    std::string_view data;
    std::optional<Sauce> sauce;
    // A record that names comments that are not there: where they should
    // begin, and what; the record is kept without them.
    std::optional<size_t> fault_offset;
    std::string fault;
};

// Separates a file's data from its SAUCE record, which is there only when the
// last 128 bytes begin with "SAUCE00"; a file without one is all data.
SplitFile split_sauce(std::string_view file);

// The columns a record gives for its file's data; 0 where it gives none.
int sauce_width(const Sauce &sauce);

}  // namespace art

#endif
