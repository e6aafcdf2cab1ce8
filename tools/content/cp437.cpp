#include "cp437.h"

#include <array>
#include <unordered_map>

namespace content {

namespace {

// 0x01 to 0x1F: the pictures the VGA shows for the control codes.
constexpr char16_t LOW_GLYPHS[] = u"☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼";
constexpr char16_t DELETE_GLYPH = u'⌂';
// 0x80 to 0xFF, sixteen a line.
constexpr char16_t HIGH_GLYPHS[] =
    u"ÇüéâäàåçêëèïîìÄÅ"
    u"ÉæÆôöòûùÿÖÜ¢£¥₧ƒ"
    u"áíóúñÑªº¿⌐¬½¼¡«»"
    u"░▒▓│┤╡╢╖╕╣║╗╝╜╛┐"
    u"└┴┬├─┼╞╟╚╔╩╦╠═╬╧"
    u"╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀"
    u"αßΓπΣσµτΦΘΩδ∞φε∩"
    u"≡±≥≤⌠⌡÷≈°∙·√ⁿ²■\u00A0";

constexpr uint8_t FIRST_PRINTABLE = 0x20;
constexpr uint8_t DELETE = 0x7F;
constexpr uint8_t FIRST_HIGH = 0x80;

static_assert(sizeof LOW_GLYPHS / sizeof LOW_GLYPHS[0] == 0x1F + 1, "31 glyphs and a terminator");
static_assert(sizeof HIGH_GLYPHS / sizeof HIGH_GLYPHS[0] == 0x80 + 1, "128 glyphs and a terminator");

std::array<char32_t, 256> make_table()
{
    std::array<char32_t, 256> table{};
    table[0] = u' ';
    for (int code = 1; code < FIRST_PRINTABLE; ++code) table[code] = LOW_GLYPHS[code - 1];
    for (int code = FIRST_PRINTABLE; code < DELETE; ++code) table[code] = char32_t(code);
    table[DELETE] = DELETE_GLYPH;
    for (int code = FIRST_HIGH; code < 256; ++code) table[code] = HIGH_GLYPHS[code - FIRST_HIGH];
    return table;
}

const std::array<char32_t, 256> &table()
{
    static const std::array<char32_t, 256> glyphs = make_table();
    return glyphs;
}

const std::unordered_map<char32_t, uint8_t> &reverse_table()
{
    static const std::unordered_map<char32_t, uint8_t> codes = [] {
        std::unordered_map<char32_t, uint8_t> map;
        for (int code = 1; code < 256; ++code) map.emplace(table()[code], uint8_t(code));
        return map;
    }();
    return codes;
}

}  // namespace

char32_t cp437_to_unicode(uint8_t code) { return table()[code]; }

bool unicode_to_cp437(char32_t code_point, uint8_t &code)
{
    const auto found = reverse_table().find(code_point);
    if (found == reverse_table().end()) return false;
    code = found->second;
    return true;
}

}  // namespace content
