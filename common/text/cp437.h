// Code page 437, the VGA's character set, as Unicode.
#ifndef COMMON_TEXT_CP437_H
#define COMMON_TEXT_CP437_H

#include <cstddef>
#include <cstdint>

namespace common {

// The Unicode character that looks like the VGA glyph of a code: control codes
// 1 to 31 and 127 are the symbols the font draws for them, 0 and 255 blanks.
char32_t cp437_to_unicode(uint8_t code);
// UTF-8 of a character of the Basic Multilingual Plane; returns its length.
size_t utf8_encode(char32_t cp, char out[4]);

}  // namespace common

#endif
