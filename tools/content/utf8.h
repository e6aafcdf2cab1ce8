// UTF-8 decoding and encoding of single code points, for the screen sources.
#ifndef TOOLS_CONTENT_UTF8_H
#define TOOLS_CONTENT_UTF8_H

#include <cstddef>
#include <string>
#include <string_view>

namespace content {

constexpr char32_t INVALID_CODE_POINT = 0xFFFFFFFF;

// Decodes the code point at text[pos] and advances pos past it. A malformed,
// overlong or truncated sequence, or a surrogate, gives INVALID_CODE_POINT and
// advances by one byte.
char32_t decode_utf8(std::string_view text, size_t &pos);

void append_utf8(std::string &out, char32_t code_point);

}  // namespace content

#endif
