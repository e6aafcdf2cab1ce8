/*
 * Turns the text of a key script into a start state and a list of keyboard events. read_script
 * loads the file for parse_script, which numbers the lines and gives each to parse_line; start
 * settings go on to start_line, the rest through frame_line to event_line. The helpers for one
 * line share its word stream, so each reads on from where the last one stopped. A failing helper
 * sets error and returns false, and the first failure ends the parse.
 */
#include "script.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

#include "host/keys/keys.h"

namespace host {
namespace {

// The largest row and column a script may name, counted from 0: the last cell of the 80x50 mode is
// 49, 79.
constexpr unsigned long MAX_ROW = 49, MAX_COL = 79;
// A cell is its character byte followed by its attribute byte.
constexpr int CELL_BYTES = 2;
constexpr uint8_t BLANK_ATTR = 0x07;

// What is still unread of one script line. rest() takes all of it, so it has to be the last read.
struct Line {
    std::istringstream words;
    std::string rest() {
        std::string text;
        // Drops the blanks before the text but keeps those inside and after it; with nothing left
        // the text is empty.
        std::getline(words >> std::ws, text);
        return text;
    }
};

bool parse_number(const std::string &word, int base, unsigned long max, unsigned long &value) {
    // strtoul accepts a sign and would wrap -1 round to a huge value, so signs are refused first.
    if (word.empty() || word[0] == '-' || word[0] == '+') return false;
    char *end = nullptr;
    errno = 0;
    value = std::strtoul(word.c_str(), &end, base);
    // An overflow shows only in errno, which is why it is cleared before the call. The end check
    // refuses 12x, from which strtoul reads 12.
    return errno == 0 && *end == '\0' && value <= max;
}

constexpr size_t MAX_HEX_DIGITS = 2;

// One or two hex digits, nothing else (no 0x).
bool hex_digits(const std::string &word) {
    return !word.empty() && word.size() <= MAX_HEX_DIGITS &&
           word.find_first_not_of("0123456789abcdefABCDEF") == std::string::npos;
}

// A word of a script as a message shows it: bytes outside printable ASCII as \xHH.
std::string shown(const std::string &word) {
    std::string out;
    for (unsigned char c : word) {
        // The four characters of \x1b and the NUL fit easily. c is unsigned so that bytes from
        // 0x80 up print as two digits and not as a sign-extended int.
        char hex[8];
        std::snprintf(hex, sizeof hex, "\\x%02x", c);
        out += c >= 0x20 && c < 0x7F ? std::string(1, char(c)) : std::string(hex);
    }
    return out;
}

// Reads the named words; false with the reason in error.
bool hex_byte(Line &line, const char *what, uint8_t &byte, std::string &error) {
    std::string word;
    unsigned long value;
    // hex_digits has to be asked as well, because strtoul in base 16 would take 0x1.
    if (!(line.words >> word) || !hex_digits(word) || !parse_number(word, 16, 0xFF, value)) {
        error = std::string("bad number for ") + what + (word.empty() ? "" : " '" + shown(word) + "'");
        return false;
    }
    byte = uint8_t(value);
    return true;
}

bool decimal(Line &line, const char *what, unsigned long max, unsigned long &value, std::string &error) {
    std::string word;
    if (!(line.words >> word) || !parse_number(word, 10, max, value)) {
        error = std::string("bad number for ") + what + (word.empty() ? "" : " '" + word + "'");
        return false;
    }
    return true;
}

void put_text(emu::StartState &start, unsigned long row, unsigned long col, uint8_t attr, const std::string &text) {
    // With 80 columns, row 1 column 2 starts at (80 + 2) * 2 = byte 164.
    size_t at = (row * emu::TEXT_COLUMNS + col) * CELL_BYTES;
    // The screen grows only as far as the text needs. Cells skipped on the way become blanks, and
    // cells already there keep their contents until the loop below overwrites them.
    while (start.screen.size() < at + text.size() * CELL_BYTES) {
        start.screen.push_back(' ');
        start.screen.push_back(BLANK_ATTR);
    }
    for (size_t i = 0; i < text.size(); ++i) {
        start.screen[at + i * CELL_BYTES] = uint8_t(text[i]);
        start.screen[at + i * CELL_BYTES + 1] = attr;
    }
}

void fill(emu::StartState &start, uint8_t character, uint8_t attr) {
    // Every cell is overwritten, so a fill wipes out text placed by earlier lines; text meant to
    // stay has to follow it.
    start.screen.resize(emu::TEXT_BUFFER_BYTES);
    for (size_t i = 0; i < start.screen.size(); i += CELL_BYTES) {
        start.screen[i] = character;
        start.screen[i + 1] = attr;
    }
}

bool start_line(Line &line, emu::StartState &start, std::string &error) {
    std::string what;
    line.words >> what;
    unsigned long row, col;
    uint8_t a, b;
    if (what == "mode") {
        std::string mode;
        line.words >> mode;
        if (mode == "80x25") start.mode = emu::StartState::TEXT_80x25;
        else if (mode == "80x50") start.mode = emu::StartState::TEXT_80x50;
        else if (mode == "graphics") start.mode = emu::StartState::GRAPHICS;
        else return error = "unknown mode '" + mode + "'", false;
    } else if (what == "cursor") {
        if (!decimal(line, "row", MAX_ROW, row, error) || !decimal(line, "column", MAX_COL, col, error)) return false;
        start.cursor_row = uint8_t(row);
        start.cursor_col = uint8_t(col);
    } else if (what == "attr") {
        if (!hex_byte(line, "attribute", a, error)) return false;
        start.cursor_attr = a;
    } else if (what == "fill") {
        if (!hex_byte(line, "character", a, error) || !hex_byte(line, "attribute", b, error)) return false;
        fill(start, a, b);
    } else if (what == "text") {
        if (!decimal(line, "row", MAX_ROW, row, error) || !decimal(line, "column", MAX_COL, col, error) ||
            !hex_byte(line, "attribute", a, error)) {
            return false;
        }
        // The text is the rest of the line, inner blanks included, so the numbers must all be read
        // before it.
        put_text(start, row, col, a, line.rest());
    } else if (what == "type-ahead") {
        std::string text = line.rest();
        start.type_ahead.assign(text.begin(), text.end());
    } else if (what == "stdout-fails") {
        start.stdout_fails = true;
    } else {
        // The comma operator sets error first and then gives false as the result.
        return error = "unknown start setting '" + what + "'", false;
    }
    return true;
}

bool event_line(Line &line, uint64_t frame, Script &script, std::string &error) {
    std::string action;
    line.words >> action;
    // The end is kept as a frame number and not as an event, so it adds nothing to events.
    if (action == "end") {
        script.end_frame = frame;
        return true;
    }
    KeyEvent event{frame, {}};
    if (action == "press" || action == "release") {
        std::string name;
        line.words >> name;
        // find_key reads a C string: a name with a NUL in it is no key's.
        const key_info *key = name.find('\0') == std::string::npos ? find_key(name.c_str()) : nullptr;
        if (!key) return error = "unknown key '" + shown(name) + "'", false;
        bool press = action == "press";
        // Keys such as pause have no break codes; a release of one would be an event without
        // bytes.
        if (!press && key->break_length == 0) return error = "key '" + name + "' sends nothing when released", false;
        const uint8_t *bytes = press ? key->make : key->break_codes;
        event.bytes.assign(bytes, bytes + (press ? key->make_length : key->break_length));
    } else if (action == "bytes") {
        uint8_t byte;
        // Skipping blanks first brings the stream to its end after the last byte. Without that,
        // trailing blanks would send hex_byte looking for another word and fail the line.
        while (line.words >> std::ws, !line.words.eof()) {
            if (!hex_byte(line, "byte", byte, error)) return false;
            event.bytes.push_back(byte);
        }
        if (event.bytes.empty()) return error = "no bytes given", false;
    } else {
        return error = "unknown event '" + action + "'", false;
    }
    script.events.push_back(event);
    return true;
}

bool frame_line(const std::string &first, Line &line, uint64_t &last_frame, Script &script, std::string &error) {
    uint64_t frame;
    if (!parse_frame_number(first, frame)) return error = "bad frame number '" + first + "'", false;
    // Only a smaller number is refused: several events may share a frame and keep the order of
    // their lines.
    if (frame < last_frame) return error = "frame " + first + " comes after frame " + std::to_string(last_frame), false;
    if (script.end_frame != NO_END) return error = "event after the end", false;
    last_frame = frame;
    return event_line(line, frame, script, error);
}

bool parse_line(const std::string &text, uint64_t &last_frame, Script &script, std::string &error) {
    Line line;
    // The comment is cut off before any word is read, so a # cannot be part of text or type-ahead.
    // Without a #, find gives npos and substr keeps the whole line.
    line.words.str(text.substr(0, text.find('#')));
    std::string first;
    if (!(line.words >> first)) return true;  // blank or comment
    bool parsed = first == "start" ? start_line(line, script.start, error)
                                   : frame_line(first, line, last_frame, script, error);
    if (!parsed) return false;
    // The handlers read just the words they need; anything left over is an error here.
    std::string extra;
    if (line.words >> extra) return error = "unexpected '" + extra + "'", false;
    return true;
}

}  // namespace

bool parse_frame_number(const std::string &word, uint64_t &frame) {
    // The digits test already rules out signs, blanks and trailing characters, which leaves
    // overflow as the one thing to check after strtoull.
    if (word.empty() || word.find_first_not_of("0123456789") != std::string::npos) return false;
    errno = 0;
    frame = std::strtoull(word.c_str(), nullptr, 10);
    return errno == 0;
}

// The script is filled in as lines are read, so after a failure it still holds what the earlier
// lines set.
bool parse_script(const std::string &text, const std::string &name, Script &script, std::string &error) {
    std::istringstream lines(text);
    std::string line;
    uint64_t last_frame = 0;
    for (int number = 1; std::getline(lines, line); ++number) {
        std::string reason;
        if (!parse_line(line, last_frame, script, reason)) {
            error = name + ":" + std::to_string(number) + ": " + reason;
            return false;
        }
    }
    return true;
}

bool read_script(const std::string &path, Script &script, std::string &error) {
    struct stat status;
    // Opening a folder for reading can succeed on POSIX systems and would then pass for an empty
    // script. A failed stat is left to the open below to report.
    if (stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) {
        error = path + ": is a folder, not a key script";
        return false;
    }
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = path + ": cannot be read";
        return false;
    }
    std::ostringstream text;
    // An empty file inserts nothing and leaves an empty string, which parses as a script without
    // events.
    text << file.rdbuf();
    return parse_script(text.str(), path, script, error);
}

}  // namespace host
