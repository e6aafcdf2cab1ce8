// The parser of the screen source form (content/FORMAT.md).
#ifndef TOOLS_CONTENT_SCREEN_SOURCE_H
#define TOOLS_CONTENT_SCREEN_SOURCE_H

#include <string>
#include <string_view>
#include <vector>

#include "fault.h"
#include "image.h"

namespace content {

// Where each part of an image came from, so that later checks can point at it.
struct SourceMap {
    int rows_line = 1;               // the "rows N" line
    std::vector<int> text_lines;     // per image row
    std::vector<int> colour_lines;   // per image row
};

// The marks of the format that the writer shares: the built-in key of a cell
// of two zero bytes, and the edge around each row line.
constexpr char ZERO_KEY = '.';
constexpr char EDGE = '|';

// The column of a row line at which cell `col` is written.
constexpr int cell_column(int col) { return col + 2; }

// The largest source worth reading: 255 rows of 80 cells take 170 KB at most
// (4 UTF-8 bytes a cell, text and colour line each); the rest is room for
// comments.
constexpr size_t MAX_SOURCE_BYTES = 1 << 20;

struct ParsedScreen {
    Image image;
    SourceMap map;
    std::vector<std::string> comments;  // the text after '#', in order
    std::vector<Fault> faults;          // the first faults of the format, in file order
    size_t more_faults = 0;             // and how many followed them
    bool complete() const { return faults.empty(); }
};

// Reads a source; memory stays bounded by the largest screen whatever `text` holds.
ParsedScreen parse_screen(std::string_view text);

}  // namespace content

#endif
