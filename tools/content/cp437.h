// Code page 437 and its Unicode twins: the glyphs of the VGA's character set.
#ifndef TOOLS_CONTENT_CP437_H
#define TOOLS_CONTENT_CP437_H

#include <cstdint>

namespace content {

// The twin of a CP437 code, 0x01 to 0xFF. Code 0 has none (it is written as a
// space under the built-in '.' key), and gives U+0020.
char32_t cp437_to_unicode(uint8_t code);

// The CP437 code of a Unicode twin; false when the code point has none.
bool unicode_to_cp437(char32_t code_point, uint8_t &code);

}  // namespace content

#endif
