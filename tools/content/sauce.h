// SAUCE, the metadata record the art scene appends to its files: 128 bytes at
// the very end, after an end-of-file byte (0x1A) and an optional comment block.
#ifndef TOOLS_CONTENT_SAUCE_H
#define TOOLS_CONTENT_SAUCE_H

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace content {

// A file that a tool cannot read as its format: bad, truncated or unsupported.
struct FormatError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

constexpr uint8_t SAUCE_DATA_CHARACTER = 1;  // FileType 1: ANSi
constexpr uint8_t SAUCE_FILE_ANSI = 1;
constexpr uint8_t SAUCE_FILE_ASCII = 0;
constexpr uint8_t SAUCE_DATA_BINARY_TEXT = 5;  // FileType: width / 2
constexpr char END_OF_FILE = 0x1A;

struct Sauce {
    // Text fields in CP437 as stored, trailing blanks removed.
    std::string title, author, group, date;  // date: CCYYMMDD
    uint32_t file_size = 0;
    uint8_t data_type = 0, file_type = 0;
    uint16_t tinfo[4] = {0, 0, 0, 0};
    uint8_t flags = 0;
    std::string font;  // TInfoS
    std::vector<std::string> comments;
};

// The letter-spacing and aspect-ratio flags of a 9-dot VGA text screen.
constexpr uint8_t SAUCE_FLAGS_VGA_TEXT = 0x04 | 0x08;
constexpr const char *SAUCE_FONT_VGA = "IBM VGA";

// The end-of-file byte, the comment block if any, and the record. Throws
// FormatError when a text field does not fit.
std::string encode_sauce(const Sauce &sauce);

// The most a record and its comment block add to a file, end-of-file byte included.
constexpr size_t SAUCE_MAX_BYTES = 1 + 5 + 255 * 64 + 128;

struct SplitFile {
    // What comes before the record and its comment block. The end-of-file byte
    // that should stand before them is left in: some tools leave it out, and
    // only the format can tell it from data.
    std::string_view data;
    std::optional<Sauce> sauce;
};

// Separates a file's data from its SAUCE record, which is there only when the
// last 128 bytes begin with "SAUCE00"; a file without one is all data. Throws
// FormatError when the record names a comment block that is not there.
SplitFile split_sauce(std::string_view file);

// True for a real date written CCYYMMDD, as SAUCE stores it.
bool is_sauce_date(std::string_view date);

}  // namespace content

#endif
