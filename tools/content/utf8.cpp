/*
 * Converts one code point at a time. The decoder takes the length from the lead byte, gathers six
 * bits from each byte after it and checks the value last; every path moves pos forward, so a loop
 * over a text comes to an end. The encoder picks the shortest form by range and takes the code
 * point as given.
 */
#include "utf8.h"

namespace content {

namespace {

constexpr char32_t MAX_CODE_POINT = 0x10FFFF;
constexpr char32_t SURROGATE_FIRST = 0xD800;
constexpr char32_t SURROGATE_LAST = 0xDFFF;

bool is_continuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

}  // namespace

// The caller must keep pos below text.size(), since the lead byte is read at once.
char32_t decode_utf8(std::string_view text, size_t &pos)
{
    const unsigned char lead = text[pos];
    size_t length;
    char32_t value;
    // The lowest value that needs this length. C0 80 decodes to 0, which is below 0x80, so it is
    // refused as overlong.
    char32_t smallest;
    if (lead < 0x80) {
        ++pos;
        return lead;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2, value = lead & 0x1F, smallest = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, value = lead & 0x0F, smallest = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, value = lead & 0x07, smallest = 0x10000;
    } else {
        ++pos;
        return INVALID_CODE_POINT;
    }
    if (pos + length > text.size()) {
        ++pos;
        return INVALID_CODE_POINT;
    }
    for (size_t i = 1; i < length; ++i) {
        const unsigned char byte = text[pos + i];
        if (!is_continuation(byte)) {
            // Only the lead byte is skipped, so the byte that broke the sequence is decoded
            // afresh: E2 41 42 gives one invalid code point, then 'A' and 'B'.
            ++pos;
            return INVALID_CODE_POINT;
        }
        value = (value << 6) | (byte & 0x3F);
    }
    if (value < smallest || value > MAX_CODE_POINT ||
        (value >= SURROGATE_FIRST && value <= SURROGATE_LAST)) {
        ++pos;
        return INVALID_CODE_POINT;
    }
    pos += length;
    return value;
}

void append_utf8(std::string &out, char32_t cp)
{
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        // U+2588 becomes E2 96 88.
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

}  // namespace content
