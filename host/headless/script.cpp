/*
 * Reads a key script into a Script: the state the machine starts in, the key bytes to send and the
 * frame that ends the run. read_script takes the file in chunks and hands each line to one Parser,
 * which counts lines and keeps frames from going back. Start lines go on to start_line and the
 * others to event_line, and both take their words from the front of a Line. The first mistake
 * stops the reading and may leave the Script half filled, so it is of use only after success.
 */
#include "script.h"

#include <strings.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "host/keys/keys.h"

namespace host {
namespace {

// Row 49 is the last of the 80x50 mode. The limit does not depend on the mode, whose line may come
// after those that name rows.
constexpr unsigned long MAX_ROW = 49, MAX_COL = 79;
constexpr int CELL_BYTES = 2;
constexpr uint8_t BLANK_ATTR = 0x07;
constexpr size_t MAX_SHOWN_BYTES = 32;  // of a word in a message
constexpr size_t READ_CHUNK = 1 << 16;
// Carriage return is among them, so a line ending in CR LF splits into the same words as one
// ending in LF.
constexpr const char *SPACE = " \t\n\v\f\r";

// The grey keys by the names people type; enter and esc stay the main keys'.
const struct {
    const char *name, *key;
} KEY_ALIASES[] = {{"up", "grey-up"},     {"down", "grey-down"},     {"left", "grey-left"},   {"right", "grey-right"},
                   {"home", "grey-home"}, {"end", "grey-end"},       {"pgup", "grey-pgup"},   {"pgdn", "grey-pgdn"},
                   {"insert", "grey-insert"}, {"delete", "grey-delete"}};

const key_info *key_named(const std::string &name) {
    // find_key reads a C string: a name with a NUL in it is no key's.
    if (name.find('\0') != std::string::npos) return nullptr;
    for (const auto &alias : KEY_ALIASES)
        if (strcasecmp(name.c_str(), alias.name) == 0) return find_key(alias.key);
    return find_key(name.c_str());
}

// The words of one line, the comment cut off.
struct Line {
    // What is left of the line; word and rest shorten it from the front. It is a view into the
    // caller's text, which must stay unchanged while the Line is used.
    std::string_view text;

    // The next word, or "" at the end.
    std::string word() {
        const size_t start = text.find_first_not_of(SPACE);
        if (start == std::string_view::npos) return text = {}, "";
        const size_t end = std::min(text.find_first_of(SPACE, start), text.size());
        std::string w(text.substr(start, end - start));
        text.remove_prefix(end);
        return w;
    }
    // Everything after the next spaces.
    std::string rest() {
        const size_t start = std::min(text.find_first_not_of(SPACE), text.size());
        std::string r(text.substr(start));
        text = {};
        return r;
    }
};

// strtoul would take a sign and turn -1 into a huge number, so signs are refused first. It reports
// overflow through errno, which must be cleared beforehand. The check of *end refuses leftovers
// such as the x in 12x.
bool parse_number(const std::string &word, int base, unsigned long max, unsigned long &value) {
    if (word.empty() || word[0] == '-' || word[0] == '+') return false;
    char *end = nullptr;
    errno = 0;
    value = std::strtoul(word.c_str(), &end, base);
    return errno == 0 && *end == '\0' && value <= max;
}

constexpr size_t MAX_HEX_DIGITS = 2;

// One or two hex digits, nothing else (no 0x).
bool hex_digits(const std::string &word) {
    return !word.empty() && word.size() <= MAX_HEX_DIGITS &&
           word.find_first_not_of("0123456789abcdefABCDEF") == std::string::npos;
}

std::string quoted(const std::string &word) { return "'" + shown(word) + "'"; }

// Reads the named words; false with the reason in error.
bool hex_byte(Line &line, const char *what, uint8_t &byte, std::string &error) {
    const std::string word = line.word();
    unsigned long value;
    if (!hex_digits(word) || !parse_number(word, 16, 0xFF, value)) {
        error = std::string("bad number for ") + what + (word.empty() ? "" : " " + quoted(word));
        return false;
    }
    byte = uint8_t(value);
    return true;
}

// A number above max is refused in the same words as one that cannot be read: row 50 gives bad
// number for row '50'.
bool decimal(Line &line, const char *what, unsigned long max, unsigned long &value, std::string &error) {
    const std::string word = line.word();
    if (!parse_number(word, 10, max, value)) {
        error = std::string("bad number for ") + what + (word.empty() ? "" : " " + quoted(word));
        return false;
    }
    return true;
}

// Text past the end of the text buffer is never shown: it is dropped.
void put_text(emu::StartState &start, unsigned long row, unsigned long col, uint8_t attr, const std::string &text) {
    // With 80 columns, row 2 and column 5 give (2 * 80 + 5) * 2 = 330. This must not pass the end
    // of the buffer, or the unsigned subtraction below would wrap round.
    const size_t at = (row * emu::TEXT_COLUMNS + col) * CELL_BYTES;
    const size_t cells = std::min(text.size(), (emu::TEXT_BUFFER_BYTES - at) / CELL_BYTES);
    // The screen is only as long as the start lines so far have made it. This adds blanks up to
    // the end of the text; cells already there are left alone until the text overwrites its own.
    while (start.screen.size() < at + cells * CELL_BYTES) {
        start.screen.push_back(' ');
        start.screen.push_back(BLANK_ATTR);
    }
    for (size_t i = 0; i < cells; ++i) {
        start.screen[at + i * CELL_BYTES] = uint8_t(text[i]);
        start.screen[at + i * CELL_BYTES + 1] = attr;
    }
}

void fill(emu::StartState &start, uint8_t character, uint8_t attr) {
    // Covers the whole buffer, so it wipes out text lines that came before it. Text that is to
    // stay must follow the fill.
    start.screen.resize(emu::TEXT_BUFFER_BYTES);
    for (size_t i = 0; i < start.screen.size(); i += CELL_BYTES) {
        start.screen[i] = character;
        start.screen[i + 1] = attr;
    }
}

// Start lines may stand anywhere, even after events, since the whole script is read before the
// machine is made. A mode, cursor, attr or type-ahead line replaces an earlier one of its kind.
bool start_line(Line &line, emu::StartState &start, std::string &error) {
    const std::string what = line.word();
    unsigned long row, col;
    uint8_t a, b;
    if (what == "mode") {
        const std::string mode = line.word();
        if (mode == "80x25") start.mode = emu::StartState::TEXT_80x25;
        else if (mode == "80x50") start.mode = emu::StartState::TEXT_80x50;
        else if (mode == "graphics") start.mode = emu::StartState::GRAPHICS;
        else return error = "unknown mode " + quoted(mode), false;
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
        put_text(start, row, col, a, line.rest());
    } else if (what == "type-ahead") {
        const std::string text = line.rest();
        start.type_ahead.assign(text.begin(), text.end());
    } else if (what == "stdout-fails") {
        start.stdout_fails = true;
    } else {
        return error = "unknown start setting " + quoted(what), false;
    }
    return true;
}

bool event_line(Line &line, uint64_t frame, Script &script, std::string &error) {
    const std::string action = line.word();
    if (action == "end") {
        script.end_frame = frame;
        return true;
    }
    std::vector<uint8_t> bytes;
    if (action == "press" || action == "release") {
        const std::string name = line.word();
        const key_info *key = key_named(name);
        if (!key) return error = "unknown key " + quoted(name), false;
        const bool press = action == "press";
        if (!press && key->break_length == 0) return error = "key " + quoted(name) + " sends nothing when released", false;
        const uint8_t *codes = press ? key->make : key->break_codes;
        bytes.assign(codes, codes + (press ? key->make_length : key->break_length));
    } else if (action == "bytes") {
        uint8_t byte;
        // The end must be seen before a word is taken, because hex_byte treats a missing word as
        // an error.
        while (line.text.find_first_not_of(SPACE) != std::string_view::npos) {
            if (!hex_byte(line, "byte", byte, error)) return false;
            bytes.push_back(byte);
        }
        if (bytes.empty()) return error = "no bytes given", false;
    } else {
        return error = "unknown event " + quoted(action), false;
    }
    script.events.add(frame, bytes);
    return true;
}

// A script's lines, one at a time.
class Parser {
public:
    Parser(const std::string &name, Script &script) : name_(name), script_(script) {}

    bool line(std::string_view text, std::string &error) {
        ++number_;
        std::string reason;
        if (parse_line(text, reason)) return true;
        error = name_ + ":" + std::to_string(number_) + ": " + reason;
        return false;
    }

private:
    bool parse_line(std::string_view text, std::string &error) {
        // The comment is cut before anything else is read, so TEXT cannot contain a # either.
        Line line{text.substr(0, text.find('#'))};
        const std::string first = line.word();
        if (first.empty()) return true;  // blank or comment
        // Any first word but start has to be a frame number, so a misspelt start is reported as a
        // bad frame number.
        const bool parsed = first == "start" ? start_line(line, script_.start, error) : frame_line(first, line, error);
        if (!parsed) return false;
        const std::string extra = line.word();
        if (!extra.empty()) return error = "unexpected " + quoted(extra), false;
        return true;
    }

    bool frame_line(const std::string &first, Line &line, std::string &error) {
        uint64_t frame;
        if (!parse_frame_number(first, frame)) return error = "bad frame number " + quoted(first), false;
        // Equal frames are allowed. The front end relies on this order: it stops at the first
        // event of a later frame, so an earlier one behind it would be sent late.
        if (frame < last_frame_)
            return error = "frame " + shown(first) + " comes after frame " + std::to_string(last_frame_), false;
        if (script_.end_frame != NO_END) return error = "event after the end", false;
        last_frame_ = frame;
        return event_line(line, frame, script_, error);
    }

    const std::string &name_;
    Script &script_;
    uint64_t number_ = 0, last_frame_ = 0;
};

struct FileCloser {
    void operator()(std::FILE *file) const { std::fclose(file); }
};

std::string too_large(const std::string &path) {
    return path + ": is larger than " + std::to_string(MAX_SCRIPT_BYTES >> 20) + " MiB, the most a key script may be";
}

}  // namespace

// The bytes of all events lie in one vector, and ends_ holds where each event stops: events of 1
// and 2 bytes give ends 1 and 3. The total must fit in 32 bits.
void KeyEvents::add(uint64_t frame, const std::vector<uint8_t> &bytes) {
    bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
    frames_.push_back(frame);
    ends_.push_back(uint32_t(bytes_.size()));
}

bool parse_frame_number(const std::string &word, uint64_t &frame) {
    // Digits only, since strtoull would skip blanks and take a sign. Overflow shows in errno:
    // 18446744073709551616, one past the largest value, is refused.
    if (word.empty() || word.find_first_not_of("0123456789") != std::string::npos) return false;
    errno = 0;
    frame = std::strtoull(word.c_str(), nullptr, 10);
    return errno == 0;
}

std::string shown(const std::string &word) {
    std::string out;
    for (size_t i = 0; i < std::min(word.size(), MAX_SHOWN_BYTES); ++i) {
        // Unsigned, because where char is signed a byte such as E9 would be negative and print as
        // ffffffe9.
        const unsigned char c = word[i];
        char hex[8];
        std::snprintf(hex, sizeof hex, "\\x%02x", c);
        out += c >= 0x20 && c < 0x7F ? std::string(1, char(c)) : std::string(hex);
    }
    return word.size() > MAX_SHOWN_BYTES ? out + "..." : out;
}

bool read_script(const std::string &path, Script &script, std::string &error) {
    struct stat status;
    // Opening a folder for reading can succeed and fail only at the first read, so it is ruled out
    // beforehand with a clearer reason.
    if (stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) {
        error = path + ": is a folder, not a key script";
        return false;
    }
    if (stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) && uint64_t(status.st_size) > MAX_SCRIPT_BYTES) {
        error = too_large(path);
        return false;
    }
    const std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    if (!file) {
        error = path + ": cannot be read";
        return false;
    }
    // A pipe or a device says nothing of its size: what is read is counted.
    Parser parser(path, script);
    std::string pending;
    uint64_t total = 0;
    char chunk[READ_CHUNK];
    for (size_t got; (got = std::fread(chunk, 1, sizeof chunk, file.get())) > 0;) {
        total += got;
        if (total > MAX_SCRIPT_BYTES) {
            error = too_large(path);
            return false;
        }
        pending.append(chunk, got);
        size_t from = 0;
        // With ab, a newline and cd in pending, ab is parsed and cd waits for the next chunk. The
        // lines are views into pending, so it is shortened only after the loop.
        for (size_t end; (end = pending.find('\n', from)) != std::string::npos; from = end + 1) {
            if (!parser.line(std::string_view(pending).substr(from, end - from), error)) return false;
        }
        pending.erase(0, from);
    }
    // fread returns 0 at the end and on an error alike.
    if (std::ferror(file.get())) {
        error = path + ": cannot be read";
        return false;
    }
    // What is left is a last line without a newline.
    return pending.empty() || parser.line(pending, error);
}

}  // namespace host
