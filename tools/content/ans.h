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
    // Cells whose character is one of the four control codes ANS cannot carry
    // (LF, CR, SUB, ESC); each is written as a look-alike glyph.
    int substituted_cells = 0;
};

// Colours as SGR sequences, runs of two-zero-byte cells as cursor moves, so
// that reading the file back gives the image again. SAUCE from `info` (its
// text fields) with the width and row count.
ExportedAns export_ans(const Image &image, const Sauce &info);

// Reads CP437 text with SGR colours (bold as bright foreground, blink as
// attribute bit 7), CUU, CUD, CUF, CUB, CUP, ED 2, SCP, RCP, CR and LF. Cells
// never written are two zero bytes. Throws FormatError on an unknown or cut
// short escape, a width over 80, attribute bit 7 or more than 255 rows; the
// message gives the byte offset and the cursor's row and column (from 0).
Imported import_ans(std::string_view file);

}  // namespace content

#endif
