// BIN: the art scene's raw dump of a text buffer, character and attribute per
// cell, with a SAUCE record that gives the width as FileType = width / 2.
#ifndef TOOLS_CONTENT_BIN_H
#define TOOLS_CONTENT_BIN_H

#include <string>
#include <string_view>

#include "imported.h"

namespace content {

// The width the scene's tools assume for a BIN without SAUCE.
constexpr int BIN_WIDTH_WITHOUT_SAUCE = 160;

// The largest BIN a screen can come from: 255 rows and a full SAUCE record.
constexpr size_t MAX_BIN_BYTES = size_t(MAX_ROWS) * ROW_BYTES + SAUCE_MAX_BYTES;

// The image's bytes and a SAUCE record made from `info` (its text fields).
std::string export_bin(const Image &image, const Sauce &info);

// The art library's reading of a BIN as a screen. Throws FormatError on a
// file that is not whole rows of an 80-column screen, or that holds attribute
// bit 7. `width_without_sauce` is the width taken
// when the file has no SAUCE record.
Imported import_bin(std::string_view file, int width_without_sauce = BIN_WIDTH_WITHOUT_SAUCE);

}  // namespace content

#endif
