// A file to art: the SAUCE record split off, the format known, its reader
// run, and what SAUCE says of the flags, the font and the size applied.
#include "art.h"

#include <algorithm>
#include <cctype>

#include "canvas.h"
#include "readers.h"

namespace art {

namespace {

constexpr int DEFAULT_COLUMNS = 80;

struct Kind {
    Format format;
    const char *name;
    const char *sauce_name;  // as a record that does not fit is told
    std::initializer_list<const char *> extensions;
};

// Extensions are in lower case and without the dot, the form extension_of() returns;
// detect_format() and is_art() compare them exactly.
const Kind KINDS[] = {
    {Format::ansi, "ANS", "ANSi text", {"ans", "ice", "cia", "drk", "asi"}},
    {Format::binary, "BIN", "binary text", {"bin"}},
    {Format::xbin, "XB", "XBin", {"xb", "xbin"}},
    {Format::artworx, "ADF", "ArtWorx", {"adf"}},
    {Format::icedraw, "IDF", "iCEDraw", {"idf"}},
    {Format::pcboard, "PCB", "PCBoard text", {"pcb"}},
    {Format::tundra, "TND", "TundraDraw", {"tnd"}},
    {Format::text, "text", "ASCII text", {"asc", "txt", "nfo", "diz", "doc", "lit"}},
};

// The search result is dereferenced unchecked, so each Format must keep a row in KINDS.
const Kind &kind_of(Format format)
{
    return *std::find_if(std::begin(KINDS), std::end(KINDS), [&](const Kind &k) { return k.format == format; });
}

// The file type is looked at only for character data. An empty result means the record names no
// format known here, and detect_format() goes on to the content.
std::optional<Format> format_of_sauce(const Sauce &sauce)
{
    if (sauce.data_type == SAUCE_DATA_BINARY_TEXT) return Format::binary;
    if (sauce.data_type == SAUCE_DATA_XBIN) return Format::xbin;
    if (sauce.data_type != SAUCE_DATA_CHARACTER) return std::nullopt;
    switch (sauce.file_type) {
    case SAUCE_FILE_ASCII: return Format::text;
    case SAUCE_FILE_ANSI:
    case SAUCE_FILE_ANSIMATION: return Format::ansi;
    case SAUCE_FILE_PCBOARD: return Format::pcboard;
    case SAUCE_FILE_TUNDRA: return Format::tundra;
    default: return std::nullopt;
    }
}

std::string extension_of(std::string_view name)
{
    const size_t dot = name.find_last_of('.');
    const size_t slash = name.find_last_of('/');
    // A dot before the last slash belongs to a folder: "pack.d/readme" has no extension, while
    // "pack/A.ANS" gives "ans".
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return {};
    std::string extension(name.substr(dot + 1));
    // The cast keeps bytes above 0x7F from reaching tolower() as negative values, for which its
    // behaviour is undefined.
    for (char &c : extension) c = char(std::tolower(uint8_t(c)));
    return extension;
}

// Whether the record speaks of the data as the format does (ArtWorx and
// iCEDraw files carry a record of binary text or none at all).
bool sauce_fits(const Sauce &sauce, Format format)
{
    const std::optional<Format> said = format_of_sauce(sauce);
    // A record that names no known format contradicts nothing, so it counts as fitting.
    if (!said || sauce.data_type == SAUCE_DATA_NONE) return true;
    if (*said == format) return true;
    // This holds one way only: a file read as plain text under an ANSi record does not fit.
    if (format == Format::ansi && *said == Format::text) return true;  // ANSi is ASCII with escapes
    return (format == Format::artworx || format == Format::icedraw) && *said == Format::binary;
}

// A SAUCE font name: "IBM VGA", "IBM VGA50", "IBM EGA", "IBM EGA43", each
// with a code page after it or not.
struct RomFont {
    const char *name;
    int height;
};
constexpr RomFont ROM_FONTS[] = {{"IBM VGA", 16}, {"IBM VGA50", 8}, {"IBM EGA", 14}, {"IBM EGA43", 8}};
// The code pages of which console-data ships the fonts.
constexpr int CODE_PAGES[] = {437, 737, 850, 857, 865, 866};

// Runs after the reader, because it must know whether the file brought its own glyphs and whether
// the reader already set the ice flag, which the record can add but not clear.
void apply_sauce(const Sauce &sauce, size_t record_at, Art &art)
{
    const bool text_flags = sauce.data_type == SAUCE_DATA_CHARACTER || sauce.data_type == SAUCE_DATA_BINARY_TEXT;
    if (text_flags) {
        art.flags.ice = art.flags.ice || (sauce.flags & SAUCE_FLAG_ICE);
        const uint8_t spacing = sauce.flags & SAUCE_SPACING_MASK;
        // With neither spacing value in the record, the spacing already in `art` stays.
        if (spacing == SAUCE_SPACING_8) art.flags.letter_spacing = 8;
        if (spacing == SAUCE_SPACING_9) art.flags.letter_spacing = 9;
        const uint8_t aspect = sauce.flags & SAUCE_ASPECT_MASK;
        art.flags.aspect = aspect == SAUCE_ASPECT_STRETCH ? Aspect::stretch
                           : aspect == SAUCE_ASPECT_SQUARE ? Aspect::square
                                                           : Aspect::legacy;
    }
    // A font carried by the file wins over the one the record names.
    if (!art.font.glyphs.empty() || !text_flags || sauce.font.empty()) return;
    if (const std::optional<Font> font = rom_font(sauce.font)) {
        art.font = *font;
        return;
    }
    add_fault(art, record_at, "the font \"" + sauce.font + "\" is not one we have: drawn in the VGA's");
}

int stream_width(const std::optional<Sauce> &sauce, Format format, size_t record_at, Art &art)
{
    // The width of a record that does not fit is ignored, as its fields would describe another
    // kind of data; 80 columns are used then.
    const int width = sauce && sauce_fits(*sauce, format) ? sauce_width(*sauce) : 0;
    return capped_width(art, width > 0 ? width : DEFAULT_COLUMNS, record_at);
}

void read_format(std::string_view data, Format format, const Options &options, size_t record_at, Art &art)
{
    const std::optional<Sauce> &sauce = art.sauce;
    switch (format) {
    case Format::binary: {
        // The record's width comes first, then the caller's option, then 80. This is the only
        // format for which the option counts.
        const int width = sauce && sauce_fits(*sauce, format) ? sauce_width(*sauce) : 0;
        return read_binary(data, art, width > 0 ? width : options.width > 0 ? options.width : DEFAULT_COLUMNS);
    }
    case Format::xbin: return read_xbin(data, art);
    case Format::artworx: return read_artworx(data, art);
    case Format::icedraw: return read_icedraw(data, art);
    default: break;
    }
    // The four readers below take no width argument, so it has to be in `art` before they run.
    art.width = stream_width(sauce, format, record_at, art);
    if (format == Format::ansi) read_ansi(data, art);
    if (format == Format::pcboard) read_pcboard(data, art);
    if (format == Format::tundra) read_tundra(data, art);
    if (format == Format::text) read_text(data, art);
    // Rows the record gives are there even when nothing is drawn on them.
    if (sauce && sauce_fits(*sauce, format) && sauce->data_type == SAUCE_DATA_CHARACTER)
        Canvas(art).reach(sauce->tinfo[1]);
}

}  // namespace

const char *format_name(Format format) { return kind_of(format).name; }

// Tries each base name as a prefix, then judges what is left. "IBM VGA 850" leaves " 850" and gets
// height 16 with page 850. "IBM VGA50" also starts with "IBM VGA", but its rest "50" fails the
// length test, so the search goes on to the next row and height 8. "IBM VGA 852" matches no listed
// page and gives none, which apply_sauce() reports as a fault. The glyphs stay empty, the mark of
// a ROM font.
std::optional<Font> rom_font(const std::string &name)
{
    for (const RomFont &rom : ROM_FONTS) {
        const std::string base = rom.name;
        if (name.compare(0, base.size(), base) != 0) continue;
        const std::string rest = name.substr(base.size());
        Font font;
        font.name = name, font.height = rom.height;
        if (rest.empty()) return font;
        // Only a space and three digits can follow, as each listed code page has three.
        if (rest.size() != 4 || rest[0] != ' ') continue;
        for (int page : CODE_PAGES)
            if (rest.substr(1) == std::to_string(page)) return font.code_page = page, font;
    }
    return std::nullopt;
}


std::string describe(const Fault &fault)
{
    std::string text = "byte " + std::to_string(fault.offset);
    if (fault.row >= 0) text += " (row " + std::to_string(fault.row) + ", column " + std::to_string(fault.col) + ")";
    return text + ": " + fault.what;
}

Format detect_format(std::string_view file, std::string_view name)
{
    // A record that names a format settles the matter before any magic is tried, save that binary
    // text may turn out to be iCEDraw or ArtWorx.
    const SplitFile split = split_sauce(file);
    if (split.sauce)
        if (const std::optional<Format> said = format_of_sauce(*split.sauce)) {
            // ArtWorx and iCEDraw files are binary text to SAUCE.
            if (*said == Format::binary && is_icedraw(file)) return Format::icedraw;
            // ArtWorx is told by the extension alone here, with or without a record.
            if (*said == Format::binary && extension_of(name) == "adf") return Format::artworx;
            return *said;
        }
    // Magic goes before the extension, so a misnamed XBin, TundraDraw or iCEDraw file without a
    // record is still known by its content.
    if (is_xbin(file)) return Format::xbin;
    if (is_tundra(file)) return Format::tundra;
    if (is_icedraw(file)) return Format::icedraw;
    const std::string extension = extension_of(name);
    for (const Kind &kind : KINDS)
        for (const char *known : kind.extensions)
            if (extension == known) return kind.format;
    return Format::ansi;
}

bool is_art(std::string_view file, std::string_view name)
{
    // Any record is enough, even one whose type maps to no format. Unlike detect_format(), there
    // is no fallback to ANSI: an unknown name gives false.
    if (split_sauce(file).sauce || is_xbin(file) || is_tundra(file) || is_icedraw(file)) return true;
    const std::string extension = extension_of(name);
    for (const Kind &kind : KINDS)
        for (const char *known : kind.extensions)
            if (extension == known) return true;
    return false;
}

Art read_art(std::string_view file, std::string_view name, const Options &options)
{
    Art art;
    // Refused before the record is looked for, so such a file gives neither cells nor SAUCE; the
    // fault's offset is the first byte past the cap.
    if (file.size() > MAX_FILE_BYTES) {
        add_fault(art, MAX_FILE_BYTES,
                  "the file is " + std::to_string(file.size()) + " bytes; files of more than 16 MiB are not read");
        return art;
    }
    const SplitFile split = split_sauce(file);
    // Must be set before read_format(), which takes the record from `art`.
    art.sauce = split.sauce;
    if (split.fault_offset) add_fault(art, *split.fault_offset, split.fault);
    art.format = options.format ? *options.format : detect_format(file, name);
    // The record is the last thing in the file, so faults about it point at its start: 5000 bytes
    // with SAUCE's 128-byte record give 4872.
    const size_t record_at = split.sauce ? file.size() - SAUCE_RECORD_BYTES : 0;
    // detect_format() picks a format that agrees with the record, so this arises when
    // options.format forces another. The file is still read in the forced format.
    if (art.sauce && !sauce_fits(*art.sauce, art.format))
        add_fault(art, record_at,
                  "the SAUCE record describes data type " + std::to_string(art.sauce->data_type) + ", file type " +
                      std::to_string(art.sauce->file_type) + ", not " + kind_of(art.format).sauce_name);
    read_format(split.data, art.format, options, record_at, art);
    if (art.sauce) apply_sauce(*art.sauce, record_at, art);
    // Added only when nothing else was reported, so an earlier fault that explains the empty
    // result stands alone.
    if (art.height == 0 && art.faults.empty()) add_fault(art, 0, "the file holds no art");
    return art;
}

}  // namespace art
