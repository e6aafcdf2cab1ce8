/*
 * Works backwards from the end of a file: split_sauce finds the record, has it decoded, then moves
 * the end of the data back over the comment block if one is there. The decoding helpers read at
 * fixed offsets without checks, so they need the full 128 bytes that split_sauce has made sure of.
 * sauce_width works on the decoded record alone.
 */
#include "sauce.h"

namespace art {

namespace {

uint32_t get_le(std::string_view record, size_t offset, int bytes)
{
    uint32_t value = 0;
    // From the last byte down, as the lowest comes first: 0x50 0x00 gives 80.
    for (int i = bytes - 1; i >= 0; --i) value = (value << 8) | uint8_t(record[offset + i]);
    return value;
}

std::string trimmed(std::string_view text)
{
    // The length is given because the literal would otherwise end at its zero byte.
    const size_t end = text.find_last_not_of(std::string_view(" \0", 2));
    return std::string(text.substr(0, end == std::string_view::npos ? 0 : end + 1));
}

std::string get_text(std::string_view record, SauceField field) { return trimmed(record.substr(field.offset, field.size)); }

Sauce decode_record(std::string_view record)
{
    Sauce sauce;
    sauce.title = get_text(record, SAUCE_TITLE);
    sauce.author = get_text(record, SAUCE_AUTHOR);
    sauce.group = get_text(record, SAUCE_GROUP);
    sauce.date = get_text(record, SAUCE_DATE);
    sauce.file_size = get_le(record, SAUCE_FILE_SIZE_AT, 4);
    sauce.data_type = uint8_t(record[SAUCE_DATA_TYPE_AT]);
    sauce.file_type = uint8_t(record[SAUCE_FILE_TYPE_AT]);
    for (int i = 0; i < 4; ++i) sauce.tinfo[i] = uint16_t(get_le(record, SAUCE_TINFO_AT + 2 * i, 2));
    sauce.flags = uint8_t(record[SAUCE_FLAGS_AT]);
    sauce.font = get_text(record, SAUCE_FONT);
    return sauce;
}

bool has_text_width(uint8_t file_type)
{
    switch (file_type) {
    case SAUCE_FILE_ASCII:
    case SAUCE_FILE_ANSI:
    case SAUCE_FILE_ANSIMATION:
    case SAUCE_FILE_PCBOARD:
    case SAUCE_FILE_AVATAR:
    case SAUCE_FILE_TUNDRA: return true;
    default: return false;
    }
}

}  // namespace

int sauce_width(const Sauce &sauce)
{
    // Binary text keeps half its width in the file type: 80 means 160 columns.
    if (sauce.data_type == SAUCE_DATA_BINARY_TEXT) return sauce.file_type * 2;
    if (sauce.data_type == SAUCE_DATA_CHARACTER && has_text_width(sauce.file_type)) return sauce.tinfo[0];
    if (sauce.data_type == SAUCE_DATA_XBIN) return sauce.tinfo[0];
    return 0;
}

SplitFile split_sauce(std::string_view file)
{
    SplitFile split{file, std::nullopt, std::nullopt, {}};
    // The size is tested first, since the subtraction would wrap around on a shorter file.
    if (file.size() < SAUCE_RECORD_BYTES ||
        file.substr(file.size() - SAUCE_RECORD_BYTES, SAUCE_ID.size()) != SAUCE_ID)
        return split;
    const std::string_view record = file.substr(file.size() - SAUCE_RECORD_BYTES);
    Sauce sauce = decode_record(record);
    size_t data_end = file.size() - SAUCE_RECORD_BYTES;
    const size_t comments = uint8_t(record[SAUCE_COMMENTS_AT]);
    // Two comments make 5 + 2 * 64 = 133 bytes.
    const size_t block = SAUCE_COMMENT_ID.size() + comments * SAUCE_COMMENT_LINE;
    // A block larger than what precedes the record is ruled out before `data_end - block` is
    // computed.
    if (comments > 0 && (block > data_end || file.substr(data_end - block, SAUCE_COMMENT_ID.size()) != SAUCE_COMMENT_ID)) {
        split.fault_offset = data_end;
        split.fault = "the SAUCE record names " + std::to_string(comments) +
                      " comment lines, but the comment block is missing";
    } else if (comments > 0) {
        data_end -= block;
        for (size_t i = 0; i < comments; ++i)
            sauce.comments.push_back(
                trimmed(file.substr(data_end + SAUCE_COMMENT_ID.size() + i * SAUCE_COMMENT_LINE, SAUCE_COMMENT_LINE)));
    }
    // A view into the caller's buffer, which must outlive it; the record's texts are copies.
    split.data = file.substr(0, data_end);
    split.sauce = std::move(sauce);
    return split;
}

}  // namespace art
