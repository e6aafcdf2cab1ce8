#include "cp437.h"

#include <unordered_map>

#include "common/text/cp437.h"

namespace content {

namespace {

// The glyphs are the terminal front end's table, so a source shows each
// character as the terminal draws it.
const std::unordered_map<char32_t, uint8_t> &reverse_table()
{
    static const std::unordered_map<char32_t, uint8_t> codes = [] {
        std::unordered_map<char32_t, uint8_t> map;
        for (int code = 1; code < 256; ++code) map.emplace(common::cp437_to_unicode(uint8_t(code)), uint8_t(code));
        return map;
    }();
    return codes;
}

}  // namespace

char32_t cp437_to_unicode(uint8_t code) { return common::cp437_to_unicode(code); }

bool unicode_to_cp437(char32_t code_point, uint8_t &code)
{
    const auto found = reverse_table().find(code_point);
    if (found == reverse_table().end()) return false;
    code = found->second;
    return true;
}

}  // namespace content
