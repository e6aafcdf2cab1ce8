// ANS: text with ANSI escape sequences (ECMA-48 SGR colours and cursor moves)
// in CP437, as the art scene's editors write it, with a SAUCE record.
#ifndef TOOLS_CONTENT_ANS_H
#define TOOLS_CONTENT_ANS_H

#include <string>
#include <string_view>

#include "imported.h"

namespace content {

// The largest ANS worth reading: 255 rows with a colour change at every cell
// take under 400 KB.
constexpr size_t MAX_ANS_BYTES = 1 << 20;

struct ExportedAns {
    std::string bytes;
    // Cells whose character is one of the five control codes ANS cannot carry
    // (TAB, LF, CR, SUB, ESC); each is written as a look-alike glyph.
    int substituted_cells = 0;
};

// Colours as SGR sequences, runs of two-zero-byte cells as cursor moves, so
// that reading the file back gives the image again. SAUCE from `info` (its
// text fields) with the width and row count.
ExportedAns export_ans(const Image &image, const Sauce &info);

// The art library's reading of an ANS as a screen: every escape it reads, no
// fault at all, at most 80 columns and 255 rows, no attribute bit 7. Cells
// never written are two zero bytes. Throws FormatError; the message gives the
// byte offset and the cursor's row and column (from 0) of the first fault.
Imported import_ans(std::string_view file);

}  // namespace content

#endif
