// A fault of a pack folder, at its place: a line and column of the
// description, or a row and column of an art file, or the file alone.
#ifndef COMMON_PACK_FAULT_H
#define COMMON_PACK_FAULT_H

#include <string>

namespace pack {

// A place in the description: line and column from 1; 0: none.
struct Place {
    int line = 0, column = 0;
};

struct Fault {
    std::string file;
    enum class Kind { file, text, art } kind = Kind::file;
    int line = 0, column = 0;  // from 1: the description's, or the art's row and column
    std::string what;
    bool warning = false;      // shown, but the pack still builds
};

// "pack.txt:3:7: what", "menu.ans: row 7, column 31: what" or "page.ans: what",
// a warning's message after "warning: ".
std::string describe(const Fault &fault);

inline Fault text_fault(const std::string &file, Place at, std::string what)
{
    return {file, Fault::Kind::text, at.line, at.column, std::move(what)};
}

// `row` and `col` from 0, as the art counts them.
inline Fault art_fault(const std::string &file, int row, int col, std::string what)
{
    return {file, Fault::Kind::art, row + 1, col + 1, std::move(what)};
}

}  // namespace pack

#endif
